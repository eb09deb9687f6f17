// The spot: one exposure point repeated to fill an acquisition update interval, its dwell in whole ticks,
// positions outside the field, and the intervals that give no point count.
#include "sampled_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

class SpotTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        spot = CreateInstance<IPatternSpot>(CLSID_PatternSpot);
    }

    CComPtr<IPatternSpot> spot;
};

struct RepeatCase {
    double interval;
    double dwellTime;
    std::size_t points;
    double resolution;
    std::uint16_t ticks;
    std::uint32_t updatePoints;
};

// The resolution is the device's dwell unit, 2.5e-8 s, while the dwell fits 4095 units; 1e-3 s needs
// 1e-3 / (4095 * 2.5e-8) = 9.8, so 2^4 units: 4e-7 s.
TEST_F(SpotTest, RepeatsOnePointToFillTheIntervalWithItsDwellRoundedToTheNearestTick) {
    const RepeatCase cases[] = {
        // ceil(16666.67) = 16667 points; floor gives one update point less; 1e-6 / 2.5e-8 = 40 ticks.
        {1.0 / 60.0, 1e-6, 16667, 2.5e-8, 40, 16666},
        {1e-3, 1e-3, 1, 4e-7, 2500, 1},       // an interval of exactly one dwell: one point
        {1e-5, 1.01e-6, 10, 2.5e-8, 40, 9},   // 40.4 ticks round down; ceil(9.9) = 10 points
        {1e-5, 1.0125e-6, 10, 2.5e-8, 41, 9}, // 40.5 ticks round up
        {5e-7, 1e-6, 1, 2.5e-8, 40, 0},       // shorter than one dwell: one point, no update inside it
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.dwellTime);
        ASSERT_EQ(spot->put_AcquisitionUpdateInterval(c.interval), S_OK);
        ASSERT_EQ(spot->put_DwellTime(c.dwellTime), S_OK);
        const Rendering rendering = Render(spot);
        ASSERT_TRUE(rendering.definition);
        const auto points = PointsOf(rendering.definition);
        ASSERT_EQ(points.size(), c.points);
        for (const PatternPoint& p : points)
            ASSERT_EQ(p, MakePoint(32768, 32768, c.ticks, PointFlag_Acquire)); // 16384 + 32768 * 0.5
        EXPECT_EQ(rendering.acquisitionUpdatePoints, c.updatePoints);
        EXPECT_DOUBLE_EQ(rendering.resolution, c.resolution);
        double loopTime = 0.0;
        ASSERT_EQ(spot->GetLoopTime(&loopTime), S_OK);
        EXPECT_DOUBLE_EQ(loopTime, static_cast<double>(c.points) * c.dwellTime);
    }
}

// Position takes any values; the point lands on the nearest edge of the DAC range and so does the box.
TEST_F(SpotTest, APositionOutsideTheFieldIsKeptAndRendersOnTheNearestEdge) {
    ASSERT_EQ(spot->put_Position(At(2.0, -1.0)), S_OK); // 16384 + 65536 = 81920, 16384 - 32768 < 0
    CComPtr<ICoordinateFloat> position;
    ASSERT_EQ(spot->get_Position(&position), S_OK);
    EXPECT_EQ(ValuesOf(position), std::pair(2.0, -1.0));
    const auto points = RenderedPoints(spot);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0].x, 65535);
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(BoxOf(spot), (Lumis::RectangleInt{65535, 0, 65536, 1}));

    ASSERT_EQ(spot->put_Position(At(0.25, 0.75)), S_OK); // 16384 + 8192, 16384 + 24576
    EXPECT_EQ(BoxOf(spot), (Lumis::RectangleInt{24576, 40960, 24577, 40961}));
}

// An interval that gives no point count, or more points than a list holds, fails the render and the loop
// time alike instead of sizing a list from a negative or wrapped count.
TEST_F(SpotTest, AnIntervalWithoutAPointCountThatFitsFailsWithItsReason) {
    const std::u16string notPositive = u"AcquisitionUpdateInterval must be greater than 0 to render a spot";
    const std::u16string tooLong =
        u"AcquisitionUpdateInterval / DwellTime exceeds the 2147483647 points of a point list";
    const std::pair<double, std::u16string> cases[] = {
        {0.0, notPositive}, {-1.0, notPositive},    {std::numeric_limits<double>::quiet_NaN(), notPositive},
        {1e300, tooLong},   {2147.483648, tooLong}, // 2^31 points of 1 us
    };
    for (const auto& [interval, message] : cases) {
        SCOPED_TRACE(interval);
        ASSERT_EQ(spot->put_AcquisitionUpdateInterval(interval), S_OK);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(spot->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IExclusionAwarePattern, message);
        double loopTime = 0.0;
        EXPECT_EQ(spot->GetLoopTime(&loopTime), E_INVALIDARG);
        ExpectError(IID_IPatternSpot, message);
    }
}

// The gate pulse counts GatePulseIdleTime (1.2e-6 s) in the spot's resolution: ceil(1.2e-6 / 2.5e-8) = 48.
TEST_F(SpotTest, GatePulseIdleTicksCountInTheSpotsResolution) {
    EXPECT_EQ(Render(spot).gatePulseIdleTicks, 0u);
    ASSERT_EQ(spot->put_EnableGatePulse(VARIANT_TRUE), S_OK);
    EXPECT_EQ(Render(spot).gatePulseIdleTicks, 48u);
}

} // namespace
} // namespace Norvane::testing
