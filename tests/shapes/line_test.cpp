#include "shapes/line_generator.h"
#include "shapes/pattern_line.h"

#include "base/geometry_io.h"

#include "common/job_object.h"
#include "shape_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace Norvane::testing;
using LineTest = LibraryTest;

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

// Point i of a pass stands at (x + i stepX, y + i stepY).
TEST(LineGeneratorTest, PointsAnchorOnTheEndPointAndRampTheDwell) {
    struct Case {
        const char* name;
        LineGeometry line;
        std::array<int, 4> run;           // x, stepX, y, stepY
        std::vector<std::uint16_t> dwell; // one per point
    };
    const Case cases[] = {
        // L = sqrt(2), N = trunc(14.142) + 1 = 15; sX = sY = trunc(32768 cos45 0.1) = 2317; anchor DAC(1, 1)
        // = 49152, first = 49152 - 14 * 2317 = 16714. Dwell 1e-6 -> 1.1e-6: delta 1e-7 / 14 / 2.5e-8 =
        // 0.2857 ticks: 40 x4, 41 x3, 42 x4, 43 x3, 44.
        {"diagonal",
         Line({0.0, 0.0}, {1.0, 1.0}, 1.1e-6),
         {16714, 2317, 16714, 2317},
         {40, 40, 40, 40, 41, 41, 41, 42, 42, 42, 42, 43, 43, 43, 44}},
        // L = 0.35, N = trunc(3.4999) + 1 = 4, sX = trunc(3276.8) = 3276; anchor DAC(0.6) = trunc(36044.8):
        // first = 36044 - 3 * 3276 = 26216, 1640 after DAC(Begin) = 24576 (the remainder lies before it).
        {"forward", Line({0.25, 0.5}, {0.6, 0.5}), {26216, 3276, 32768, 0}, {40, 40, 40, 40}},
        // Reversed: anchor DAC(Begin) = 24576, first 24576 + 3 * 3276 = 34404; dwell 1e-6 -> 4e-6 over 4:
        // delta 3e-6 / 3 / 2.5e-8 = 40 ticks from the begin dwell.
        {"reverse",
         Line({0.25, 0.5}, {0.6, 0.5}, 4e-6, ScanDirection_Reverse),
         {34404, -3276, 32768, 0},
         {40, 80, 120, 160}},
        // (0.5, 0)-(0.5001, 1): N = 11, sX = trunc(0.3277) = 0, X = trunc(16384 + 16387.28) = 32771;
        // sY = 3276 from 49152 - 10 * 3276 = 16392.
        {"steep",
         Line({0.5, 0.0}, {0.5001, 1.0}),
         {32771, 0, 16392, 3276},
         std::vector<std::uint16_t>(11, 40)},
        // N = trunc(0 / 0.1) + 1 = 1 at DAC (32768, 32768); no ramp with one point: 40 ticks.
        {"dot", Line({0.5, 0.5}, {0.5, 0.5}, 3e-6), {32768, 0, 32768, 0}, {40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.dwell.size();
        const auto at = [&](std::size_t i, std::uint16_t dwell, std::uint8_t flags) {
            const int k = static_cast<int>(i);
            return MakePoint(static_cast<std::uint16_t>(c.run[0] + k * c.run[1]),
                             static_cast<std::uint16_t>(c.run[2] + k * c.run[3]), dwell, flags);
        };
        const auto points = Write(c.line);
        ASSERT_EQ(points.size(), n + 3); // 2 lead-in + N + 1
        EXPECT_EQ(points[0], at(0, 40, PointFlag_Blank));
        EXPECT_EQ(points[1], at(0, 2, 0));
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(points[2 + i], at(i, c.dwell[i], PointFlag_Acquire)) << i;
        EXPECT_EQ(points.back(), at(n - 1, 40, PointFlag_Blank));
    }
}

TEST(LineGeneratorTest, ReturnPassMirrorsTheForwardPassAndCountsStayWithinAList) {
    // 2 + 2 x 15 + 1; point 15 + j equals point 14 - j; the post point stands on the first point.
    const auto points =
        Write(Line({0.0, 0.0}, {1.0, 1.0}, 2e-6, ScanDirection_Forward, MultiPass_OneOrientation));
    ASSERT_EQ(points.size(), 33u);
    for (std::size_t j = 0; j < 15; ++j)
        EXPECT_EQ(points[2 + 15 + j], points[2 + 14 - j]) << j;
    EXPECT_EQ(points[17], MakePoint(49152, 49152, 80, PointFlag_Acquire));
    EXPECT_EQ(points[32], MakePoint(16714, 16714, 40, PointFlag_Blank));

    const CPattern pattern{ScanDeviceConfig{}};
    LineGeometry line;
    line.pitch = 1e-10; // sqrt(2) / 1e-10 = 1.4e10 points > 2^31 - 1
    EXPECT_THROW(LinePointCount(line), std::invalid_argument);
    line.pitch = 1e-9; // 1414213563 points for one pass, but not twice that
    EXPECT_EQ(LinePointCount(line), 1414213563);
    line.multiPass = MultiPass_OneOrientation;
    EXPECT_THROW(LineListPointCount(line, pattern), std::invalid_argument);
    std::vector<PatternPoint> shortList(17); // one short of the default 18
    EXPECT_THROW(WriteLinePoints(shortList, LineGeometry{}, pattern), std::invalid_argument);
}

TEST_F(LineTest, LoopTimeDoublesOnlyTheEffectivePartForAReturnPass) {
    // E = 15 x (1e-6 + 1e-6) / 2 = 1.5e-5; loop = (1e-6 + 5e-8) + E k + 1e-6 for k = 1, 2.
    auto line = CreateInstance<IPatternLine>(CLSID_PatternLine);
    EXPECT_DOUBLE_EQ(EffectiveLoopTime(line.Get()), 1.5e-5);
    EXPECT_DOUBLE_EQ(LoopTime(line), 1.705e-5);
    ASSERT_EQ(line->put_MultiPass(MultiPass_OneOrientation), S_OK);
    EXPECT_DOUBLE_EQ(EffectiveLoopTime(line.Get()), 1.5e-5);
    EXPECT_DOUBLE_EQ(LoopTime(line), 3.205e-5);
}

TEST_F(LineTest, TranslationClampsAtTheFieldEdgeAndTheBoundingBoxOrdersTheCorners) {
    // Shift 0.75 in X: X' = 16384 + 32768 (x + 0.75) passes 65535 for points 11..14 (16714 + 2317 i >=
    // 40960); they stand at 65535 instead of wrapping (the anchor would wrap to 73728 - 65536 = 8192). 16714
    // -> 41290.
    const auto points = RenderedPoints(
        FromJob<IPattern>("PatternLine", R"({"TransformationMatrix": [1, 0, 0.75, 0, 1, 0]})"));
    ASSERT_EQ(points.size(), 18u);
    EXPECT_EQ(points[2].x, 41290);
    for (std::size_t i = 11; i < 15; ++i)
        EXPECT_EQ(points[2 + i], MakePoint(65535, 16714 + i * 2317, 40, PointFlag_Acquire)) << i;
    EXPECT_EQ(points[17], MakePoint(65535, 49152, 40, PointFlag_Blank));

    // Begin (0.75, 0.25), End (0.25, 0.5): corners (0.25, 0.25) and (0.75, 0.5). Mirrored x' = 0.9 - x,
    // the corners go to 0.65 (DAC 37683) and 0.15 (DAC 21299) and are reordered.
    const auto line = FromJob<IPatternLine>("PatternLine", R"({"Begin": [0.75, 0.25], "End": [0.25, 0.5]})");
    const auto box = [&] {
        CComPtr<IRectangleInt> value;
        EXPECT_EQ(line->GetDacBoundingBox(&value), S_OK);
        return ReadRectangleInt(value);
    };
    EXPECT_EQ(box(), (RectangleInt{24576, 24576, 40960, 32768}));
    ApplyJob(line, R"({"TransformationMatrix": [-1, 0, 0.9, 0, 1, 0]})");
    EXPECT_EQ(box(), (RectangleInt{21299, 24576, 37683, 32768}));
}

} // namespace
} // namespace Norvane::Lumis::Scanning
