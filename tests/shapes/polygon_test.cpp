#include "shapes/pattern_polygon.h"

#include "core/scan_strategy_conversions.h"
#include "module/geometry_io.h"

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using Norvane::testing::ExpectError;
using Norvane::testing::RenderedPoints;

// Defaults: alignment 16384..49152 (span 32768), resolution 2.5e-8 s, lead-in (40 ticks blank, 2 ticks no
// flags), one 40-tick post point. Pitch 0.125 is 4096 DAC steps; x lies at DAC 16384 + 32768 x.
constexpr std::uint16_t Dac(double x) {
    return static_cast<std::uint16_t>(16384 + 32768 * x);
}

// The triangle with its apex on top and a horizontal bottom edge at pitch 0.125: 7 lines of 7, 6, ..., 1
// points, N = 28.
class PolygonTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        polygon_ = CreateInstance<IPatternPolygon>(CLSID_PatternPolygon);
    }

    static void MakeTriangle(IPatternPolygon* polygon, MultiPass multiPass = MultiPass_None) {
        for (const coordinate<double>& vertex :
             {coordinate<double>{0.125, 0.125}, {0.875, 0.125}, {0.5, 0.875}})
            CheckResult(polygon->AddPoint(CreateCoordinate(vertex)));
        const RectangularStrategy strategy{.pitchX = 0.125, .pitchY = 0.125, .multiPass = multiPass};
        CheckResult(polygon->put_ScanStrategy(MakeScanStrategyRectangular(strategy)));
    }

    double LoopTime() {
        double time = 0.0;
        EXPECT_EQ(polygon_->GetLoopTime(&time), S_OK);
        return time;
    }

    CComPtr<IPatternPolygon> polygon_;
};

TEST_F(PolygonTest, TriangleRendersBottomEdgeAcrossAndTheApexAsOnePoint) {
    MakeTriangle(polygon_);
    const auto points = RenderedPoints(polygon_);
    ASSERT_EQ(points.size(), 31u);
    EXPECT_EQ(points[0], MakePoint(Dac(0.125), Dac(0.125), 40, PointFlag_Blank));
    EXPECT_EQ(points[8], MakePoint(Dac(0.875), Dac(0.125), 40, PointFlag_Acquire));
    EXPECT_EQ(points[29], MakePoint(Dac(0.5), Dac(0.875), 40, PointFlag_Acquire));
    EXPECT_EQ(points[30], MakePoint(Dac(0.5), Dac(0.875), 40, PointFlag_Blank));
    CComPtr<IRectangleInt> box;
    ASSERT_EQ(polygon_->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{Dac(0.125), Dac(0.125), Dac(0.875), Dac(0.875)}));
    double effective = 0.0;
    ASSERT_EQ(polygon_->GetEffectiveLoopTime(&effective), S_OK);
    EXPECT_NEAR(effective, 28 * 1e-6, 1e-15);

    // As an exclusion every pattern point is blank, the touching apex too; the asymmetry point is not.
    ASSERT_EQ(QueryAs<IExcludablePatternShape>(polygon_.Get())->put_IsExclusion(VARIANT_TRUE), S_OK);
    const auto blank = RenderedPoints(polygon_);
    ASSERT_EQ(blank.size(), 31u);
    for (std::size_t i = 1; i < blank.size(); ++i)
        EXPECT_EQ(blank[i].flags, i == 1 ? 0 : PointFlag_Blank) << i;
}

TEST_F(PolygonTest, RefusalsCarryTheirMessageAndChangeNothing) {
    ASSERT_EQ(polygon_->AddPoint(CreateCoordinate({0.1, 0.1})), S_OK);
    ASSERT_EQ(polygon_->AddPoint(CreateCoordinate({0.9, 0.9})), S_OK);
    CComPtr<IScanDefinition> definition; // two vertices
    EXPECT_EQ(polygon_->Render(&definition), E_INVALIDARG);
    ExpectError(IID_IExclusionAwarePattern, u"Polygon must contain at least 3 points. ");

    polygon_ = CreateInstance<IPatternPolygon>(CLSID_PatternPolygon);
    MakeTriangle(polygon_);
    const auto before = RenderedPoints(polygon_);
    const auto check = [](HRESULT hr, const std::u16string& message) {
        EXPECT_EQ(hr, E_INVALIDARG);
        ExpectError(IID_IPatternPolygon, message);
    };
    check(polygon_->AddPoint(nullptr), u"Point object is null");
    check(polygon_->AddPoint(CreateCoordinate({1.5, 0.5})), u"Point values not correct");
    check(polygon_->ModifyPoint(0, nullptr), u"Point object is null");
    check(polygon_->ModifyPoint(0, CreateCoordinate({0.5, -0.1})), u"Point values not correct");
    check(polygon_->ModifyPoint(3, CreateCoordinate({0.5, 0.5})), u"Index out of range");
    check(polygon_->ModifyPoint(-1, CreateCoordinate({0.5, 0.5})), u"Index out of range");
    check(polygon_->put_ScanStrategy(nullptr), u"ScanStrategy object is null");
    for (const double pitch : {0.0, 1.0, -0.1})
        EXPECT_EQ(polygon_->put_ScanStrategy(MakeScanStrategyRectangular({.pitchY = pitch})), E_INVALIDARG);
    EXPECT_EQ(RenderedPoints(polygon_), before);

    // The apex moved down to y = 0.625 leaves lines of widths (0.625 - y) 1.5 = 0.75, 0.5625, 0.375, 0.1875
    // below it: 7 + 5 + 4 + 2 points and the apex, 19.
    ASSERT_EQ(polygon_->ModifyPoint(2, CreateCoordinate({0.5, 0.625})), S_OK);
    EXPECT_EQ(RenderedPoints(polygon_).size(), 22u);
}

TEST_F(PolygonTest, PassesAndUnknownOrientationInRenderAndLoopTime) {
    MakeTriangle(polygon_);
    const double onePass = LoopTime();
    polygon_ = CreateInstance<IPatternPolygon>(CLSID_PatternPolygon);
    MakeTriangle(polygon_, MultiPass_AllOrientations);
    EXPECT_DOUBLE_EQ(LoopTime(), 4 * onePass);
    // Vertical lines at x = 0.125 ... 0.875 cut the triangle in 1 (touching corner), 3, 5, 7 (through the
    // apex, ordinary there), 5, 3, 1 points: 25. Two horizontal passes of 28, two vertical of 25, each with
    // its three framing points.
    EXPECT_EQ(RenderedPoints(polygon_).size(), 2u * 28u + 2u * 25u + 4u * 3u);

    const RectangularStrategy odd{.pitchX = 0.125, .pitchY = 0.125, .orientation = ScanOrientation{2}};
    ASSERT_EQ(polygon_->put_ScanStrategy(MakeScanStrategyRectangular(odd)), S_OK);
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(polygon_->Render(&definition), E_UNEXPECTED);
    double time = 0.0;
    EXPECT_EQ(polygon_->GetEffectiveLoopTime(&time), E_UNEXPECTED);
    EXPECT_EQ(polygon_->GetLoopTime(&time), E_UNEXPECTED);
}

} // namespace
} // namespace Norvane::Lumis::Scanning
