/*
 * Converts a failed HRESULT from a library call into a thrown CallError that carries the step
 * name, the HRESULT and the description taken from the thread's error information; success codes
 * are returned unchanged.
 */
#include "tools/library_call.h"

#include "platform/error_info.h"
#include "tools/tool_error.h"

namespace Norvane::Lumis::Scanning::Tool {

std::string TakeErrorText() {
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return {};
    CComBSTR description;
    if (FAILED(info->GetDescription(&description)))
        return {};
    return description.Utf8();
}

HRESULT CheckCall(HRESULT hr, std::string_view step) {
    if (FAILED(hr))
        throw CallError(std::string(step), FailureText(TakeErrorText(), "call failed"), hr);
    return hr;
}

} // namespace Norvane::Lumis::Scanning::Tool
