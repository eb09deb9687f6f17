/*
 * Holds a validation outcome as a flag and an optional text, both fixed at construction. Each
 * getter runs inside Guarded under the validation-result IID.
 */
#include "core/pattern_validation_result.h"

#include "base/method_guard.h"

#include <utility>

namespace Norvane::Lumis::Scanning {

CPatternValidationResult::CPatternValidationResult(bool valid, std::optional<std::u16string> description)
    : valid_(valid), description_(std::move(description)) {}

HRESULT CPatternValidationResult::get_Valid(VARIANT_BOOL* value) {
    return Guarded(IID_IPatternValidationResult, value, [&] { *value = ToVariantBool(valid_); });
}

HRESULT CPatternValidationResult::get_Description(BSTR* value) {
    return Guarded(IID_IPatternValidationResult, value, [&] {
        *value = nullptr;
        // The output is cleared first, so a result built without a description comes back as a
        // null BSTR rather than an empty one.
        if (description_)
            *value = CComBSTR(*description_).Detach();
    });
}

} // namespace Norvane::Lumis::Scanning
