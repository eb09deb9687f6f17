// The step: two lines over the diagonal of 16384..49152 with Y jumping at index k, the point count and
// dwell from LineTime, k held within the line, and the LineTimes a point list cannot hold.
#include "sampled_test_support.h"

#include <beamweaver/step_wobble.h>

#include <gtest/gtest.h>

#include <limits>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

class StepTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        step = CreateInstance<IPatternStep>(CLSID_PatternStep);
    }

    CComPtr<IPatternStep> step;
};

struct LineCase {
    double lineTime;
    double delay;
    std::size_t points; // N = max(1000, trunc(LineTime * 4e7))
    std::size_t jump;   // k = trunc((LineTime / 2 - Delay) / d) within 0..N
};

// Every line time below keeps d at 2.5e-8 s, the device's unit: one tick per point.
const LineCase kLines[] = {
    {1e-5, 0.0, 1000, 200},     // trunc(400) < 1000 points; 5e-6 / 2.5e-8 = 200
    {1e-4, 0.0, 4000, 2000},    // 4000 points of 1e-4 / 4000 = 2.5e-8; 5e-5 / 2.5e-8 = 2000, the middle
    {1e-4, 2.5e-5, 4000, 1000}, // (5e-5 - 2.5e-5) / 2.5e-8 = 1000, a quarter of the line
    {1e-5, -5e-6, 1000, 400},   // (5e-6 + 5e-6) / 2.5e-8 = 400: past the middle
    {1e-5, 1e-5, 1000, 0},      // (5e-6 - 1e-5) / 2.5e-8 = -200: Y at the far value from the start
    {1e-5, -1e-4, 1000, 1000},  // 1.05e-4 / 2.5e-8 = 4200 >= N: Y never leaves the start value
    {1e-5, std::numeric_limits<double>::quiet_NaN(), 1000, 0},
};

// Line A to B then B to A. X ramps by 32768 / N per point from half a step in, so for N = 1000 the
// first X is floor(16384 + 16.384 + 0.5) = 16400 and the last floor(16384 + 999.5 * 32.768 + 0.5) = 49136
// (mirrored on the way back); Y holds its start corner for the first k points.
TEST_F(StepTest, RendersTwoLinesWithTheJumpAtIndexK) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(::testing::Message() << c.lineTime << " " << c.delay);
        ASSERT_EQ(step->put_LineTime(c.lineTime), S_OK);
        ASSERT_EQ(step->put_Delay(c.delay), S_OK);
        const Rendering rendering = Render(step);
        ASSERT_EQ(rendering.subPatterns.size(), 2u);
        EXPECT_DOUBLE_EQ(rendering.resolution, 2.5e-8);
        for (int line = 0; line < 2; ++line) {
            const auto points = PointsOf(rendering.definition, line);
            ASSERT_EQ(points.size(), c.points);
            const std::uint16_t startY = line == 0 ? 16384 : 49152;
            const std::uint16_t endY = line == 0 ? 49152 : 16384;
            for (std::size_t i = 0; i < points.size(); ++i) {
                ASSERT_EQ(points[i].y, i < c.jump ? startY : endY) << i;
                ASSERT_EQ(points[i].dwell, 1u);
                ASSERT_EQ(points[i].flags, 0u);
                ASSERT_TRUE(points[i].x >= 16384 && points[i].x <= 49152) << i;
                if (i > 0) {
                    ASSERT_EQ(points[i].x > points[i - 1].x, line == 0) << "X moves one way per line " << i;
                }
            }
            if (c.points == 1000) {
                // Steps of 32.768 DAC land 32 or 33 apart.
                for (std::size_t i = 1; i < points.size(); ++i)
                    ASSERT_LE(std::abs(points[i].x - points[i - 1].x) - 32, 1) << i;
                EXPECT_EQ(points.front().x, line == 0 ? 16400 : 49136);
                EXPECT_EQ(points.back().x, line == 0 ? 49136 : 16400);
            }
        }
    }
}

struct TimingCase {
    double lineTime;
    double loopTime; // N * d, one line of the two rendered
    double dwell;    // d = max(LineTime / N, 2.5e-8)
};

TEST_F(StepTest, LoopTimeIsOneLineOfNPointsOfDwellD) {
    const TimingCase cases[] = {
        {1e-5, 2.5e-5, 2.5e-8}, // 1000 points of 2.5e-8: longer than the line time asked for
        {2e-6, 2.5e-5, 2.5e-8}, // 2e-6 / 1000 = 2e-9 is raised to 2.5e-8
        {1e-4, 1e-4, 2.5e-8},   // 4000 points of 2.5e-8
        {1e-3, 1e-3, 2.5e-8},   // 40000 points
        {60.0, 60.0, 2.5e-8},   // 2.4e9 points: too many to render, still a loop time
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.lineTime);
        ASSERT_EQ(step->put_LineTime(c.lineTime), S_OK);
        double loopTime = 0.0, minimum = 0.0, maximum = 0.0, resolution = 0.0;
        ASSERT_EQ(step->GetLoopTime(&loopTime), S_OK);
        ASSERT_EQ(step->GetMinDwellTime(&minimum), S_OK);
        ASSERT_EQ(step->GetMaxDwellTime(&maximum), S_OK);
        ASSERT_EQ(step->GetDwellTimeResolution(&resolution), S_OK);
        EXPECT_DOUBLE_EQ(loopTime, c.loopTime);
        EXPECT_DOUBLE_EQ(minimum, c.dwell);
        EXPECT_DOUBLE_EQ(maximum, c.dwell);
        EXPECT_DOUBLE_EQ(resolution, 2.5e-8); // the dwell fits one device unit
    }
    CComPtr<IRectangleInt> box;
    EXPECT_EQ(step->GetDacBoundingBox(&box), E_NOTIMPL);
}

// trunc(AcquisitionUpdateInterval / d) as a 32-bit count: saturating, never wrapping, 0 below one point.
TEST_F(StepTest, AcquisitionUpdatePointsSaturateAtTheCountsLimit) {
    const std::pair<double, std::uint32_t> cases[] = {
        {1.0 / 60.0, 666666}, // 666666.67
        {1e-3, 40000},        // 1e-3 / 2.5e-8
        {1e3, 4294967295u},   // 4e10 does not fit 32 bits
        {1e-8, 0},            // less than one point
        {-1.0, 0},
    };
    ASSERT_EQ(step->put_ScanSynchronizationSource(ScanSynchronizationSource_MainsLock), S_OK);
    ASSERT_EQ(step->put_EnableGatePulse(VARIANT_TRUE), S_OK);
    for (const auto& [interval, points] : cases) {
        SCOPED_TRACE(interval);
        ASSERT_EQ(step->put_AcquisitionUpdateInterval(interval), S_OK);
        const Rendering rendering = Render(step);
        EXPECT_EQ(rendering.acquisitionUpdatePoints, points);
        EXPECT_EQ(rendering.gatePulseIdleTicks, 0u) << "the step has no gate pulse";
        ScanSynchronizationSource source = ScanSynchronizationSource_None;
        ASSERT_EQ(rendering.definition->get_ScanSynchronizationSource(&source), S_OK);
        EXPECT_EQ(source, ScanSynchronizationSource_MainsLock);
    }
}

// A LineTime of 60 s needs trunc(60 * 4e7) = 2.4e9 points, more than the 2^31 - 1 of a point list; the
// render fails instead of sizing a list from a wrapped count.
TEST_F(StepTest, LineTimesWithoutAPointCountFailToRender) {
    for (double tooLong : {60.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(tooLong);
        ASSERT_EQ(step->put_LineTime(tooLong), S_OK);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(step->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IPatternStep, u"LineTime needs more than the 2147483647 points a point list holds");
    }
}

TEST_F(StepTest, CopyToLeavesTheTargetsDelay) {
    ASSERT_EQ(step->put_LineTime(1e-4), S_OK);
    ASSERT_EQ(step->put_Delay(2e-6), S_OK);
    auto target = CreateInstance<IPatternStep>(CLSID_PatternStep);
    ASSERT_EQ(target->put_Delay(-3e-6), S_OK);
    ASSERT_EQ(QueryAs<ICloneablePattern>(step.Get())->CopyTo(target), S_OK);
    double lineTime = 0.0, delay = 0.0;
    ASSERT_EQ(target->get_LineTime(&lineTime), S_OK);
    ASSERT_EQ(target->get_Delay(&delay), S_OK);
    EXPECT_EQ(lineTime, 1e-4);
    EXPECT_EQ(delay, -3e-6);
}

} // namespace
} // namespace Norvane::testing
