// The stream file parser on text in memory: the header forms, the repeat and count lines, point lines with
// and without a beam-on value, the blanking-frequency check and the bounds on what a file may reserve.
#include "sources/stream_file_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

constexpr std::uint64_t kAnyCount = std::numeric_limits<std::uint32_t>::max();

StreamFileContents Parse(const std::string& text, std::uint64_t maxPoints = kAnyCount) {
    return ParseStreamFile({text, {}}, maxPoints);
}

std::string RefusalOf(const std::string& text, std::uint64_t maxPoints = kAnyCount) {
    try {
        Parse(text, maxPoints);
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "accepted";
}

TEST(StreamFileFormat, AcceptedHeadersGiveTheirBitDepthDwellUnitAndCoordinateKind) {
    const struct {
        const char* header;
        std::uint32_t bitDepth;
        double dwellUnit;
        bool dac;
    } cases[] = {
        {"s", 12, 1e-7, false},  // no digits: 12 bits, 100 ns
        {"s0", 12, 1e-7, false}, // 0 bits also means 12
        {"S16,25ns", 16, 25e-9, false},
        {"s16,100ns,dac", 16, 100e-9, true},
        {"s,dac", 12, 1e-7, true},
        {"s16,ns", 16, 0.0, false},            // "ns" without digits: a dwell unit of 0
        {"s32,dac", 32, 1e-7, true},           // a DAC file never forms the scale
        {"s33", 33, 1e-7, false},              // 33 mod 32 = 1 bit
        {"  \n\n\ts14 \t\r", 14, 1e-7, false}, // white space and line feeds before, blanks after
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const StreamFileContents contents = Parse(std::string(c.header) + "\n1\n0\n");
        EXPECT_EQ(contents.header.bitDepth, c.bitDepth);
        EXPECT_DOUBLE_EQ(contents.header.dwellUnit, c.dwellUnit);
        EXPECT_EQ(contents.header.dac, c.dac);
    }
    EXPECT_DOUBLE_EQ(StreamFileScale(12), 1.0 / 4095.0);
    EXPECT_DOUBLE_EQ(StreamFileScale(16), 1.0 / 65535.0);
    EXPECT_DOUBLE_EQ(StreamFileScale(33), 1.0); // 2^1 - 1
}

constexpr const char* kInvalid = "Invalid stream file";
constexpr const char* kTooFast = "Invalid stream file. Blanking signal frequency too high.";
constexpr const char* kBadDwell = "Invalid stream file: invalid dwell time.";

// The text of a whole file and what the parser says of it ("accepted" when it takes it).
const std::pair<const char*, const char*> kVerdicts[] = {
    {"", kInvalid},                     // no header line at all
    {"16\n1\n0\n", kInvalid},           // no s
    {"s16 ,dac\n1\n0\n", kInvalid},     // a space before the comma
    {"s16,25\n1\n0\n", kInvalid},       // digits without ns
    {"s16,25NS\n1\n0\n", kInvalid},     // ns is lower case
    {"s16,DAC\n1\n0\n", kInvalid},      // so is dac
    {"s16,dac,25ns\n1\n0\n", kInvalid}, // the items in the wrong order
    {"s16,25nsx\n1\n0\n", kInvalid},    // a trailing character
    {"s16,dacx\n1\n0\n", kInvalid},
    {"s16,\n1\n0\n", kInvalid},             // a comma alone
    {"s4294967296\n1\n0\n", kInvalid},      // a bit depth beyond 32 bits
    {"s16,4294967296ns\n1\n0\n", kInvalid}, //
    {"s32\n1\n0\n", kInvalid},              // 2^0 - 1 = 0: the scale would divide by zero
    {"s64\n1\n0\n", kInvalid},
    {"s\n", kInvalid},                // no repeat line
    {"s\n1\n", kInvalid},             // no count line
    {"s\n\n1\n0\n", kInvalid},        // an empty repeat line
    {"s\nmany\n0\n", kInvalid},       //
    {"s\n-1\n0\n", kInvalid},         // a negative repeat count would play billions of times
    {"s\n2147483648\n0\n", kInvalid}, // beyond 32 bits
    {"s\n1\n-1\n", kInvalid},         // a negative count
    {"s\n1\n4294967296\n", kInvalid},
    {"s\n1\nx\n", kInvalid},
    {"s\n1\n2\n10 1 1\n\n10 2 2\n", kInvalid}, // a blank line between points
    {"s\n1\n2\n10 1 1\n# note\n", kInvalid},   // a comment line
    {"s\n1\n1\n10 1\n", kInvalid},             // only two fields
    {"s\n1\n1\n10 1 2147483648\n", kInvalid},  // a coordinate beyond 32 bits
    {"s\n1\n1\n10 1 -2147483649\n", kInvalid},
    {"s\n1\n1\n10 1 +-2\n", kInvalid},
    {"s\n1\n1\n0 1 1\n", kBadDwell},
    {"s\n1\n2\n5 1 1\n-3 1 1\n", kBadDwell},
    // 1 us units: beam-on runs of 4 us closed twice by a point whose beam-on value is not 1.
    {"s16,1000ns\n1\n4\n4 0 0\n1 0 0 0\n4 0 0\n1 0 0 0\n", kTooFast},
    {"s16,1000ns\n1\n4\n4 0 0\n1 0 0 2\n4 0 0\n1 0 0 2\n", kTooFast},
    // One short run among long ones is enough once two runs closed: 6 us, then 4 us.
    {"s16,1000ns\n1\n4\n6 0 0\n1 0 0 0\n4 0 0\n1 0 0 0\n", kTooFast},
    // The check runs over what was read before a malformed line stops the reading.
    {"s16,1000ns\n1\n5\n4 0 0\n1 0 0 0\n4 0 0\n1 0 0 0\nbad\n", kTooFast},
    // A single closed short run passes; so do runs never closed (a blank first closes none) and runs of
    // 5 us or more.
    {"s16,1000ns\n1\n2\n4 0 0\n1 0 0 0\n", "accepted"},
    {"s16,1000ns\n1\n3\n1 0 0 0\n4 0 0\n1 0 0 0\n", "accepted"},
    {"s16,1000ns\n1\n4\n5 0 0\n1 0 0 0\n2 0 0\n3 0 0\n1 0 0 0\n", "accepted"},
};

TEST(StreamFileFormat, EveryRefusalNamesItsReason) {
    for (const auto& [text, verdict] : kVerdicts)
        EXPECT_EQ(RefusalOf(text), verdict) << text;
    EXPECT_EQ(RefusalOf("s\n1\n3\n1 0 0\n1 0 0\n1 0 0\n", 2), "Invalid stream file: more than 2 points");
    EXPECT_EQ(Parse("s\n1\n3\n1 0 0\n1 0 0\n", 2).points.size(), 2u);
}

TEST(StreamFileFormat, TheRepeatAndCountLinesEachHoldANumberAndTheRestIsIgnored) {
    EXPECT_EQ(Parse("s\n0\n0\n").repeatCount, 0);
    EXPECT_EQ(Parse("s\n  +7 and the rest\n3 ignored\n").repeatCount, 7);
    EXPECT_EQ(Parse("s\n2147483647\n4294967295\n").repeatCount, 2147483647);
    // The count only sizes the reservation: 2^32 - 1 in a file of 13 bytes of points reserves no more
    // than (13 + 1) / 6 = 2 points.
    EXPECT_EQ(Parse("s\n1\n5\n1 0 0\n").points.size(), 1u);
    EXPECT_EQ(Parse("s\n1\n0\n1 0 0\n1 0 0\n1 0 0\n").points.size(), 3u);
    const StreamFileContents claimed = Parse("s\n1\n4294967295\n1 0 0\n2 0 0\n");
    EXPECT_EQ(claimed.points.size(), 2u);
    EXPECT_LE(claimed.points.capacity(), 2u);
    const StreamFileContents empty = Parse("s,dac\n0\n0\n");
    EXPECT_TRUE(empty.points.empty());
    EXPECT_EQ(std::pair(empty.minDwell, empty.maxDwell), std::pair(0.0, 0.0));
}

TEST(StreamFileFormat, PointLinesCarryDwellPositionAndAnOptionalBeamOnValue) {
    // 1 us units: dwell counts 10 to 50 are 10 to 50 us, so no beam-on run is short.
    const StreamFileContents contents = Parse("s16,1000ns\n1\n5\n"
                                              "10 1 2\n"         // three fields: beam on
                                              "20 -3 +4 0\n"     // 0 blanks
                                              "30 5 6 2\n"       // 2 is beam on too
                                              "40\t7  8 x\n"     // an unreadable beam-on value is 1
                                              "50 9 10 0 junk\n" // the rest of a line is ignored
    );
    const StreamPoint expected[] = {
        {10, 1, 2, false}, {20, -3, 4, true}, {30, 5, 6, false}, {40, 7, 8, false}, {50, 9, 10, true}};
    ASSERT_EQ(contents.points.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const StreamPoint& p = contents.points[i];
        EXPECT_EQ(std::tuple(p.dwellCount, p.x, p.y, p.blanked),
                  std::tuple(expected[i].dwellCount, expected[i].x, expected[i].y, expected[i].blanked))
            << i;
    }
    EXPECT_DOUBLE_EQ(contents.minDwell, 10e-6);
    EXPECT_DOUBLE_EQ(contents.maxDwell, 50e-6);
    EXPECT_DOUBLE_EQ(contents.totalDwell, 150e-6);

    // Carriage returns are white space; white-space-only lines after the last point are ignored, and the
    // last line needs no line feed.
    const StreamFileContents crlf = Parse("s16,1000ns\r\n1\r\n2\r\n10 100 200\r\n10 300 400 0\r\n\r\n \t\n");
    ASSERT_EQ(crlf.points.size(), 2u);
    EXPECT_FALSE(crlf.points[0].blanked);
    EXPECT_TRUE(crlf.points[1].blanked);
    EXPECT_EQ(Parse("s\n1\n1\n7 8 9").points.size(), 1u);
    EXPECT_EQ(Parse("s\n1\n1").points.size(), 0u);
}

TEST(StreamFileFormat, ParsedTextIsHandedBackOnlyBehindTheParse) {
    std::string text = "s\n1\n0\n";
    const std::string line = "1 0 0 1\n";
    while (text.size() < (std::size_t{40} << 20))
        text += line;
    std::vector<std::size_t> released;
    const StreamFileContents contents =
        ParseStreamFile({text, [&](std::size_t offset) { released.push_back(offset); }}, kAnyCount);
    EXPECT_EQ(contents.points.size(), (text.size() - 6) / line.size());
    ASSERT_FALSE(released.empty());
    EXPECT_TRUE(std::is_sorted(released.begin(), released.end()));
    EXPECT_LE(released.back(), text.size());
}

} // namespace
} // namespace Norvane::testing
