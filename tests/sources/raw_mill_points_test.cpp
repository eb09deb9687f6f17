// The raw mill points pattern: the client's collection played as it is and shared with every rendering,
// its loop time, box and update spacing from the client's points, the refused collections and gate pulse,
// and an exclusion zone that cuts a copy, never the client's lists. Jobs write the points with "Points".
#include "sources_test_support.h"

#include "base/geometry_io.h"
#include "core/point_buffer_view.h"
#include "tools/job_file.h"
#include "tools/tool_error.h"

#include <beamweaver/composition.h>

#include <gtest/gtest.h>

#include <limits>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;
using Lumis::Scanning::Tool::ApplyJob;
using Lumis::Scanning::Tool::Json;
using Lumis::Scanning::Tool::ToolError;

CComPtr<IPatternRawMillPoints> FromJob(const std::string& job) {
    return QueryAs<IPatternRawMillPoints>(ApplyJob(Json::parse(job)).object.Get());
}

CComPtr<ISubPatternCollection> CollectionOf(IPatternRawMillPoints* pattern) {
    CComPtr<ISubPatternCollection> collection;
    CheckResult(pattern->get_Pattern(&collection));
    return collection;
}

CComPtr<IPatternPointList> ListOf(ISubPatternCollection* collection, std::int32_t index) {
    CComPtr<ISubPattern> entry;
    CheckResult(collection->Item(index, &entry));
    CComPtr<IPatternPointList> list;
    CheckResult(entry->get_PointList(&list));
    return list;
}

std::string ErrorOf(const std::string& job) {
    try {
        ApplyJob(Json::parse(job));
    } catch (const ToolError& error) {
        return error.what();
    }
    return "no error";
}

constexpr const char* kIssueJob =
    R"({"class": "PatternRawMillPoints", "Pattern": {"class": "SubPatternCollection",
    "DwellTimeResolution": 1e-7, "Add": [[{"class": "PatternPointList", "Points": [[100, 200, 5, 0],
    [300, 400, 7, 2]]}, 0, 10, 20, 3]]}})";

class RawMillPointsTest : public LibraryTest {};

TEST_F(RawMillPointsTest, AJobPlaysItsPointListAtTheOffsetsAsOftenAsTheSubPatternSays) {
    auto pattern = FromJob(kIssueJob);
    CComPtr<IScanDefinition> definition;
    ASSERT_EQ(pattern->Render(&definition), S_OK);
    CComPtr<ISubPatternCollection> collection;
    CheckResult(definition->get_SubPatternCollection(&collection));
    EXPECT_EQ(collection.Get(), CollectionOf(pattern).Get()); // the client's own collection
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    ASSERT_EQ(count, 1);
    CComPtr<ISubPattern> entry;
    CheckResult(collection->Item(0, &entry));
    std::uint16_t offsetX = 0, offsetY = 0;
    std::uint32_t repeats = 0;
    CheckResult(entry->get_OffsetX(&offsetX));
    CheckResult(entry->get_OffsetY(&offsetY));
    CheckResult(entry->get_RepeatCount(&repeats));
    EXPECT_EQ(offsetX, 10);
    EXPECT_EQ(offsetY, 20);
    EXPECT_EQ(repeats, 3u);
    EXPECT_EQ(ToString(PointsOf(definition)), "(100,200,5,0) (300,400,7,2)");

    // 3 x (5 + 7) ticks of 100 ns = 3.6 us over the 2 points of the collection: 1.8 us per point, so
    // trunc((1/60) / 1.8e-6) = 9259 points per update.
    double loopTime = 0.0, minDwell = 0.0, maxDwell = 0.0, resolution = 0.0;
    ASSERT_EQ(pattern->GetLoopTime(&loopTime), S_OK);
    ASSERT_EQ(pattern->GetMinDwellTime(&minDwell), S_OK);
    ASSERT_EQ(pattern->GetMaxDwellTime(&maxDwell), S_OK);
    ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 3.6e-6);
    EXPECT_DOUBLE_EQ(minDwell, 5e-7);
    EXPECT_DOUBLE_EQ(maxDwell, 7e-7);
    EXPECT_DOUBLE_EQ(resolution, 1e-7);
    std::uint32_t updatePoints = 0;
    CheckResult(definition->get_AcquisitionUpdatePoints(&updatePoints));
    EXPECT_EQ(updatePoints, 9259u);
    // Right and bottom lie one beyond the largest coordinate: 300 + 10 + 1, 400 + 20 + 1.
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{110, 220, 311, 421}));
}

TEST_F(RawMillPointsTest, ChangesToTheClientsPointsShowInRenderingsAlreadyHandedOut) {
    auto pattern = FromJob(kIssueJob);
    CComPtr<IScanDefinition> definition;
    ASSERT_EQ(pattern->Render(&definition), S_OK);
    auto list = ListOf(CollectionOf(pattern), 0);
    PointBufferView(list).Points()[0] = MakePoint(1000, 2000, 9, 1);
    EXPECT_EQ(ToString(PointsOf(definition)), "(1000,2000,9,1) (300,400,7,2)");
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{310, 420, 1011, 2021}));

    // A clone shares the collection too.
    CComPtr<IPattern> clone;
    ASSERT_EQ(QueryAs<ICloneablePattern>(pattern.Get())->Clone(&clone), S_OK);
    PointBufferView(list).Points()[1] = MakePoint(5, 6, 7, 0);
    EXPECT_EQ(ToString(RenderedPoints(clone)), "(1000,2000,9,1) (5,6,7,0)");
}

TEST_F(RawMillPointsTest, RefusedCollectionsKeepThePreviousOne) {
    auto pattern = FromJob(kIssueJob);
    auto kept = CollectionOf(pattern);
    // A new collection has no resolution yet: 0.
    auto fresh = CreateInstance<ISubPatternCollection>(CLSID_SubPatternCollection);
    EXPECT_EQ(pattern->put_Pattern(fresh), E_INVALIDARG);
    ExpectError(IID_IPatternRawMillPoints, u"Invalid DwellTimeBase");
    EXPECT_EQ(pattern->put_Pattern(nullptr), E_INVALIDARG);
    ExpectError(IID_IPatternRawMillPoints, u"SubPatternCollection object is null");
    EXPECT_EQ(CollectionOf(pattern).Get(), kept.Get());

    // The resolution is read when the collection is set, not later.
    CheckResult(kept->put_DwellTimeResolution(2e-7));
    double resolution = 0.0;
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
    CheckResult(pattern->put_AllowSubPatternNavigation(VARIANT_TRUE));
    CComPtr<IPattern> clone;
    ASSERT_EQ(QueryAs<ICloneablePattern>(pattern.Get())->Clone(&clone), S_OK);
    auto copy = QueryAs<IPatternRawMillPoints>(clone.Get());
    EXPECT_FALSE(CollectionOf(copy));
    VARIANT_BOOL navigation = VARIANT_FALSE;
    CheckResult(copy->get_AllowSubPatternNavigation(&navigation));
    EXPECT_EQ(navigation, VARIANT_TRUE);
}

TEST_F(RawMillPointsTest, TheGatePulseReadsFalseAndCannotBeSwitchedOn) {
    auto pattern = CreateInstance<IPatternRawMillPoints>(CLSID_PatternRawMillPoints);
    EXPECT_EQ(pattern->put_EnableGatePulse(VARIANT_FALSE), S_OK);
    EXPECT_EQ(pattern->put_EnableGatePulse(VARIANT_TRUE), E_NOTIMPL);
    VARIANT_BOOL enabled = VARIANT_TRUE;
    ASSERT_EQ(pattern->get_EnableGatePulse(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE);
}

TEST_F(RawMillPointsTest, TheSwitchesReachTheScanDefinitionAndUpdateSpacingHasNoDivisionByZero) {
    auto pattern = FromJob(R"({"class": "PatternRawMillPoints", "AllowSubPatternNavigation": true,
        "BlankBeamBetweenSubPatterns": true, "Pattern": {"class": "SubPatternCollection",
        "DwellTimeResolution": 1e-7, "Add": [[{"class": "PatternPointList", "Points": []}, 0, 0, 0, 1]]}})");
    CComPtr<IScanDefinition> definition;
    ASSERT_EQ(pattern->Render(&definition), S_OK);
    auto switches = QueryAs<IPatternScanDefinition>(definition.Get());
    VARIANT_BOOL navigation = VARIANT_FALSE, blank = VARIANT_FALSE;
    CheckResult(switches->get_AllowSubPatternNavigation(&navigation));
    CheckResult(switches->get_BlankBeamBetweenSubPatterns(&blank));
    EXPECT_EQ(navigation, VARIANT_TRUE);
    EXPECT_EQ(blank, VARIANT_TRUE);
    std::uint32_t updatePoints = 1;
    CheckResult(definition->get_AcquisitionUpdatePoints(&updatePoints));
    EXPECT_EQ(updatePoints, 0u); // no points: 0, not a division by zero

    // Points of 0 ticks play no time: 0; a mean of 1 tick at 1e-7 s against a huge interval saturates.
    auto zeroTicks = FromJob(R"({"class": "PatternRawMillPoints", "AcquisitionUpdateInterval": 1e300,
        "Pattern": {"class": "SubPatternCollection", "DwellTimeResolution": 1e-7,
        "Add": [[{"class": "PatternPointList", "Points": [[1, 1, 0, 0]]}, 0, 0, 0, 1]]}})");
    definition.Release();
    ASSERT_EQ(zeroTicks->Render(&definition), S_OK);
    CheckResult(definition->get_AcquisitionUpdatePoints(&updatePoints));
    EXPECT_EQ(updatePoints, 0u);
    auto list = ListOf(CollectionOf(zeroTicks), 0);
    PointBufferView(list).Points()[0] = MakePoint(1, 1, 1, 0);
    definition.Release();
    ASSERT_EQ(zeroTicks->Render(&definition), S_OK);
    CheckResult(definition->get_AcquisitionUpdatePoints(&updatePoints));
    EXPECT_EQ(updatePoints, std::numeric_limits<std::uint32_t>::max());
}

// The zone removes the point at x = 20010 (left half, x <= 32768) from the rendering, while the client's
// list keeps both points.
TEST_F(RawMillPointsTest, AnExclusionZoneCutsACopyAndLeavesTheClientsListWhole) {
    auto pattern = FromJob(R"({"class": "PatternRawMillPoints", "Pattern": {"class": "SubPatternCollection",
        "DwellTimeResolution": 1e-7, "Add": [[{"class": "PatternPointList", "Points": [[20000, 30000, 5, 1],
        [40000, 30000, 7, 1]]}, 0, 10, 20, 2]]}})");
    auto zone = ApplyJob(Json::parse(R"({"class": "ExclusionZone", "AddShape": [{"class": "ShapeRectangle",
        "Rectangle": [0.0, 0.0, 0.5, 1.0], "DACRangeX": [16384, 49152], "DACRangeY": [16384, 49152]}]})"));
    auto aware = QueryAs<IExclusionAwarePattern>(pattern.Get());
    ASSERT_EQ(aware->SetExclusionZone(QueryAs<IExclusionZone>(zone.object.Get())), S_OK);
    CComPtr<IScanDefinition> definition;
    ASSERT_EQ(pattern->Render(&definition), S_OK);
    CComPtr<ISubPatternCollection> rendered;
    CheckResult(definition->get_SubPatternCollection(&rendered));
    EXPECT_NE(rendered.Get(), CollectionOf(pattern).Get());
    EXPECT_EQ(ToString(PointsOf(definition)), "(40000,30000,7,1)");
    std::uint32_t repeats = 0;
    CComPtr<ISubPattern> entry;
    CheckResult(rendered->Item(0, &entry));
    CheckResult(entry->get_RepeatCount(&repeats));
    EXPECT_EQ(repeats, 2u);
    const auto clientPoints = PointBufferView(ListOf(CollectionOf(pattern), 0)).Points();
    EXPECT_EQ(ToString({clientPoints.begin(), clientPoints.end()}), "(20000,30000,5,1) (40000,30000,7,1)");
}

TEST_F(RawMillPointsTest, PointRecordsOfAJobAreCheckedBeforeTheListChanges) {
    EXPECT_EQ(ErrorOf(R"({"class": "PatternPointList", "Points": [[1, 2, 3, 4], [1, 2, 3]]})"),
              "Points[1]: expected [x, y, dwell, flags]: x, y and dwell 0 to 65535, flags 0 to 255");
    EXPECT_EQ(ErrorOf(R"({"class": "PatternPointList", "Points": [[65536, 0, 0, 0]]})"),
              "Points[0]: expected [x, y, dwell, flags]: x, y and dwell 0 to 65535, flags 0 to 255");
    EXPECT_EQ(ErrorOf(R"({"class": "PatternPointList", "Points": [[0, 0, 0, 256]]})"),
              "Points[0]: expected [x, y, dwell, flags]: x, y and dwell 0 to 65535, flags 0 to 255");
    EXPECT_EQ(ErrorOf(R"({"class": "PatternPointList", "Points": [[-1, 0, 0, 0]]})"),
              "Points[0]: expected [x, y, dwell, flags]: x, y and dwell 0 to 65535, flags 0 to 255");
    EXPECT_EQ(ErrorOf(R"({"class": "PatternPointList", "Points": {"x": 1}})"),
              "Points: expected an array of [x, y, dwell, flags] records");
    // Only a point list takes the key.
    EXPECT_EQ(ErrorOf(R"({"class": "PatternRawMillPoints", "Points": []})"),
              "Points: unknown property or method of IPatternRawMillPoints");

    auto list = QueryAs<IPatternPointList>(
        ApplyJob(Json::parse(R"({"class": "PatternPointList", "points": [[65535, 0, 65535, 255]]})"))
            .object.Get());
    const auto points = PointBufferView(list).Points();
    EXPECT_EQ(ToString({points.begin(), points.end()}), "(65535,0,65535,255)");
}

} // namespace
} // namespace Norvane::testing
