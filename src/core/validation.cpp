/*
 * Creates pattern validation result objects and reads one back into a ValidationOutcome, turning a
 * failed interface call into an exception through CheckResult.
 */
#include "core/validation.h"

#include "base/error_reporting.h"
#include "core/pattern_validation_result.h"

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

CComPtr<IPatternValidationResult> MakeValidationResult(bool valid,
                                                       const std::optional<std::u16string>& description) {
    return CComObjectEx<CPatternValidationResult>::CreateInstance<IPatternValidationResult>(valid,
                                                                                            description);
}

bool IsPlayableDwellTime(double dwellTime, double resolution) {
    // A comparison with NaN is false, so a NaN resolution is refused as well; a dwell of 0.5 at a
    // resolution of 1.0 is refused, and 1.0 at 1.0 passes.
    return std::isfinite(dwellTime) && resolution <= dwellTime;
}

CComPtr<IPatternValidationResult> MakeValidResult() {
    return MakeValidationResult(true, u"OK");
}

ValidationOutcome ReadValidationResult(IPatternValidationResult* result) {
    if (result == nullptr)
        throw std::invalid_argument("validation result object is null");
    VARIANT_BOOL valid = VARIANT_FALSE;
    CheckResult(result->get_Valid(&valid));
    CComBSTR description;
    CheckResult(result->get_Description(&description));
    // Any nonzero VARIANT_BOOL counts as valid, not only VARIANT_TRUE; the text is copied out
    // before description goes out of scope.
    return {valid != VARIANT_FALSE, std::u16string(description.View())};
}

} // namespace Norvane::Lumis::Scanning
