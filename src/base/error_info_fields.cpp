/*
 * Reads an error-information object's text fields and help context into plain values, handling
 * each getter's failure on its own.
 */
#include "base/error_info_fields.h"

namespace Norvane {

namespace {

using TextGetter = HRESULT (IErrorInfo::*)(BSTR*);

std::u16string ReadText(IErrorInfo* info, TextGetter getter) {
    CComBSTR text;
    if (FAILED((info->*getter)(&text)))
        return {};
    // The text is copied into the std::u16string before the CComBSTR that holds it goes out of
    // scope.
    return std::u16string(text.View());
}

DWORD ReadHelpContext(IErrorInfo* info) {
    // Starts at 0, and the ternary below returns 0 on failure, so a failing getter never passes on
    // whatever it wrote to context.
    DWORD context = 0;
    return SUCCEEDED(info->GetHelpContext(&context)) ? context : 0;
}

} // namespace

ErrorInfoFields ReadErrorInfoFields(IErrorInfo* info) {
    if (info == nullptr)
        return {};
    return ErrorInfoFields{ReadText(info, &IErrorInfo::GetSource),
                           ReadText(info, &IErrorInfo::GetDescription),
                           ReadText(info, &IErrorInfo::GetHelpFile), ReadHelpContext(info)};
}

ErrorInfoFields TakeThreadErrorInfoFields() {
    CComPtr<IErrorInfo> info;
    // GetErrorInfo can return S_FALSE when the thread has no error information, so only S_OK
    // counts and anything else gives empty fields.
    if (GetErrorInfo(0, &info) != S_OK)
        return {};
    return ReadErrorInfoFields(info);
}

} // namespace Norvane
