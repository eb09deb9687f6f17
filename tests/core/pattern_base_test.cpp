// The arithmetic every pattern shares: dwell resolution, lead-in and post-blanking, point runs,
// relative/DAC conversions and the transformation with its clamping.
#include "core/pattern_base.h"

#include "base/hresult_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

namespace {

// Default alignments: 16384..49152 on both axes, a span of 32768 DAC steps; default dwell unit 2.5e-8 s.
class PatternBaseTest : public ::testing::Test {
  protected:
    // Every other field of the settings passed keeps its default value, so each call also resets
    // any target resolution or alignment set earlier through SetRenderingSettings.
    void SetTimes(double preBlanking, double gatePulseIdle = 1.2e-6) {
        PatternRenderingSettings settings;
        settings.preBlankingTime = preBlanking;
        settings.gatePulseIdleTime = gatePulseIdle;
        pattern.SetRenderingSettings(settings);
    }

    // A pattern on a default device configuration, so relative 0..1 maps onto 16384..49152 as
    // stated above the fixture.
    CPattern pattern{ScanDeviceConfig{}};
    // Sixteen default points; the range checks in
    // AddPointsAccumulatesFractionalStepsAndChecksItsRange depend on this exact size.
    std::vector<PatternPoint> points = std::vector<PatternPoint>(16);
};

TEST_F(PatternBaseTest, ResolutionIsTheSmallestPowerOfTwoOfTheUnitNeverFinerThanTheTarget) {
    const struct {
        const char* name;
        double maxDwell, target, expected;
    } cases[] = {
        {"1e-3 / (4095 * 2.5e-8) = 9.77, log2 3.29, k = 4: 2.5e-8 * 16", 1e-3, 2.5e-8, 4e-7},
        {"ratio 0.98 fits one unit: k = 0", 1e-4, 2.5e-8, 2.5e-8},
        {"zero", 0.0, 2.5e-8, 2.5e-8},
        {"negative", -1.0, 2.5e-8, 2.5e-8},
        {"not a number", std::nan(""), 2.5e-8, 2.5e-8},
        {"the unit would do, the target is coarser", 1e-6, 1e-7, 1e-7},
    };
    // Each case builds its own pattern, so no case starts from a resolution an earlier case
    // computed.
    for (const auto& c : cases) {
        CPattern subject{ScanDeviceConfig{}};
        PatternRenderingSettings settings;
        settings.targetDwellTimeResolution = c.target;
        subject.SetRenderingSettings(settings);
        // Worked through the first case: 9.77 units are needed, the smallest power of two not
        // below that is 2^4 = 16, and 16 x 2.5e-8 = 4e-7 s.
        subject.UpdateDwellTimeResolution(c.maxDwell);
        EXPECT_DOUBLE_EQ(subject.GetDwellTimeResolution(), c.expected) << c.name;
    }
}

TEST_F(PatternBaseTest, BlankingIsSplitDroppedOrSaturatedAndTheGatePulseIdlesAtLeastOneTick) {
    SetTimes(2.5e-4); // 10000 ticks > 4095: ceil(2.5e-4 / 1.02375e-4) = 3 points of trunc(10000 / 3) ticks
    // The 10000-tick pre-blanking becomes three points, none above the 4095-tick limit.
    ASSERT_EQ(pattern.GetPreBlankingPointCount(), 3);
    // Four is the three pre-blanking points plus the one asymmetry point that the next case shows
    // is dropped without pre-blanking.
    ASSERT_EQ(pattern.GetLeadInPointCount(), 4);
    pattern.AddLeadInPoints(points, {1, 1}, 0);
    // 10000 / 3 = 3333.33 truncates to 3333, so the three points give 9999 ticks and one tick is
    // lost.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(points[i].dwell, 3333) << i;

    // Below one tick: no point, and no asymmetry point without pre-blanking, but the time counts.
    SetTimes(1e-8);
    EXPECT_EQ(pattern.GetPreBlankingPointCount(), 0);
    EXPECT_EQ(pattern.GetLeadInPointCount(), 0);
    // The total still counts the 1e-8 s, although it writes no point.
    EXPECT_DOUBLE_EQ(pattern.GetPreBlankingTotalTime(), 1e-8 + 5e-8);

    SetTimes(1e300); // more points than 32 bits count: the lead-in saturates instead of wrapping
    EXPECT_EQ(pattern.GetLeadInPointCount(), std::numeric_limits<std::int32_t>::max());
    // The message names the setting whose value makes the point list too long.
    EXPECT_EQ(pattern.OversizedListProblem(), "PreBlankingTime out of range. ");
    SetTimes(1e-6);
    // With blanking back in range, the message names the pitch instead, so the text depends on
    // which value overflows.
    EXPECT_EQ(pattern.OversizedListProblem(), "Pitch out of range. ");

    SetTimes(1e-6, 0.0); // no idle time still gives the one tick a gate pulse needs
    EXPECT_EQ(pattern.GetGatePulseIdleTicks(), 1);
}

TEST_F(PatternBaseTest, AddPointsAccumulatesFractionalStepsAndChecksItsRange) {
    // Start (100, 10), step (0.5, 2.0), four points of dwell 9 written from index 3;
    // PointFlag_Acquire reads back as flag 1.
    const PointRunEnd end = pattern.AddPoints(points, {100, 10}, {0.5, 2.0}, 4, 9, PointFlag_Acquire, 3);
    EXPECT_EQ(points[3], MakePoint(100, 10, 9, 1));
    EXPECT_EQ(points[4], MakePoint(100, 12, 9, 1)); // 100.5 truncates to 100
    // At the third point x has summed to 101.0, so the truncation first moves it here.
    EXPECT_EQ(points[5], MakePoint(101, 14, 9, 1));
    EXPECT_EQ(points[6], MakePoint(101, 16, 9, 1));
    EXPECT_EQ(end.endPosition, (DacPosition{102, 18})); // one step beyond the last point
    // The next free index is 3 + 4 = 7.
    EXPECT_EQ(end.nextIndex, 7);

    std::vector<PatternPoint> none;
    // A count of 0 writes nothing and returns the start and the given index unchanged, even when
    // that index lies past the end of the list.
    const PointRunEnd empty = pattern.AddPoints(none, {5, 6}, {1.0, 1.0}, 0, 1, 1, 4);
    EXPECT_EQ(empty.endPosition, (DacPosition{5, 6}));
    EXPECT_EQ(empty.nextIndex, 4);

    // Each pair breaks one rule: a negative count, a negative index, 17 points in 16, and 2 points
    // from index 15.
    for (auto [count, index] : {std::pair{-1, 0}, std::pair{1, -1}, std::pair{17, 0}, std::pair{2, 15}}) {
        try {
            pattern.AddPoints(points, {0, 0}, {}, count, 1, 1, index);
            ADD_FAILURE() << count << "," << index;
        } catch (const Norvane::HResultException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
            EXPECT_EQ(e.Description(), u"Invalid arguments.");
        }
    }
    // Along x: 65530, 65534, then 65538; along y: 5, 1, then -3.
    pattern.AddPoints(points, {65530, 5}, {4.0, -4.0}, 3, 1, 1, 0);
    EXPECT_EQ(points[1], MakePoint(65534, 1, 1, 1));
    EXPECT_EQ(points[2], MakePoint(65535, 0, 1, 1)); // 65538 and -3 clamp instead of wrapping to 2 and 65533
}

// Whole steps up to 2^20 are summed in integers, larger or fractional ones in floating point; either way
// every point clamps on its own, from starts outside the field too, and runs inside the field give the
// same records without clamping.
TEST_F(PatternBaseTest, RunsClampEveryPointWhateverTheStep) {
    const struct {
        const char* name;
        DacPosition start;
        DacStep step;
        std::vector<PatternPoint> expected;
        DacPosition end;
    } cases[] = {
        {"-2^20 and 2^20 from the corner: 65535 - 1048576 clamps to 0, 0 + 1048576 to 65535",
         {65535, 0},
         {-1048576.0, 1048576.0},
         {MakePoint(65535, 0, 1, 1), MakePoint(0, 65535, 1, 1)},
         {0, 65535}},
        {"2^21 and 0.5: 2097152 clamps to 65535, 0.5 truncates to 0, the end 1.0 to 1",
         {0, 0},
         {2097152.0, 0.5},
         {MakePoint(0, 0, 1, 1), MakePoint(65535, 0, 1, 1)},
         {65535, 1}},
        {"inside the field from the corner by -65535 and 65535: 65535 - 65535 = 0 borrows nothing from y; "
         "the end -65535 and 131070 clamp",
         {65535, 0},
         {-65535.0, 65535.0},
         {MakePoint(65535, 0, 1, 1), MakePoint(0, 65535, 1, 1)},
         {0, 65535}},
        {"inside the field from 100, 200 by 7 and -3: 107, 197 / 114, 194 / 121, 191, the end 128, 188",
         {100, 200},
         {7.0, -3.0},
         {MakePoint(100, 200, 1, 1), MakePoint(107, 197, 1, 1), MakePoint(114, 194, 1, 1),
          MakePoint(121, 191, 1, 1)},
         {128, 188}},
        {"from -5 and 70000 by 3 and -3: -5, -2 clamp to 0, 70000 ... 69994 to 65535",
         {-5, 70000},
         {3.0, -3.0},
         {MakePoint(0, 65535, 1, 1), MakePoint(0, 65535, 1, 1), MakePoint(1, 65535, 1, 1)},
         {4, 65535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run is sized to the expected records, so the count equals the size and writing
        // starts at index 0.
        std::vector<PatternPoint> run(c.expected.size());
        const PointRunEnd end =
            pattern.AddPoints(run, c.start, c.step, static_cast<std::int32_t>(run.size()), 1, 1, 0);
        EXPECT_EQ(run, c.expected);
        // The end position, one step past the last point, is clamped like the points.
        EXPECT_EQ(end.endPosition, c.end);
    }
}

TEST_F(PatternBaseTest, TransformationMovesPointsAndClampsToTheField) {
    const struct {
        const char* name;
        TransformationMatrix matrix;
        coordinate<double> center;
        DacPosition offset;
        PatternPoint in, expected;
    } cases[] = {
        {"near identity leaves points as generated",
         {1 + 5e-10, 5e-10, 5e-10, -5e-10, 1 - 5e-10, 5e-10},
         {},
         {},
         MakePoint(16392, 20000, 5, 1),
         MakePoint(16392, 20000, 5, 1)},
        {"-0.25 step: 16391.75 truncates to 16391, dwell and flags stay",
         {1, 0, -0.25 / 32768, 0, 1, 0},
         {},
         {},
         MakePoint(16392, 16400, 5, 3),
         MakePoint(16391, 16400, 5, 3)},
        {"a field right and up: 81920 clamps to 65535, -16384 to 0",
         {1, 0, 1.0, 0, 1, -1.0},
         {},
         {},
         MakePoint(49152, 16384, 1, 1),
         MakePoint(65535, 0, 1, 1)},
        {"90 degrees about (0.5, 0.5): relative (1, 0.5) to (0.5, 1)",
         {0, -1, 0, 1, 0, 0},
         {0.5, 0.5},
         {},
         MakePoint(49152, 32768, 1, 1),
         MakePoint(32768, 49152, 1, 1)},
        {"offset 16384: absolute 16484 + 1 = 16485, stored back minus the offset",
         {1, 0, 1.0 / 32768, 0, 1, 0},
         {},
         {16384, 0},
         MakePoint(100, 16384, 1, 1),
         MakePoint(101, 16384, 1, 1)},
    };
    // Cases are not independent of order in setup: each one sets its own matrix first, so none
    // inherits the previous transformation.
    for (const auto& c : cases) {
        points[0] = c.in;
        pattern.SetTransformationMatrix(c.matrix);
        // first(1) limits the transformation to points[0]; the other fifteen points are left out.
        pattern.TransformPoints(c.center, std::span(points).first(1), c.offset);
        EXPECT_EQ(points[0], c.expected) << c.name;
    }
    // The near-identity matrix, within 5e-10 of identity, counts as no transformation, which
    // matches the first case leaving the point unchanged.
    pattern.SetTransformationMatrix(cases[0].matrix);
    EXPECT_FALSE(pattern.HasTransformation());
}

TEST_F(PatternBaseTest, ConversionsTruncateTowardZeroAndSaturate) {
    // RelativeToDac gives 16384 + r x 32768, so 0 gives 16384 and 1 gives 49152.
    EXPECT_EQ(pattern.RelativeToDac(0.0, 1.0), (DacPosition{16384, 49152}));
    EXPECT_EQ(pattern.RelativeToDac(0.5, 0.00001), (DacPosition{32768, 16384})); // 16384.33
    // 0.1 x 32768 = 3276.8 truncates to 3276.
    EXPECT_EQ(pattern.RelativeToDacSpanX(0.1), 3276);                            // 3276.8
    // Quantizing goes through the truncated span and back, 3276 / 32768, not 0.1.
    EXPECT_DOUBLE_EQ(pattern.QuantizeRelativeX(0.1), 3276.0 / 32768.0);
    // (32768 - 16384) / 32768 = 0.5.
    EXPECT_DOUBLE_EQ(pattern.DacToRelative(32768, 16384).x, 0.5);
    // No points give an inverted box, left 65535 and right 0, so that the first real point sets
    // every edge.
    EXPECT_EQ(CPattern::GetPointsBoundingBox({}), (RectangleFloat{65535.0, 65535.0, 0.0, 0.0}));
    const std::vector<coordinate<double>> some{{0.2, 0.9}, {0.7, 0.1}};
    EXPECT_EQ(CPattern::GetPointsBoundingBox(some), (RectangleFloat{0.2, 0.1, 0.7, 0.9}));
    EXPECT_EQ(ToDwellTicks(65536.0), 65535); // saturates instead of wrapping to 0
    EXPECT_EQ(ToDwellTicks(-3.0), 0);
    EXPECT_EQ(ToDwellTicks(std::nan("")), 0);
    // Fractional ticks truncate toward zero.
    EXPECT_EQ(ToDwellTicks(40.9), 40);
}

} // namespace
