#include "shapes/pattern_rectangle.h"

#include "core/scan_strategy_conversions.h"
#include "module/geometry_io.h"

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using Norvane::testing::ExpectError;
using Norvane::testing::RenderedPoints;

// Defaults: alignment 16384..49152 (span 32768), resolution 2.5e-8 s, lead-in of a 40-tick blank and a
// 2-tick point, one 40-tick post point; pitch 0.1: 11 x 11 points from 16392 by 3276 to 49152.
class RectangleTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        rectangle_ = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    }

    RectangularStrategy Strategy() {
        CComPtr<IScanStrategyRectangular> strategy;
        EXPECT_EQ(rectangle_->get_ScanStrategy(&strategy), S_OK);
        return ReadScanStrategyRectangular(strategy);
    }

    HRESULT PutStrategy(const RectangularStrategy& s) {
        return rectangle_->put_ScanStrategy(MakeScanStrategyRectangular(s));
    }

    double Time(HRESULT (IPatternRectangle::*get)(double*)) {
        double time = 0.0;
        EXPECT_EQ((rectangle_.Get()->*get)(&time), S_OK);
        return time;
    }

    CComPtr<IPatternRectangle> rectangle_;
};

TEST_F(RectangleTest, RefusedValuesKeepTheStoredOnes) {
    for (double refused : {0.0, -1e-6, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL}) {
        EXPECT_EQ(rectangle_->put_BeginDwellTime(refused), E_INVALIDARG) << refused;
        EXPECT_EQ(rectangle_->put_EndDwellTime(refused), E_INVALIDARG) << refused;
    }
    double dwell = 0.0;
    rectangle_->get_EndDwellTime(&dwell);
    EXPECT_EQ(dwell, 1e-6);
    for (double pitch : {1.0, 0.0, -0.1, std::numeric_limits<double>::quiet_NaN()}) { // open interval (0, 1)
        EXPECT_EQ(PutStrategy({.pitchX = pitch, .scanType = ScanType_Serpentine}), E_INVALIDARG) << pitch;
        EXPECT_EQ(PutStrategy({.pitchY = pitch, .scanType = ScanType_Serpentine}), E_INVALIDARG) << pitch;
    }
    EXPECT_EQ(Strategy(), RectangularStrategy{});

    ASSERT_EQ(rectangle_->put_Rectangle(CreateRectangleFloat({0.1, 0.2, 0.3, 0.4})), S_OK);
    // Left of the field, past the right edge, inverted in X, inverted in Y.
    for (const RectangleFloat& value :
         {RectangleFloat{-0.1, 0.0, 0.5, 0.5}, RectangleFloat{0.0, 0.0, 1.1, 0.5},
          RectangleFloat{0.6, 0.0, 0.5, 0.5}, RectangleFloat{0.0, 0.6, 0.5, 0.5}}) {
        EXPECT_EQ(rectangle_->put_Rectangle(CreateRectangleFloat(value)), E_INVALIDARG);
        ExpectError(IID_IPatternRectangle, u"Rectangle values not correct");
    }
    EXPECT_EQ(rectangle_->put_Rectangle(nullptr), E_INVALIDARG);
    ExpectError(IID_IPatternRectangle, u"Rectangle object is null");
    CComPtr<IRectangleFloat> area;
    ASSERT_EQ(rectangle_->get_Rectangle(&area), S_OK);
    EXPECT_EQ(ReadRectangleFloat(area), (RectangleFloat{0.1, 0.2, 0.3, 0.4}));
    ASSERT_EQ(PutStrategy({.pitchX = 0.05}), S_OK);
    EXPECT_EQ(rectangle_->put_ScanStrategy(nullptr), E_INVALIDARG);
    ExpectError(IID_IPatternRectangle, u"ScanStrategy object is null");
    EXPECT_EQ(Strategy().pitchX, 0.05);
}

TEST_F(RectangleTest, StrategyIsCopiedInAndOut) {
    CComPtr<IScanStrategyRectangular> given = MakeScanStrategyRectangular({});
    ASSERT_EQ(given->put_PitchY(0.25), S_OK);
    ASSERT_EQ(rectangle_->put_ScanStrategy(given), S_OK);
    ASSERT_EQ(given->put_PitchY(0.5), S_OK);
    CComPtr<IScanStrategyRectangular> taken;
    ASSERT_EQ(rectangle_->get_ScanStrategy(&taken), S_OK);
    ASSERT_EQ(taken->put_PitchY(0.75), S_OK);
    EXPECT_EQ(Strategy().pitchY, 0.25);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PutStrategy(c.strategy), S_OK);
        ASSERT_EQ(rectangle_->put_EndDwellTime(c.endDwell), S_OK);
        EXPECT_EQ(Strategy(), c.strategy); // kept as given, even outside the enumerations
        EXPECT_EQ(RenderedPoints(rectangle_).size(), c.points);
        EXPECT_DOUBLE_EQ(Time(&IPatternRectangle::GetEffectiveLoopTime), c.effective);
        EXPECT_DOUBLE_EQ(Time(&IPatternRectangle::GetLoopTime), c.loop);
    }
}

TEST_F(RectangleTest, ValidationReportsDwellTimesAndThenPitchesBelowOneDacStep) {
    // Pitch 1e-5 of a 32768 span is 0.33 DAC steps; a 2e-6 s target resolution is coarser than both dwells.
    struct Case {
        double targetResolution;
        RectangularStrategy strategy;
        std::u16string description;
    };
    const Case cases[] = {
        {2.5e-8, {.pitchX = 1e-5}, u"PitchX out of range. "},
        {2.5e-8, {.pitchY = 1e-5}, u"PitchY out of range. "},
        {2e-6,
         {.pitchX = 1e-5, .pitchY = 1e-5},
         u"BeginDwellTime out of range. EndDwellTime out of range. PitchX out of range. PitchY out of "
         u"range. "},
        {2.5e-8, {}, u""},
    };
    for (const Case& c : cases) {
        CComPtr<IPatternRenderingProperties> properties;
        ASSERT_EQ(rectangle_->get_RenderingProperties(&properties), S_OK);
        ASSERT_EQ(properties->put_TargetDwellTimeResolution(c.targetResolution), S_OK);
        ASSERT_EQ(rectangle_->put_RenderingProperties(properties), S_OK);
        ASSERT_EQ(PutStrategy(c.strategy), S_OK);
        CComPtr<IPatternValidationResult> result;
        ASSERT_EQ(rectangle_->Validate(&result), S_OK);
        CComBSTR description;
        result->get_Description(&description);
        EXPECT_EQ(std::u16string(description.View()), c.description);
        if (c.description.empty())
            continue;
        double time = 0.0;
        EXPECT_EQ(rectangle_->GetLoopTime(&time), E_INVALIDARG);
        ExpectError(IID_IPatternRectangle, c.description);
        EXPECT_EQ(rectangle_->GetEffectiveLoopTime(&time), E_INVALIDARG);
        ExpectError(IID_IPatternRectangle, c.description);
    }
}

TEST_F(RectangleTest, DacBoundingBoxCoversAllFourTransformedCorners) {
    // (0.2, 0.2)-(0.4, 0.4) turned 45 degrees (c = s = 0.70711), moved 0.5 in X: corners (0.5, 0.28284),
    // (0.64142, 0.42426), (0.5, 0.56569), (0.35858, 0.42426); DAC 16384 + 32768 v: x 28133 .. 37402,
    // y 25652 .. 34920.
    const double c = std::sqrt(0.5);
    ASSERT_EQ(rectangle_->put_Rectangle(CreateRectangleFloat({0.2, 0.2, 0.4, 0.4})), S_OK);
    ASSERT_EQ(rectangle_->put_TransformationMatrix(CreateMatrix({c, -c, 0.5, c, c, 0.0})), S_OK);
    CComPtr<IRectangleInt> box;
    ASSERT_EQ(rectangle_->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{28133, 25652, 37402, 34920}));
}

TEST_F(RectangleTest, ExclusionMarkBlanksThePointsAndRegistersTheShapeWithTheZone) {
    auto excludable = QueryAs<IExcludablePatternShape>(rectangle_.Get());
    auto aware = QueryAs<IExclusionAwarePattern>(rectangle_.Get());
    CComPtr<IShape> shape;
    ASSERT_EQ(excludable->get_Shape(&shape), S_OK);
    CComPtr<IExclusionZone> zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    const auto contains = [&] {
        VARIANT_BOOL contained = VARIANT_FALSE;
        EXPECT_EQ(zone->ContainsShape(shape, &contained), S_OK);
        return contained != VARIANT_FALSE;
    };
    ASSERT_EQ(aware->SetExclusionZone(zone), S_OK);
    EXPECT_FALSE(contains()); // not an exclusion
    ASSERT_EQ(excludable->put_IsExclusion(VARIANT_TRUE), S_OK);
    ASSERT_EQ(excludable->put_IsExclusion(VARIANT_TRUE), S_OK);
    ASSERT_EQ(zone->RemoveShape(shape), S_OK);
    EXPECT_FALSE(contains()); // added once, however often marked
    ASSERT_EQ(excludable->put_IsExclusion(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(contains());
    ASSERT_EQ(excludable->put_IsExclusion(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(contains());
    ASSERT_EQ(excludable->put_IsExclusion(VARIANT_TRUE), S_OK);
    ASSERT_EQ(aware->ClearExclusionZone(), S_OK);
    EXPECT_FALSE(contains());
    ASSERT_EQ(aware->SetExclusionZone(zone), S_OK); // set on a marked pattern: added
    EXPECT_TRUE(contains());

    ASSERT_EQ(aware->ClearExclusionZone(), S_OK);
    const auto points = RenderedPoints(rectangle_); // every point blank but the asymmetry point
    ASSERT_EQ(points.size(), 124u);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].flags, i == 1 ? 0 : PointFlag_Blank) << i;
    CComPtr<IPattern> clone; // the mark is not cloned
    ASSERT_EQ(QueryAs<ICloneablePattern>(rectangle_.Get())->Clone(&clone), S_OK);
    VARIANT_BOOL exclusion = VARIANT_TRUE;
    QueryAs<IExcludablePatternShape>(clone.Get())->get_IsExclusion(&exclusion);
    EXPECT_EQ(exclusion, VARIANT_FALSE);
}

} // namespace
} // namespace Norvane::Lumis::Scanning
