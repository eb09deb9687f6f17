#include "shapes/rectangle_generator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

// Defaults: alignment 16384..49152 (span 32768), resolution 2.5e-8 s, lead-in (40 ticks blank, 2 ticks no
// flags), one post-blanking point (40, blank). Pitch 0.1: step trunc(3276.8) = 3276, kx = ky = trunc(32768 /
// 3276) = 10: 11 x 11 points anchored at the far edge, first = 49152 - 10 * 3276 = 16392, so index 2 + 11 r +
// c holds column c of row r. The reversed grid starts at 16384 + 10 * 3276 = 49144.
constexpr std::uint16_t Grid(int index) {
    return static_cast<std::uint16_t>(16392 + index * 3276);
}
constexpr std::uint16_t Back(int index) {
    return static_cast<std::uint16_t>(49144 - index * 3276);
}
PatternPoint At(std::uint16_t x, std::uint16_t y, std::uint16_t dwell = 40) {
    return MakePoint(x, y, dwell, PointFlag_Acquire);
}
PatternPoint Blank(std::uint16_t x, std::uint16_t y) {
    return MakePoint(x, y, 40, PointFlag_Blank);
}

std::vector<PatternPoint> Write(const RectangleGeometry& geometry, const CPattern& pattern,
                                std::uint8_t flags = PointFlag_Acquire) {
    std::vector<PatternPoint> points(static_cast<std::size_t>(RectangleListPointCount(geometry, pattern)));
    WriteRectanglePoints(points, geometry, pattern, flags);
    return points;
}

TEST(RectangleGeneratorTest, StrategiesPlaceThePointsTheyName) {
    const CPattern pattern{ScanDeviceConfig{}};
    struct Case {
        const char* name;
        RectangleGeometry geometry;
        std::size_t size;
        std::vector<std::pair<std::size_t, PatternPoint>> points;
    };
    const RectangleFloat band{0.0, 0.0, 1.0, 0.2}, slit{0.5, 0.0, 0.5, 1.0};
    const Case cases[] = {
        // 2 + 121 + 1; rows of 11 from (16392, 16392) to (49152, 49152).
        {"default",
         {},
         124,
         {{0, Blank(16392, 16392)},
          {1, MakePoint(16392, 16392, 2, 0)},
          {12, At(Grid(10), Grid(0))},
          {13, At(Grid(0), Grid(1))},
          {122, At(Grid(10), Grid(10))},
          {123, Blank(49152, 49152)}}},
        // Ramp 1e-6 -> 2e-6 over 11 rows: 40 + 4 r ticks (1e-6 / 10 / 2.5e-8 = 4), shared by the whole row.
        {"ramp",
         {.endDwellTime = 2e-6, .strategy = {}},
         124,
         {{12, At(Grid(10), Grid(0), 40)},
          {2 + 55, At(Grid(0), Grid(5), 60)},
          {122, At(Grid(10), Grid(10), 80)}}},
        // Band 0..0.2: Y2 = trunc(22937.6), ky = 2: rows 16385, 19661, 22937; serpentine row 1 runs back.
        {"serpentine",
         {.rectangle = band, .strategy = {.scanType = ScanType_Serpentine}},
         36,
         {{2, At(Grid(0), 16385)},
          {13, At(Grid(10), 19661)},
          {23, At(Grid(0), 19661)},
          {24, At(Grid(0), 22937)},
          {35, Blank(49152, 22937)}}},
        // Vertical lines of the band: 11 columns of 3 points, the ramp runs over the columns (4 ticks each).
        {"vertical",
         {.rectangle = band, .endDwellTime = 2e-6, .strategy = {.orientation = ScanOrientation_Vertical}},
         36,
         {{2, At(Grid(0), 16385, 40)},
          {4, At(Grid(0), 22937, 40)},
          {5, At(Grid(1), 16385, 44)},
          {34, At(Grid(10), 22937, 80)}}},
        // Both directions reversed: rows start at 49144 and end on X1 = 16384; the last row lies on Y1.
        {"reversed",
         {.strategy = {.lineDirection = ScanDirection_Reverse, .frameDirection = ScanDirection_Reverse}},
         124,
         {{0, Blank(49144, 49144)},
          {3, At(Back(1), Back(0))},
          {13, At(Back(0), Back(1))},
          {123, Blank(16384, 16384)}}},
        // Vertical with reversed lines: columns run up from 49144 to Y1; the frame stays forward on X.
        {"vertical reversed lines",
         {.strategy = {.orientation = ScanOrientation_Vertical, .lineDirection = ScanDirection_Reverse}},
         124,
         {{2, At(Grid(0), 49144)},
          {12, At(Grid(0), 16384)},
          {13, At(Grid(1), 49144)},
          {122, At(49152, 16384)}}},
        // Two passes of 124 (the frame direction is not used); the return pass is frame-reversed (rows from
        // 49144 up) with the dwell from 80 down by 4.
        {"one orientation",
         {.endDwellTime = 2e-6,
          .strategy = {.frameDirection = ScanDirection_Reverse, .multiPass = MultiPass_OneOrientation}},
         248,
         {{123, Blank(49152, 49152)},
          {124, Blank(16392, 49144)},
          {126, At(Grid(0), Back(0), 80)},
          {126 + 11, At(Grid(0), Back(1), 76)},
          {247, Blank(49152, 16384)}}},
        // Four passes (the orientation is not used): 3rd vertical forward from (16392, 16392), 4th vertical
        // frame-reversed on X from 49144.
        {"all orientations",
         {.endDwellTime = 2e-6,
          .strategy = {.orientation = ScanOrientation_Vertical, .multiPass = MultiPass_AllOrientations}},
         496,
         {{3, At(Grid(1), Grid(0))},
          {126, At(Grid(0), Back(0), 80)},
          {248, Blank(16392, 16392)},
          {251, At(Grid(0), Grid(1))},
          {261, At(Grid(1), Grid(0), 44)},
          {372, Blank(49144, 16392)},
          {385, At(Back(1), Grid(0), 76)},
          {495, Blank(16384, 49152)}}},
        // Frame: segX = segY = 10, 40 points clockwise from (16384, 16384), all at the begin dwell; the last
        // (left side) point is 49144 - 9 * 3276 = 19660.
        {"frame",
         {.endDwellTime = 4e-6, .strategy = {.fillStyle = FillStyle_Frame}},
         43,
         {{2, At(16384, 16384)},
          {12, At(49144, 16384)},
          {22, At(49144, 49144)},
          {32, At(16384, 49144)},
          {41, At(16384, 19660)},
          {42, Blank(16384, 19660)}}},
        // Zero width X1 = X2 = 32768: segX = max(0, 1) = 1, (1 + 10) * 2 = 22 outline points.
        {"zero-width frame",
         {.rectangle = slit, .strategy = {.fillStyle = FillStyle_Frame}},
         25,
         {{2, At(32768, 16384)},
          {3, At(36044, 16384)},
          {13, At(36044, 49144)},
          {14, At(32768, 49144)},
          {24, Blank(32768, 19660)}}},
        // Zero width solid: one point per row.
        {"zero-width solid",
         {.rectangle = slit, .strategy = {}},
         14,
         {{2, At(32768, Grid(0))}, {12, At(32768, Grid(10))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = Write(c.geometry, pattern);
        ASSERT_EQ(points.size(), c.size);
        for (const auto& [index, expected] : c.points)
            EXPECT_EQ(points[index], expected) << index;
    }
}

TEST(RectangleGeneratorTest, UnknownEnumerationsAreOneSolidPassAndTheFlagsAreTheCallers) {
    const CPattern pattern{ScanDeviceConfig{}};
    RectangleGeometry odd;
    odd.strategy = {.orientation = ScanOrientation{5},
                    .fillStyle = FillStyle{7},
                    .scanType = ScanType{3},
                    .multiPass = MultiPass{9}};
    EXPECT_EQ(RectanglePassCount(odd.strategy), 1);
    const auto plain = Write(RectangleGeometry{}, pattern);
    EXPECT_EQ(Write(odd, pattern), plain);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(plain[static_cast<std::size_t>(2 + r * 11 + c)], At(Grid(c), Grid(r))) << r << "," << c;
    const auto blank = Write(RectangleGeometry{}, pattern, PointFlag_Blank);
    EXPECT_EQ(blank[1].flags, 0);
    for (std::size_t i = 2; i < 123; ++i)
        EXPECT_EQ(blank[i].flags, PointFlag_Blank) << i;
}

TEST(RectangleGeneratorTest, GridProblemsInsteadOfZeroStepsOrWrappingCounts) {
    CPattern pattern{ScanDeviceConfig{}};
    RectangleGeometry geometry;
    geometry.strategy.pitchX = 1e-5; // 32768 * 1e-5 = 0.33: no whole DAC step
    EXPECT_EQ(RectangleGridProblems(geometry, pattern), "PitchX out of range. ");
    geometry.strategy.pitchY = 1e-5;
    EXPECT_EQ(RectangleGridProblems(geometry, pattern), "PitchX out of range. PitchY out of range. ");
    std::vector<PatternPoint> points(200);
    EXPECT_THROW(WriteRectanglePoints(points, geometry, pattern, PointFlag_Acquire), std::invalid_argument);
    points.resize(123); // one short of the default list
    EXPECT_THROW(WriteRectanglePoints(points, RectangleGeometry{}, pattern, PointFlag_Acquire),
                 std::invalid_argument);

    // Field 0..65535, pitch 1.5 / 65535: step 1, 65536^2 = 2^32 points; half the height 2^31 > 2^31 - 1
    // still; a quarter (16384 rows) fits.
    PatternRenderingSettings settings = pattern.GetRenderingSettings();
    settings.alignmentX.range = settings.alignmentY.range = {0, 65535};
    pattern.SetRenderingSettings(settings);
    geometry.strategy.pitchX = geometry.strategy.pitchY = 1.5 / 65535.0;
    EXPECT_EQ(RectangleGridProblems(geometry, pattern), "Pitch out of range. ");
    EXPECT_THROW(RectangleListPointCount(geometry, pattern), std::invalid_argument);
    geometry.rectangle.bottom = 0.5;
    EXPECT_EQ(RectangleGridProblems(geometry, pattern), "Pitch out of range. ");
    geometry.rectangle.bottom = 0.25;
    EXPECT_EQ(RectangleGridProblems(geometry, pattern), "");
}

} // namespace
} // namespace Norvane::Lumis::Scanning
