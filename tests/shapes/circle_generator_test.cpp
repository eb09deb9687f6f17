#include "shapes/circle_generator.h"

#include <gtest/gtest.h>

namespace Norvane::Lumis::Scanning {
namespace {

constexpr double kTwoPi = 6.283185307179586;

TEST(CircleGeneratorTest, StepsRingsAndBlankingGroups) {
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
}

TEST(CircleGeneratorTest, ModeFollowsFillStyleKindMultiPassAndScanType) {
    CircleGeometry geometry;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::InnerToOuter);
    geometry.circular.scanType = CircleScanType_OuterToInner;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::OuterToInner);
    geometry.multiPass = MultiPass_OneOrientation;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::BothPasses);
    geometry.fillStyle = FillStyle_Frame;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::Frame);
    geometry.circularKind = false;
    EXPECT_THROW(ChooseCircleMode(geometry), std::exception); // a frame has no rectangular mode
    geometry.fillStyle = FillStyle_Solid;
    EXPECT_EQ(ChooseCircleMode(geometry), CircleMode::Rectangular);
}

} // namespace
} // namespace Norvane::Lumis::Scanning
