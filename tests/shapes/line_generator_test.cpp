#include "shapes/line_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

// Defaults: alignment 16384..49152 (span 32768), resolution 2.5e-8 s, pre- and post-blanking 1e-6 s (40
// ticks), start asymmetry 5e-8 s (2 ticks): lead-in (40, blank) (2, no flags), one post point.
std::vector<PatternPoint> Write(const LineGeometry& line) {
    const CPattern pattern{ScanDeviceConfig{}};
    std::vector<PatternPoint> points(static_cast<std::size_t>(LineListPointCount(line, pattern)));
    WriteLinePoints(points, line, pattern);
    return points;
}

LineGeometry Line(coordinate<double> begin, coordinate<double> end, double endDwell = 1e-6,
                  ScanDirection direction = ScanDirection_Forward, MultiPass multiPass = MultiPass_None) {
    return {.begin = begin,
            .end = end,
            .endDwellTime = endDwell,
            .scanDirection = direction,
            .multiPass = multiPass};
}

TEST(LineGeneratorTest, PointsAnchorOnTheEndPointAndRampTheDwell) {
    struct Case {
        const char* name;
        LineGeometry line;
        std::vector<std::uint16_t> x, y, dwell;
    };
    const Case cases[] = {
        // L = sqrt(2), N = trunc(14.142) + 1 = 15; sX = sY = trunc(32768 cos45 0.1) = 2317; anchor DAC(1, 1)
        // =
        // 49152, first = 49152 - 14 * 2317 = 16714. Dwell 1e-6 -> 1.1e-6: delta 1e-7 / 14 / 2.5e-8 = 0.2857
        // ticks: 40 x4, 41 x3, 42 x4, 43 x3, 44.
        {"diagonal",
         Line({0.0, 0.0}, {1.0, 1.0}, 1.1e-6),
         {16714, 19031, 21348, 23665, 25982, 28299, 30616, 32933, 35250, 37567, 39884, 42201, 44518, 46835,
          49152},
         {16714, 19031, 21348, 23665, 25982, 28299, 30616, 32933, 35250, 37567, 39884, 42201, 44518, 46835,
          49152},
         {40, 40, 40, 40, 41, 41, 41, 42, 42, 42, 42, 43, 43, 43, 44}},
        // L = 0.35, N = trunc(3.4999) + 1 = 4, sX = trunc(3276.8) = 3276; anchor DAC(0.6) = trunc(36044.8):
        // first = 36044 - 3 * 3276 = 26216, 1640 after DAC(Begin) = 24576 (the remainder lies before it).
        {"forward", Line({0.25, 0.5}, {0.6, 0.5}), {26216, 29492, 32768, 36044}, {32768}, {40, 40, 40, 40}},
        // Reversed: anchor DAC(Begin) = 24576, first 24576 + 3 * 3276 = 34404; dwell 1e-6 -> 4e-6 over 4:
        // delta 3e-6 / 3 / 2.5e-8 = 40 ticks from the begin dwell.
        {"reverse",
         Line({0.25, 0.5}, {0.6, 0.5}, 4e-6, ScanDirection_Reverse),
         {34404, 31128, 27852, 24576},
         {32768},
         {40, 80, 120, 160}},
        // (0, 0.5)-(0.2, 0.5): N = 3 ending on trunc(16384 + 6553.6) = 22937; 1e-6 -> 3e-6: 40, 80, 120.
        {"ramp", Line({0.0, 0.5}, {0.2, 0.5}, 3e-6), {16385, 19661, 22937}, {32768}, {40, 80, 120}},
        // (0.5, 0)-(0.5001, 1): N = 11, sX = trunc(0.3277) = 0, X = trunc(16384 + 16387.28) = 32771; sY =
        // 3276.
        {"steep",
         Line({0.5, 0.0}, {0.5001, 1.0}),
         {32771},
         {16392, 19668, 22944, 26220, 29496, 32772, 36048, 39324, 42600, 45876, 49152},
         {40}},
        // N = trunc(0 / 0.1) + 1 = 1 at DAC (32768, 32768); no ramp with one point: 40 ticks.
        {"dot", Line({0.5, 0.5}, {0.5, 0.5}, 3e-6), {32768}, {32768}, {40}},
    };
    const auto at = [](const std::vector<std::uint16_t>& values, std::size_t i) {
        return values.size() == 1 ? values[0] : values[i];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = std::max({c.x.size(), c.y.size(), c.dwell.size()});
        const auto points = Write(c.line);
        ASSERT_EQ(points.size(), n + 3); // 2 lead-in + N + 1
        EXPECT_EQ(points[0], MakePoint(c.x[0], c.y[0], 40, PointFlag_Blank));
        EXPECT_EQ(points[1], MakePoint(c.x[0], c.y[0], 2, 0));
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(points[2 + i], MakePoint(at(c.x, i), at(c.y, i), at(c.dwell, i), PointFlag_Acquire))
                << i;
        EXPECT_EQ(points.back(), MakePoint(at(c.x, n - 1), at(c.y, n - 1), 40, PointFlag_Blank));
    }
}

TEST(LineGeneratorTest, ReturnPassMirrorsTheForwardPass) {
    // 2 + 2 x 15 + 1; point 15 + j equals point 14 - j; the post point stands on the first point.
    const auto points =
        Write(Line({0.0, 0.0}, {1.0, 1.0}, 2e-6, ScanDirection_Forward, MultiPass_OneOrientation));
    ASSERT_EQ(points.size(), 33u);
    for (std::size_t j = 0; j < 15; ++j)
        EXPECT_EQ(points[2 + 15 + j], points[2 + 14 - j]) << j;
    EXPECT_EQ(points[17], MakePoint(49152, 49152, 80, PointFlag_Acquire));
    EXPECT_EQ(points[32], MakePoint(16714, 16714, 40, PointFlag_Blank));
}

TEST(LineGeneratorTest, CountsBeyondAListAndShortListsAreRefused) {
    const CPattern pattern{ScanDeviceConfig{}};
    LineGeometry line;
    line.pitch = 1e-10; // sqrt(2) / 1e-10 = 1.4e10 points > 2^31 - 1
    EXPECT_THROW(LinePointCount(line), std::invalid_argument);
    line.pitch = 1e-9; // 1414213563 points for one pass, but not twice that
    EXPECT_EQ(LinePointCount(line), 1414213563);
    line.multiPass = MultiPass_OneOrientation;
    EXPECT_THROW(LineListPointCount(line, pattern), std::invalid_argument);
    std::vector<PatternPoint> points(17);
    EXPECT_THROW(WriteLinePoints(points, LineGeometry{}, pattern), std::invalid_argument);
}

} // namespace
} // namespace Norvane::Lumis::Scanning
