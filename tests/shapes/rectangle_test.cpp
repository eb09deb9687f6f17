#include "shapes/pattern_rectangle.h"
#include "shapes/rectangle_generator.h"

#include "base/geometry_io.h"
#include "core/scan_strategy_conversions.h"
#include "dwellmap/point_pool.h"

#include "shape_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace Norvane::testing;
using RectangleTest = LibraryTest;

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
std::pair<std::size_t, PatternPoint> P(std::size_t index, PatternPoint point) {
    return {index, point};
}

std::vector<PatternPoint> Write(const RectangleGeometry& geometry, std::uint8_t flags = PointFlag_Acquire) {
    const CPattern pattern{ScanDeviceConfig{}};
    std::vector<PatternPoint> points(static_cast<std::size_t>(RectangleListPointCount(geometry, pattern)));
    WriteRectanglePoints(points, geometry, pattern, flags);
    return points;
}

void ExpectWritten(const char* name, const RectangleGeometry& geometry, std::size_t size,
                   const std::vector<std::pair<std::size_t, PatternPoint>>& expected) {
    SCOPED_TRACE(name);
    const auto points = Write(geometry);
    ASSERT_EQ(points.size(), size);
    for (const auto& [index, point] : expected)
        EXPECT_EQ(points[index], point) << index;
}

TEST(RectangleGeneratorTest, StrategiesPlaceThePointsTheyName) {
    const RectangleFloat band{0.0, 0.0, 1.0, 0.2}, slit{0.5, 0.0, 0.5, 1.0};
    // 2 + 121 + 1; rows of 11 from (16392, 16392) to (49152, 49152).
    ExpectWritten("default", {}, 124,
                  {P(0, Blank(16392, 16392)), P(1, MakePoint(16392, 16392, 2, 0)),
                   P(12, At(Grid(10), Grid(0))), P(13, At(Grid(0), Grid(1))), P(122, At(Grid(10), Grid(10))),
                   P(123, Blank(49152, 49152))});
    // Band 0..0.2: Y2 = trunc(22937.6), ky = 2: rows 16385, 19661, 22937; serpentine row 1 runs back.
    ExpectWritten("serpentine", {.rectangle = band, .strategy = {.scanType = ScanType_Serpentine}}, 36,
                  {P(2, At(Grid(0), 16385)), P(13, At(Grid(10), 19661)), P(23, At(Grid(0), 19661)),
                   P(24, At(Grid(0), 22937)), P(35, Blank(49152, 22937))});
    // Vertical lines of the band: 11 columns of 3 points, the ramp runs over the columns (4 ticks each).
    ExpectWritten(
        "vertical",
        {.rectangle = band, .endDwellTime = 2e-6, .strategy = {.orientation = ScanOrientation_Vertical}}, 36,
        {P(2, At(Grid(0), 16385, 40)), P(4, At(Grid(0), 22937, 40)), P(5, At(Grid(1), 16385, 44)),
         P(34, At(Grid(10), 22937, 80))});
    // Both directions reversed: rows start at 49144 and end on X1 = 16384; the last row lies on Y1.
    ExpectWritten(
        "reversed",
        {.strategy = {.lineDirection = ScanDirection_Reverse, .frameDirection = ScanDirection_Reverse}}, 124,
        {P(0, Blank(49144, 49144)), P(3, At(Back(1), Back(0))), P(13, At(Back(0), Back(1))),
         P(123, Blank(16384, 16384))});
    // Two passes of 124 (the frame direction is not used); the return pass is frame-reversed (rows from
    // 49144 up) with the dwell from 80 down by 4.
    ExpectWritten(
        "one orientation",
        {.endDwellTime = 2e-6,
         .strategy = {.frameDirection = ScanDirection_Reverse, .multiPass = MultiPass_OneOrientation}},
        248,
        {P(123, Blank(49152, 49152)), P(124, Blank(16392, 49144)), P(126, At(Grid(0), Back(0), 80)),
         P(126 + 11, At(Grid(0), Back(1), 76)), P(247, Blank(49152, 16384))});
    // Four passes (the orientation is not used): 3rd vertical forward from (16392, 16392), 4th vertical
    // frame-reversed on X from 49144.
    ExpectWritten(
        "all orientations",
        {.endDwellTime = 2e-6,
         .strategy = {.orientation = ScanOrientation_Vertical, .multiPass = MultiPass_AllOrientations}},
        496,
        {P(3, At(Grid(1), Grid(0))), P(126, At(Grid(0), Back(0), 80)), P(248, Blank(16392, 16392)),
         P(251, At(Grid(0), Grid(1))), P(261, At(Grid(1), Grid(0), 44)), P(372, Blank(49144, 16392)),
         P(385, At(Back(1), Grid(0), 76)), P(495, Blank(16384, 49152))});
    // Frame: segX = segY = 10, 40 points clockwise from (16384, 16384), all at the begin dwell; the last
    // (left side) point is 49144 - 9 * 3276 = 19660.
    ExpectWritten("frame", {.endDwellTime = 4e-6, .strategy = {.fillStyle = FillStyle_Frame}}, 43,
                  {P(2, At(16384, 16384)), P(12, At(49144, 16384)), P(22, At(49144, 49144)),
                   P(32, At(16384, 49144)), P(41, At(16384, 19660)), P(42, Blank(16384, 19660))});
    // Zero width X1 = X2 = 32768: segX = max(0, 1) = 1, (1 + 10) * 2 = 22 outline points.
    ExpectWritten("zero-width frame", {.rectangle = slit, .strategy = {.fillStyle = FillStyle_Frame}}, 25,
                  {P(2, At(32768, 16384)), P(3, At(36044, 16384)), P(13, At(36044, 49144)),
                   P(14, At(32768, 49144)), P(24, Blank(32768, 19660))});
}

TEST(RectangleGeneratorTest, UnknownEnumerationsAreOneSolidPassAndTheFlagsAreTheCallers) {
    RectangleGeometry odd;
    odd.strategy = {.orientation = ScanOrientation{5},
                    .fillStyle = FillStyle{7},
                    .scanType = ScanType{3},
                    .multiPass = MultiPass{9}};
    EXPECT_EQ(RectanglePassCount(odd.strategy), 1);
    const auto plain = Write(RectangleGeometry{});
    EXPECT_EQ(Write(odd), plain);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(plain[static_cast<std::size_t>(2 + r * 11 + c)], At(Grid(c), Grid(r))) << r << "," << c;
    const auto blank = Write(RectangleGeometry{}, PointFlag_Blank);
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

TEST_F(RectangleTest, PassesMultiplyPointsAndLoopTimeButNotTheEffectiveLoopTime) {
    // E = 121 * 1e-6; one pass T = (1e-6 + 5e-8) + E + 1e-6. Enumerations outside their range are one solid
    // pass; a frame is one pass of its (10 + 10) * 2 = 40 outline points at the mean dwell (1e-6 + 3e-6) / 2.
    const double pass = (1e-6 + 5e-8) + 121e-6 + 1e-6;
    struct Case {
        const char* name;
        RectangularStrategy strategy;
        double endDwell;
        std::size_t points;
        double effective, loop;
    };
    const Case cases[] = {
        {"one pass", {}, 1e-6, 124, 121e-6, pass},
        {"one orientation", {.multiPass = MultiPass_OneOrientation}, 1e-6, 248, 121e-6, 2 * pass},
        {"all orientations", {.multiPass = MultiPass_AllOrientations}, 1e-6, 496, 121e-6, 4 * pass},
        {"outside", {.fillStyle = FillStyle{7}, .multiPass = MultiPass{-3}}, 1e-6, 124, 121e-6, pass},
        {"frame",
         {.fillStyle = FillStyle_Frame, .multiPass = MultiPass_AllOrientations},
         3e-6,
         43,
         40 * 2e-6,
         (1e-6 + 5e-8) + 40 * 2e-6 + 1e-6},
    };
    auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(rectangle->put_ScanStrategy(MakeScanStrategyRectangular(c.strategy)), S_OK);
        ASSERT_EQ(rectangle->put_EndDwellTime(c.endDwell), S_OK);
        CComPtr<IScanStrategyRectangular> kept; // kept as given, even outside the enumerations
        ASSERT_EQ(rectangle->get_ScanStrategy(&kept), S_OK);
        EXPECT_EQ(ReadScanStrategyRectangular(kept), c.strategy);
        EXPECT_EQ(RenderedPoints(rectangle).size(), c.points);
        EXPECT_DOUBLE_EQ(EffectiveLoopTime(rectangle.Get()), c.effective);
        EXPECT_DOUBLE_EQ(LoopTime(rectangle), c.loop);
    }
}

TEST_F(RectangleTest, DacBoundingBoxCoversAllFourTransformedCorners) {
    // (0.2, 0.2)-(0.4, 0.4) turned 45 degrees (c = s = 0.70711), moved 0.5 in X: corners (0.5, 0.28284),
    // (0.64142, 0.42426), (0.5, 0.56569), (0.35858, 0.42426); DAC 16384 + 32768 v: x 28133 .. 37402,
    // y 25652 .. 34920.
    const double c = std::sqrt(0.5);
    auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    ASSERT_EQ(rectangle->put_Rectangle(CreateRectangleFloat({0.2, 0.2, 0.4, 0.4})), S_OK);
    ASSERT_EQ(rectangle->put_TransformationMatrix(CreateMatrix({c, -c, 0.5, c, c, 0.0})), S_OK);
    CComPtr<IRectangleInt> box;
    ASSERT_EQ(rectangle->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{28133, 25652, 37402, 34920}));
}

// A rendering writes every record of its list, so a list in a reused block left as the last user wrote it
// gives the same points as fresh memory. Pitch 0.004 over the default span of 32768 steps: step 131, 251 x
// 251 = 63001 points, past the 32768 records from which lists share the pool; pitch 1 / 32768 (one step)
// gives a frame of (32768 + 32768) * 2 = 131072 points.
TEST_F(RectangleTest, RenderingIntoReusedMemoryGivesTheFreshPoints) {
    const double c = std::cos(0.3);
    const double s = std::sin(0.3);
    struct Case {
        const char* name;
        RectangularStrategy strategy;
        TransformationMatrix matrix;
    };
    const Case cases[] = {
        {"solid", {.pitchX = 0.004, .pitchY = 0.004}, {}},
        {"serpentine", {.pitchX = 0.004, .pitchY = 0.004, .scanType = ScanType_Serpentine}, {}},
        {"all orientations", {.pitchX = 0.004, .pitchY = 0.004, .multiPass = MultiPass_AllOrientations}, {}},
        {"frame", {.pitchX = 1.0 / 32768, .pitchY = 1.0 / 32768, .fillStyle = FillStyle_Frame}, {}},
        {"rotated about a moved center", {.pitchX = 0.004, .pitchY = 0.004}, {c, -s, 0.1, s, c, -0.05}},
    };
    const PatternPoint dirt = MakePoint(0xFFFF, 0xFFFF, 0xFFFF, 0xFF);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
        ASSERT_EQ(rectangle->put_ScanStrategy(MakeScanStrategyRectangular(k.strategy)), S_OK);
        ASSERT_EQ(rectangle->put_TransformationMatrix(CreateMatrix(k.matrix)), S_OK);
        Dwellmap::ReleasePooledPoints();
        const std::vector<PatternPoint> fresh = RenderedPoints(rectangle);
        ASSERT_GE(fresh.size() * sizeof(PatternPoint), Dwellmap::kPooledBytes);
        {
            auto dirty = CreateInstance<IPatternPointList>(CLSID_PatternPointList);
            ASSERT_EQ(dirty->SetCount(static_cast<std::uint32_t>(fresh.size())), S_OK);
            std::ranges::fill(PointBufferView(dirty).Points(), dirt);
        }
        ASSERT_GT(Dwellmap::PooledPointBytes(), 0u);
        CComPtr<IScanDefinition> definition;
        ASSERT_EQ(rectangle->Render(&definition), S_OK);
        EXPECT_EQ(Dwellmap::PooledPointBytes(), 0u); // the rendering took the dirty block
        EXPECT_TRUE(PointsOf(definition) == fresh);
    }
    Dwellmap::ReleasePooledPoints();
}

} // namespace
} // namespace Norvane::Lumis::Scanning
