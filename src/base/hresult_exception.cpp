/*
 * Builds the text of HResultException once, at construction, from the code, a system message found
 * by code, and the description and source. The message constructor widens its bytes into the
 * description, and ComposeText narrows description and source back through their low bytes. So an
 * 8-bit message comes back in what() as it went in. Every constructor funnels into the
 * five-argument one, so the composed text and the stored fields always agree.
 */
#include "base/hresult_exception.h"

#include "base/byte_text.h"
#include "base/system_messages.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace Norvane {

namespace {

// Upper-case hexadecimal of the code's 32 bits, no prefix and no leading zeros: "80070057".
std::string HexCode(HRESULT hr) {
    // Nine bytes hold the eight hex digits of any 32-bit value plus the terminator, so snprintf
    // never truncates.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(hr)));
    return digits;
}

} // namespace

// Only the code is known, so what() is just "HRESULT " plus the hex and any system text, and help
// context is 0.
HResultException::HResultException(HRESULT hr) : HResultException(hr, u"", u"", u"", 0) {}

HResultException::HResultException(HRESULT hr, const std::string& message)
    : HResultException(hr, u"", WidenBytes(message), u"", 0) {}

// The base class is built before the members, so ComposeText reads source and description before
// they are moved into the fields.
HResultException::HResultException(HRESULT hr, std::u16string source, std::u16string description,
                                   std::u16string helpFile, DWORD helpContext)
    : std::runtime_error(ComposeText(hr, source, description)), hr_(hr), source_(std::move(source)),
      description_(std::move(description)), helpFile_(std::move(helpFile)), helpContext_(helpContext) {}

const char* HResultException::what() const noexcept {
    return std::runtime_error::what();
}

std::string HResultException::ComposeText(HRESULT hr, const std::u16string& source,
                                          const std::u16string& description) {
    // Traced for E_INVALIDARG with description u"bad" and source u"X": "HRESULT 80070057: The
    // parameter is incorrect.: bad\nSource: X".
    std::string text = "HRESULT " + HexCode(hr);
    if (const std::string_view system = SystemMessage(hr); !system.empty())
        text.append(": ").append(system);
    if (!description.empty())
        text.append(": ").append(NarrowToLowBytes(description));
    if (!source.empty())
        text.append("\nSource: ").append(NarrowToLowBytes(source));
    return text;
}

} // namespace Norvane
