/*
 * Builds the text that names a failed object creation and throws it as an HResultException.
 */
#include "base/create_instance.h"

#include "base/byte_text.h"

namespace Norvane {

std::u16string CreationFailureText(REFCLSID clsid) {
    // The identifier's narrow registry form is widened byte by byte.
    return u"CoCreateInstance(" + WidenBytes(GuidToString(clsid)) + u")";
}

void ThrowCreationFailure(HRESULT hr, REFCLSID clsid) {
    std::u16string text = CreationFailureText(clsid);
    throw HResultException(hr, text, text, u"", 0);
}

} // namespace Norvane
