/*
 * Builds the one-line failure messages. ToolError escapes every control character of its message,
 * CallError composes "where: reason (code)", and the helper functions format an HRESULT and trim
 * the trailing blanks off library texts.
 */
#include "tools/tool_error.h"

#include <cstdint>
#include <cstdio>

namespace Norvane::Lumis::Scanning::Tool {

std::string EscapedControlCharacters(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text survives; DEL (0x7F) is escaped along
        // with bytes below 0x20.
        if (byte >= 0x20 && byte != 0x7F) {
            escaped += c;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", unsigned{byte});
        escaped += code;
    }
    return escaped;
}

ToolError::ToolError(const std::string& message) : std::runtime_error(EscapedControlCharacters(message)) {}

CallError::CallError(const std::string& where, const std::string& reason, HRESULT hr)
    : ToolError(where + ": " + reason + " (" + FormatHResult(hr) + ")"), where_(where), reason_(reason),
      hr_(hr) {}

std::string FormatHResult(HRESULT hr) {
    char text[16];
    // Going through uint32_t prints a failure code such as 0x80070057 as eight hex digits.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(hr)));
    return text;
}

std::string FailureText(const std::string& text, const std::string& fallback) {
    // Empty or all-blank text gives npos, so the fallback is used; leading blanks are kept.
    const auto end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? fallback : text.substr(0, end + 1);
}

std::string DescribeFailure(const std::string& text, HRESULT hr, const std::string& fallback) {
    return FailureText(text, fallback) + " (" + FormatHResult(hr) + ")";
}

} // namespace Norvane::Lumis::Scanning::Tool
