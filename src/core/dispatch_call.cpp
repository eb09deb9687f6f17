/*
 * Resolves an automation member's DISPID by name, then calls IDispatch::Invoke with the arguments
 * reversed into automation order. A property put also passes DISPID_PROPERTYPUT as the one named
 * argument. The result variant is received but discarded.
 */
#include "core/dispatch_call.h"

#include "base/error_reporting.h"
#include "base/hresult_exception.h"
#include "platform/bstr.h"

#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

DISPID LookUpMember(IDispatch* object, std::u16string_view name) {
    std::u16string text(name);
    // GetIDsOfNames takes non-const string pointers, so the name is copied into a local buffer
    // that outlives the call.
    LPOLESTR names[] = {text.data()};
    DISPID id = 0;
    const HRESULT hr = object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    if (FAILED(hr))
        throw HResultException(hr, Utf16ToUtf8(name) + ": no such member");
    return id;
}

} // namespace

void InvokeByName(IDispatch* object, std::u16string_view name, WORD flags,
                  std::initializer_list<CComVariant> arguments) {
    const DISPID id = LookUpMember(object, name);
    // Automation takes the arguments last first.
    std::vector<CComVariant> reversed(std::rbegin(arguments), std::rend(arguments));
    DISPID putId = DISPID_PROPERTYPUT;
    // A property put must name its single value argument DISPID_PROPERTYPUT; a method call passes
    // no named arguments.
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &putId : nullptr,
                      static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    CComVariant result;
    UINT argumentError = 0;
    CheckResult(object->Invoke(id, GUID_NULL, 0, flags, &params, &result, nullptr, &argumentError));
}

} // namespace Norvane::Lumis::Scanning
