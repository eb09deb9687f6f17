// The failure the program reports as one line on standard error, naming where (a JSON path, an option or
// a step) and why. Every such failure ends the program with exit status 2.
#pragma once

#include "platform/com_types.h"

#include <stdexcept>
#include <string>

namespace Norvane::Lumis::Scanning::Tool {

// Control characters in the message (a NUL or a line break inside a key or a string of the job) are
// kept as escapes ("\u0000"), so the message stays one line and is never cut short where a reader of
// what() stops at the first NUL.
class ToolError : public std::runtime_error {
  public:
    explicit ToolError(const std::string& message);
};

// A failed call of the library or of its automation layer: where it failed, the reason (the library's text,
// or the layer's words for it) and the HRESULT, kept apart for callers that report them separately; what()
// is "where: reason (0x80070057)".
class CallError : public ToolError {
  public:
    CallError(const std::string& where, const std::string& reason, HRESULT hr);

    const std::string& Where() const { return where_; }
    const std::string& Reason() const { return reason_; }
    HRESULT Code() const { return hr_; }

  private:
    std::string where_;
    std::string reason_;
    HRESULT hr_;
};

// The text with every control character written as a JSON escape "\u00XX".
std::string EscapedControlCharacters(const std::string& text);

// The code as it is quoted in messages: "0x80070057".
std::string FormatHResult(HRESULT hr);

// The library's text without the blanks it may end with, or fallback when it gave none.
std::string FailureText(const std::string& text, const std::string& fallback);

// "text (0x80070057)" without the blanks the library's texts may end with, or "fallback (0x80070057)"
// when the library gave no text.
std::string DescribeFailure(const std::string& text, HRESULT hr, const std::string& fallback);

} // namespace Norvane::Lumis::Scanning::Tool
