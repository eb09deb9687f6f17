#include "shapes/circle_generator.h"
#include "shapes/pattern_circle.h"

#include "base/geometry_io.h"
#include "core/scan_strategy_conversions.h"

#include "shape_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace Norvane::testing;

constexpr double kTwoPi = 6.283185307179586;

TEST(CircleGeneratorTest, StepsRingsBlankingGroupsAndModes) {
    // Pitch 1 on radius 0.5 is a half-turn chord: step 2π / 2; beyond the diameter there is none.
    EXPECT_DOUBLE_EQ(RingAngularStep(1.0, 0.5).value_or(0.0), kTwoPi / 2.0);
    EXPECT_FALSE(RingAngularStep(1.0001, 0.5).has_value());
    EXPECT_FALSE(RingAngularStep(0.001, 0.0).has_value());
    // Pitch 0.1 on radius 0.25: 2π / (2 asin(0.2)) = 15.60…, rounded to 16 angles.
    EXPECT_DOUBLE_EQ(RingAngularStep(0.1, 0.25).value_or(0.0), kTwoPi / 16.0);

    CircleGeometry geometry;
    EXPECT_EQ(CircleRingCount(geometry), 51.0); // floor((0.5 + 0.00001) / 0.01) + 1
    geometry.innerRadius = 0.9;                 // inner beyond outer: still one ring
    EXPECT_EQ(CircleRingCount(geometry), 1.0);

    // Resolution 1, at most 10 per point: halving until a point fits, ceil(T / 10) when that overfills.
    const std::pair<double, double> groups[] = {
        {0.5, 0.0},     {10.0, 1.0}, {20.0, 2.0}, {30.0, 3.0}, {35.0, 4.0} /* 35 / 3 = 11.67 > 10 */,
        {1000.0, 100.0}};
    for (const auto& [total, expected] : groups)
        EXPECT_EQ(BlankingGroupPointCount(total, 1.0, 10.0), expected) << total;

    // The mode follows the fill style, the strategy kind, the passes and the scan type.
    geometry = CircleGeometry{};
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::InnerToOuter);
    geometry.circular.scanType = CircleScanType_OuterToInner;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::OuterToInner);
    geometry.circular.scanType = CircleScanType{5}; // no scan type: no mode, with or without passes
    EXPECT_THROW(ChooseCircleMode(geometry), std::exception);
    geometry.circular.scanType = CircleScanType_InnerToOuter;
    geometry.multiPass = MultiPass_AllOrientations;
    EXPECT_THROW(ChooseCircleMode(geometry), std::exception);
    geometry.multiPass = MultiPass_OneOrientation;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::BothPasses);
    geometry.fillStyle = FillStyle_Frame;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::Frame);
    geometry.circularKind = false;
    EXPECT_THROW(ChooseCircleMode(geometry), std::exception); // a frame has no rectangular mode
    geometry.fillStyle = FillStyle_Solid;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::Rectangular);
}

// Defaults: alignment 16384..49152 (span 32768), resolution 2.5e-8 s, a lead-in of two points and one post
// point, so the mode's points lie at [2, size - 1). The centre (0.5, 0.5) is DAC 32768.
std::vector<PatternPoint> ModePoints(IPattern* pattern) {
    const auto points = RenderedPoints(pattern);
    return points.size() < 3 ? points : std::vector<PatternPoint>(points.begin() + 2, points.end() - 1);
}

double Radius(const PatternPoint& p) {
    return std::hypot(p.x - 32768.0, p.y - 32768.0);
}

long Blanked(const std::vector<PatternPoint>& points) {
    return std::count_if(points.begin(), points.end(),
                         [](const PatternPoint& p) { return p.flags == PointFlag_Blank; });
}

double Seconds(const std::vector<PatternPoint>& points) {
    double ticks = 0.0;
    for (const PatternPoint& p : points)
        ticks += p.dwell;
    return ticks * 2.5e-8;
}

CComPtr<IScanStrategy> Rectangular(double pitch, ScanType type = ScanType_Serpentine) {
    return QueryAs<IScanStrategy>(
        MakeScanStrategyRectangular({.pitchX = pitch, .pitchY = pitch, .scanType = type}).Get());
}

CComPtr<IScanStrategy> Circular(const CircularStrategy& strategy) {
    return QueryAs<IScanStrategy>(MakeScanStrategyCircular(strategy).Get());
}

// Each test starts from a default circle.
class CircleTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        circle_ = CreateInstance<IPatternCircle>(CLSID_PatternCircle);
    }

    CComPtr<IPatternCircle> circle_;
};

TEST_F(CircleTest, DefaultRendersFiftyOneRingsFromTheCentreOutToHalfTheField) {
    const auto points = ModePoints(circle_);
    // Ring 0 has radius 0.5 - 50 x 0.01 = 0: the centre with the inner dwell 1e-6 / 2.5e-8 = 40; ring n of
    // radius n x 0.01 holds 1 + trunc(2π / step) points and closes on its own first point.
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), MakePoint(32768, 32768, 40, PointFlag_Acquire));
    double expected = 1.0;
    for (int n = 1; n <= 50; ++n)
        expected += 1 + std::trunc(kTwoPi / *RingAngularStep(0.001, n * 0.01));
    EXPECT_EQ(static_cast<double>(points.size()), expected);
    const auto last = static_cast<std::size_t>(1 + std::trunc(kTwoPi / *RingAngularStep(0.001, 0.5)));
    for (std::size_t i = points.size() - last; i < points.size(); ++i)
        EXPECT_NEAR(Radius(points[i]), 16384.0, 1.5) << i;
    EXPECT_EQ(points[points.size() - last].x, points.back().x);
    EXPECT_EQ(points[points.size() - last].y, points.back().y);
}

TEST_F(CircleTest, OneOrientationScansOutwardThenInward) {
    ASSERT_EQ(circle_->put_InnerRadius(0.2), S_OK);
    ASSERT_EQ(circle_->put_OuterRadius(0.3), S_OK);
    const auto pointsFor = [&](CircleScanType type, MultiPass multiPass) { // rings at 0.2, 0.25, 0.3
        EXPECT_EQ(circle_->put_ScanStrategy(
                      Circular({.pitchT = 0.05, .pitchR = 0.05, .scanType = type, .multiPass = multiPass})),
                  S_OK);
        return ModePoints(circle_);
    };
    const auto outward = pointsFor(CircleScanType_InnerToOuter, MultiPass_None);
    const auto inward = pointsFor(CircleScanType_OuterToInner, MultiPass_None);
    auto both = outward;
    both.insert(both.end(), inward.begin(), inward.end());
    EXPECT_EQ(pointsFor(CircleScanType_OuterToInner, MultiPass_OneOrientation), both);
    EXPECT_NEAR(Radius(outward.back()), 0.3 * 32768, 1.5);
    EXPECT_NEAR(Radius(inward.back()), 0.2 * 32768, 1.5);

    // A frame with one orientation is its outer ring, written and timed once: 2π / (2 asin(1/6)) = 18.79…
    // rounds to 19 angles, 19 points of 1e-6 s on radius 0.3.
    double loops[2] = {};
    for (MultiPass multiPass : {MultiPass_None, MultiPass_OneOrientation}) {
        ASSERT_EQ(circle_->put_ScanStrategy(
                      Circular({.pitchT = 0.1, .fillStyle = FillStyle_Frame, .multiPass = multiPass})),
                  S_OK);
        EXPECT_EQ(ModePoints(circle_).size(), 19u);
        EXPECT_NEAR(EffectiveLoopTime(circle_.Get()), 19 * 1e-6, 1e-15);
        loops[multiPass == MultiPass_OneOrientation] = LoopTime(circle_);
    }
    EXPECT_EQ(loops[0], loops[1]);
}

TEST_F(CircleTest, RectangularModeStartsOnTopAndJumpsTheHoleBlanked) {
    ASSERT_EQ(circle_->put_OuterDwellTime(2e-6), S_OK);
    ASSERT_EQ(circle_->put_ScanStrategy(Rectangular(0.1)), S_OK);
    const auto disc = RenderedPoints(circle_);
    ASSERT_GT(disc.size(), 3u);
    // The single top point (0.5, 0) on the outer radius carries the outer dwell 2e-6 / 2.5e-8 = 80 ticks.
    EXPECT_EQ(disc[0], MakePoint(32768, 16384, 40, PointFlag_Blank));
    EXPECT_EQ(disc[2], MakePoint(32768, 16384, 80, PointFlag_Acquire));
    const auto mode = ModePoints(circle_);
    EXPECT_EQ(Blanked(mode), 0);
    // The centre line runs over the whole diameter: 11 points 3277 apart (0.1 x 32768).
    EXPECT_EQ(std::count_if(mode.begin(), mode.end(), [](const PatternPoint& p) { return p.y == 32768; }),
              11);
    // Without blanking every point's time is its dwell: the loop time is their sum.
    EXPECT_NEAR(EffectiveLoopTime(circle_.Get()), Seconds(mode), 1e-12);

    // A 0.25 hole: lines y = -0.2 … 0.2 (five) cross it with two groups of one blanked point each; the
    // top point keeps the outer dwell (the ramp runs over 0.5 - 0.25).
    ASSERT_EQ(circle_->put_InnerRadius(0.25), S_OK);
    const auto holed = ModePoints(circle_);
    EXPECT_EQ(holed.front().dwell, 80);
    EXPECT_EQ(Blanked(holed), 10);
    // Each group plays the blanking time, floor(1e-6 / 2.5e-8) = 40 ticks, in its one point.
    EXPECT_NEAR(EffectiveLoopTime(circle_.Get()), Seconds(holed), 1e-12);
    for (const PatternPoint& p : holed)
        EXPECT_TRUE(p.flags != PointFlag_Acquire || Radius(p) >= 0.25 * 32768 - 1.0) << p.x << "," << p.y;
    ASSERT_EQ(circle_->put_InnerCircleBlankingTime(0.0), S_OK);
    EXPECT_EQ(ModePoints(circle_).size() + 10, holed.size());

    // T = 3.5 M with M = 4095 x 2.5e-8: two halvings leave T / 3 > M, so ceil(3.5) = 4 points of
    // trunc(3.5 x 4095 / 4) = 3583 ticks in each of the ten groups.
    ASSERT_EQ(circle_->put_InnerCircleBlankingTime(3.5 * 4095 * 2.5e-8), S_OK);
    const auto split = ModePoints(circle_);
    EXPECT_EQ(Blanked(split), 40);
    for (const PatternPoint& p : split)
        EXPECT_TRUE(p.flags != PointFlag_Blank || p.dwell == 3583);
}

TEST_F(CircleTest, StrategyPutsSwitchTheKindBeforeTheirChecks) {
    // A refused rectangular put on a new circle leaves its default rectangular strategy: serpentine, 0.1.
    EXPECT_EQ(circle_->put_ScanStrategy(Rectangular(0.2, ScanType_Raster)), E_NOTIMPL);
    const auto strategy = [&] {
        CComPtr<IScanStrategy> kept;
        EXPECT_EQ(circle_->get_ScanStrategy(&kept), S_OK);
        return kept;
    };
    const auto rectangular = [&] {
        return ReadScanStrategyRectangular(QueryAs<IScanStrategyRectangular>(strategy().Get()));
    };
    EXPECT_EQ(rectangular(), (RectangularStrategy{.scanType = ScanType_Serpentine}));
    ASSERT_EQ(circle_->put_ScanStrategy(Rectangular(0.2)), S_OK);
    EXPECT_EQ(circle_->put_ScanStrategy(Circular({.pitchT = 1.0})), E_INVALIDARG); // beyond the diameter
    EXPECT_EQ(ReadScanStrategyCircular(QueryAs<IScanStrategyCircular>(strategy().Get())), CircularStrategy{});
    EXPECT_EQ(circle_->put_ScanStrategy(Rectangular(0.3, ScanType_Raster)), E_NOTIMPL);
    EXPECT_EQ(rectangular().pitchX, 0.2);

    // A frame left under the rectangular kind validates but has no mode to render.
    ASSERT_EQ(circle_->put_ScanStrategy(Circular({.fillStyle = FillStyle_Frame})), S_OK);
    EXPECT_EQ(circle_->put_ScanStrategy(Rectangular(0.1, ScanType_Raster)), E_NOTIMPL);
    CComPtr<IPatternValidationResult> result;
    ASSERT_EQ(circle_->Validate(&result), S_OK);
    VARIANT_BOOL valid = VARIANT_FALSE;
    result->get_Valid(&valid);
    EXPECT_EQ(valid, VARIANT_TRUE);
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(circle_->Render(&definition), E_UNEXPECTED);
    double time = 0.0;
    EXPECT_EQ(circle_->GetLoopTime(&time), E_UNEXPECTED);
    EXPECT_EQ(circle_->GetEffectiveLoopTime(&time), E_UNEXPECTED);
}

TEST_F(CircleTest, MoreRingsThanAListHoldsFailToRender) {
    ASSERT_EQ(circle_->put_ScanStrategy(Circular({.pitchR = 1e-12})), S_OK); // 5e11 rings: past 32 bits
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(circle_->Render(&definition), E_INVALIDARG);
}

TEST_F(CircleTest, CircularScanFormWritesTheRingOnceWithWholeAngles) {
    // 100 and 4 requested points round the ring to 99 and 3 whole angles; 36 stays; 3 is refused.
    for (const auto& [requested, written] : {std::pair{36, 36u}, std::pair{100, 99u}, std::pair{4, 3u}}) {
        const auto points = ModePoints(CreateCircularScanPattern({0.5, 0.5}, 0.25, requested, 1e-6));
        EXPECT_EQ(points.size(), written) << requested;
        for (const PatternPoint& p : points)
            EXPECT_NEAR(Radius(p), 8192.0, 1.5);
    }
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(CreateCircularScanPattern({0.5, 0.5}, 0.25, 3, 1e-6)->Render(&definition), E_INVALIDARG);
}

} // namespace
} // namespace Norvane::Lumis::Scanning
