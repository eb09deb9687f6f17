/*
 * Converts Win32 codes to HRESULTs and carries them in win32_error.
 */
#include "base/win32_error.h"

#include <cstdint>

namespace Norvane {

win32_error::win32_error(LONG code, const std::string& message) : std::runtime_error(message), code_(code) {}

HRESULT HResultFromWin32(LONG code) {
    if (code <= 0)
        return code;
    // For example, 5 becomes 0x80070005.
    return MakeHResult((static_cast<std::uint32_t>(code) & 0xFFFFu) | 0x80070000u);
}

} // namespace Norvane
