// The one error line: control characters as escapes, the library's text with its code.
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;

// Bytes below 0x20 and 0x7F become \u00XX; UTF-8 (bytes from 0x80 up, "µ" is C2 B5) and backslashes
// stay as they are.
TEST(ToolErrorTest, ControlCharactersBecomeEscapesAndNothingAfterANulIsLost) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("Pi\0tch: unknown", 15), R"(Pi\u0000tch: unknown)"},
        {"a\nb\tc\r", R"(a\u000ab\u0009c\u000d)"},
        {"\x1b[31m\x7f", R"(\u001b[31m\u007f)"},
        {"2 \xC2\xB5s C:\\dir", "2 \xC2\xB5s C:\\dir"},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(EscapedControlCharacters(message), shown);
        EXPECT_EQ(std::string(ToolError(message).what()), shown);
    }
}

// Validation texts end with a blank ("Pitch out of range. "), which must not double the space before
// the code.
TEST(ToolErrorTest, TheLibrarysTextIsQuotedWithoutTrailingBlanksOrTheFallbackWhenThereIsNone) {
    EXPECT_EQ(DescribeFailure("Pitch out of range. ", E_INVALIDARG, "call failed"),
              "Pitch out of range. (0x80070057)");
    EXPECT_EQ(DescribeFailure("", E_FAIL, "call failed"), "call failed (0x80004005)");
    EXPECT_EQ(DescribeFailure(" \n", E_FAIL, "call failed"), "call failed (0x80004005)");
}

// Bindings report the parts apart; the program's line is the same as for any other failure.
TEST(ToolErrorTest, ACallErrorKeepsWhereReasonAndCodeApartAndReadsAsOneLine) {
    const CallError error("RenderingProperties.PatternAlignmentsX.Range", "Range values not correct",
                          E_INVALIDARG);
    EXPECT_EQ(
        std::tuple(error.Where(), error.Reason(), error.Code()),
        std::tuple("RenderingProperties.PatternAlignmentsX.Range", "Range values not correct", E_INVALIDARG));
    EXPECT_EQ(std::string(error.what()),
              "RenderingProperties.PatternAlignmentsX.Range: Range values not correct (0x80070057)");
}

} // namespace
