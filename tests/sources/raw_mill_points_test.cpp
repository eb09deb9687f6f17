// The raw mill points pattern: the client's collection played as it is and shared with every rendering,
// its loop time, box and update spacing from the client's points, the resolution taken when the
// collection is set, and an exclusion zone that cuts a copy, never the client's lists. Jobs write the
// points with "Points".
#include "sources_test_support.h"

#include "core/point_buffer_view.h"
#include "tools/job_file.h"

#include <beamweaver/composition.h>

#include <gtest/gtest.h>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;
using Lumis::Scanning::Tool::ApplyJob;
using Lumis::Scanning::Tool::Json;

// A raw mill points pattern of one sub pattern: the points, played `repeats` times at offsets (10, 20).
CComPtr<IPatternRawMillPoints> FromPoints(const std::string& points, int repeats = 3,
                                          const std::string& more = "") {
    return QueryAs<IPatternRawMillPoints>(
        ApplyJob(Json::parse(R"({"class": "PatternRawMillPoints", )" + more +
                             R"("Pattern": {"class": "SubPatternCollection", "DwellTimeResolution": 1e-7,
                                 "Add": [[{"class": "PatternPointList", "Points": )" +
                             points + "}, 0, 10, 20, " + std::to_string(repeats) + "]]}}"))
            .object.Get());
}

CComPtr<ISubPatternCollection> CollectionOf(IPatternRawMillPoints* pattern) {
    CComPtr<ISubPatternCollection> collection;
    CheckResult(pattern->get_Pattern(&collection));
    return collection;
}

std::span<PatternPoint> ClientPoints(IPatternRawMillPoints* pattern) {
    CComPtr<ISubPattern> entry;
    CheckResult(CollectionOf(pattern)->Item(0, &entry));
    CComPtr<IPatternPointList> list;
    CheckResult(entry->get_PointList(&list));
    return PointBufferView(list).Points();
}

class RawMillPointsTest : public LibraryTest {};

constexpr const char* kTwoPoints = "[[100, 200, 5, 0], [300, 400, 7, 2]]";

TEST_F(RawMillPointsTest, PlaysTheClientsCollectionItselfAndMeasuresItsPoints) {
    auto pattern = FromPoints(kTwoPoints);
    const Rendering rendering = Render(pattern);
    CComPtr<ISubPatternCollection> rendered;
    CheckResult(rendering.definition->get_SubPatternCollection(&rendered));
    EXPECT_EQ(rendered.Get(), CollectionOf(pattern).Get());
    ASSERT_EQ(rendering.subPatterns.size(), 1u);
    const RenderedSubPattern& sub = rendering.subPatterns[0];
    EXPECT_EQ(std::tuple(sub.offsetX, sub.offsetY, sub.repeats), std::tuple(10, 20, 3u));
    EXPECT_EQ(ToString(sub.points), "(100,200,5,0) (300,400,7,2)");
    // 3 x (5 + 7) ticks of 100 ns = 3.6 us over the 2 points of the collection: 1.8 us per point, so
    // trunc((1/60) / 1.8e-6) = 9259 points per update.
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 9259u);
    double loopTime = 0.0, minDwell = 0.0, maxDwell = 0.0, resolution = 0.0;
    ASSERT_EQ(pattern->GetLoopTime(&loopTime), S_OK);
    ASSERT_EQ(pattern->GetMinDwellTime(&minDwell), S_OK);
    ASSERT_EQ(pattern->GetMaxDwellTime(&maxDwell), S_OK);
    ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 3.6e-6);
    EXPECT_DOUBLE_EQ(minDwell, 5e-7);
    EXPECT_DOUBLE_EQ(maxDwell, 7e-7);
    EXPECT_DOUBLE_EQ(resolution, 1e-7);
    // Right and bottom lie one beyond the largest coordinate: 300 + 10 + 1, 400 + 20 + 1.
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{110, 220, 311, 421}));

    // Changes to the client's points show in renderings handed out before, in the box and in a clone.
    const auto points = ClientPoints(pattern);
    points[0] = MakePoint(1000, 2000, 9, 1);
    EXPECT_EQ(ToString(PointsOf(rendering.definition)), "(1000,2000,9,1) (300,400,7,2)");
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{310, 420, 1011, 2021}));
    CComPtr<IPattern> clone;
    ASSERT_EQ(QueryAs<ICloneablePattern>(pattern.Get())->Clone(&clone), S_OK);
    points[1] = MakePoint(5, 6, 7, 0);
    EXPECT_EQ(ToString(RenderedPoints(clone)), "(1000,2000,9,1) (5,6,7,0)");

    // The resolution is read when the collection is set, not later.
    CheckResult(CollectionOf(pattern)->put_DwellTimeResolution(2e-7));
    ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(resolution, 1e-7);
}

TEST_F(RawMillPointsTest, WithoutACollectionNothingIsMeasuredAndCopiesStayWithoutOne) {
    auto pattern = CreateInstance<IPatternRawMillPoints>(CLSID_PatternRawMillPoints);
    double value = 0.0;
    EXPECT_EQ(pattern->GetMinDwellTime(&value), E_INVALIDARG);
    ExpectError(IID_IPatternRawMillPoints, u"SubPatternCollection object is null");
    CComPtr<IRectangleInt> box;
    EXPECT_EQ(pattern->GetDacBoundingBox(&box), E_INVALIDARG);
    CComPtr<IPattern> clone;
    ASSERT_EQ(QueryAs<ICloneablePattern>(pattern.Get())->Clone(&clone), S_OK);
    EXPECT_FALSE(CollectionOf(QueryAs<IPatternRawMillPoints>(clone.Get())));
}

// The switches reach the scan definition. Update spacing: no points or points of 0 ticks play no time,
// 0 (not a division by zero).
TEST_F(RawMillPointsTest, TheSwitchesReachTheScanDefinitionAndUpdateSpacingHasNoDivisionByZero) {
    const Rendering empty = Render(
        FromPoints("[]", 1, R"("AllowSubPatternNavigation": true, "BlankBeamBetweenSubPatterns": true, )"));
    auto switches = QueryAs<IPatternScanDefinition>(empty.definition.Get());
    VARIANT_BOOL navigation = VARIANT_FALSE, blank = VARIANT_FALSE;
    CheckResult(switches->get_AllowSubPatternNavigation(&navigation));
    CheckResult(switches->get_BlankBeamBetweenSubPatterns(&blank));
    EXPECT_EQ(std::pair(navigation, blank),
              std::pair(VARIANT_BOOL{VARIANT_TRUE}, VARIANT_BOOL{VARIANT_TRUE}));
    EXPECT_EQ(empty.acquisitionUpdatePoints, 0u);

    auto zeroTicks = FromPoints("[[1, 1, 0, 0]]", 1, R"("AcquisitionUpdateInterval": 1e300, )");
    EXPECT_EQ(Render(zeroTicks).acquisitionUpdatePoints, 0u);
}

// The zone (the left half, x <= 32768) removes the point at x = 20010 from a rendering of a copy that
// keeps the repeat count, while the client's list keeps both points.
TEST_F(RawMillPointsTest, AnExclusionZoneCutsACopyAndLeavesTheClientsListWhole) {
    auto pattern = FromPoints("[[20000, 30000, 5, 1], [40000, 30000, 7, 1]]", 2);
    auto zone = ApplyJob(Json::parse(R"({"class": "ExclusionZone", "AddShape": [{"class": "ShapeRectangle",
        "Rectangle": [0.0, 0.0, 0.5, 1.0], "DACRangeX": [16384, 49152], "DACRangeY": [16384, 49152]}]})"));
    auto aware = QueryAs<IExclusionAwarePattern>(pattern.Get());
    ASSERT_EQ(aware->SetExclusionZone(QueryAs<IExclusionZone>(zone.object.Get())), S_OK);
    const Rendering rendering = Render(pattern);
    CComPtr<ISubPatternCollection> rendered;
    CheckResult(rendering.definition->get_SubPatternCollection(&rendered));
    EXPECT_NE(rendered.Get(), CollectionOf(pattern).Get());
    ASSERT_EQ(rendering.subPatterns.size(), 1u);
    EXPECT_EQ(ToString(rendering.subPatterns[0].points), "(40000,30000,7,1)");
    EXPECT_EQ(rendering.subPatterns[0].repeats, 2u);
    const auto client = ClientPoints(pattern);
    EXPECT_EQ(ToString({client.begin(), client.end()}), "(20000,30000,5,1) (40000,30000,7,1)");
}

} // namespace
} // namespace Norvane::testing
