// Behaviour the shape patterns share through their own classes: Accept dispatches to the visitor method
// of the pattern's kind; an excludable pattern's kept shape follows its alignment ranges and its mark.
#include "shapes/pattern_circle.h"
#include "shapes/pattern_line.h"
#include "shapes/pattern_polygon.h"
#include "shapes/pattern_rectangle.h"

#include "base/geometry_io.h"

#include "common/job_object.h"
#include "common/pattern_test_support.h"

#include <beamweaver/spot.h>

#include <gtest/gtest.h>

#include <string>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace Norvane::testing;

// Records the shape kinds visited and the pattern handed over; every visit answers S_FALSE so the test
// sees Accept pass the visitor's own result through. The other kinds fail.
class RecordingVisitor : public CComObjectRootBase, public IPatternShapeVisitor {
  public:
    using Interfaces = InterfaceMap<IPatternShapeVisitor>;

    HRESULT VisitPatternRectangle(IPatternRectangle* p) override { return Record("Rectangle", p); }
    HRESULT VisitPatternLine(IPatternLine* p) override { return Record("Line", p); }
    HRESULT VisitPatternSpot(IPatternSpot* p) override { return Record("Spot", p); }
    HRESULT VisitPatternCircle(IPatternCircle* p) override { return Record("Circle", p); }
    HRESULT VisitPatternPolygon(IPatternPolygon* p) override { return Record("Polygon", p); }
    HRESULT VisitPatternRegularCrossSection(IPatternRegularCrossSection*) override { return E_FAIL; }
    HRESULT VisitPatternMultiPassCrossSection(IPatternMultiPassCrossSection*) override { return E_FAIL; }
    HRESULT VisitPatternStreamFile(IPatternStreamFile*) override { return E_FAIL; }
    HRESULT VisitPatternBitmapFile(IPatternBitmapFile*) override { return E_FAIL; }
    HRESULT VisitBeamweaverCollection(IBeamweaverCollection*) override { return E_FAIL; }

    std::string calls;
    IUnknown* visited = nullptr;

  private:
    HRESULT Record(const char* kind, IUnknown* pattern) {
        calls += kind;
        visited = pattern;
        return S_FALSE;
    }
};

using PatternShapeTest = LibraryTest;

TEST_F(PatternShapeTest, AcceptCallsTheVisitorMethodOfItsKindAndRefusesANullVisitor) {
    const std::pair<const char*, const CLSID*> cases[] = {{"Line", &CLSID_PatternLine},
                                                          {"Rectangle", &CLSID_PatternRectangle},
                                                          {"Circle", &CLSID_PatternCircle},
                                                          {"Polygon", &CLSID_PatternPolygon},
                                                          {"Spot", &CLSID_PatternSpot}};
    for (const auto& [kind, clsid] : cases) {
        SCOPED_TRACE(kind);
        auto shape = CreateInstance<IPatternShape>(*clsid);
        auto visitor = CComObjectEx<RecordingVisitor>::CreateInstance<IPatternShapeVisitor>();
        auto* recorder = static_cast<RecordingVisitor*>(visitor.Get());
        EXPECT_EQ(shape->Accept(visitor), S_FALSE);
        EXPECT_EQ(recorder->calls, kind);
        EXPECT_EQ(QueryAs<IUnknown>(recorder->visited).Get(), QueryAs<IUnknown>(shape.Get()).Get());
        EXPECT_EQ(shape->Accept(nullptr), E_POINTER);
        EXPECT_FALSE(TakePublishedErrorInfo().has_value()); // a plain refusal: no message
    }
}

// The kept exclusion shape takes the DAC ranges of the alignments from the start (a shape alone spans the
// whole 0..65535) and whenever the rendering properties change.
TEST_F(PatternShapeTest, ExclusionShapeFollowsTheAlignmentRanges) {
    const std::pair<const char*, RangeInt> jobs[] = {
        {"{}", {16384, 49152}},
        {R"({"RenderingProperties": {"PatternAlignmentsY": {"Range": [1000, 60000]}}})", {1000, 60000}}};
    for (const char* className : {"PatternRectangle", "PatternCircle", "PatternPolygon"})
        for (const auto& [job, expectedY] : jobs) {
            SCOPED_TRACE(std::string(className) + " " + job);
            const auto pattern = FromJob<IExcludablePatternShape>(className, job);
            CComPtr<IShape> shape;
            ASSERT_EQ(pattern->get_Shape(&shape), S_OK);
            CComPtr<IRangeInt> rangeX, rangeY;
            ASSERT_EQ(shape->get_DACRangeX(&rangeX), S_OK);
            ASSERT_EQ(shape->get_DACRangeY(&rangeY), S_OK);
            EXPECT_EQ(ReadRange(rangeX), (RangeInt{16384, 49152}));
            EXPECT_EQ(ReadRange(rangeY), expectedY);
        }
}

// Marking adds the kept shape to the zone once, however often marked; unmarking, clearing and setting the
// zone follow the mark. A marked pattern blanks every point but the asymmetry point; a clone is unmarked.
TEST_F(PatternShapeTest, ExclusionMarkRegistersTheShapeAndBlanksThePoints) {
    auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    auto excludable = QueryAs<IExcludablePatternShape>(rectangle.Get());
    auto aware = QueryAs<IExclusionAwarePattern>(rectangle.Get());
    CComPtr<IShape> shape;
    ASSERT_EQ(excludable->get_Shape(&shape), S_OK);
    CComPtr<IExclusionZone> zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    const auto contains = [&] {
        VARIANT_BOOL contained = VARIANT_FALSE;
        EXPECT_EQ(zone->ContainsShape(shape, &contained), S_OK);
        return contained != VARIANT_FALSE;
    };
    const auto mark = [&](bool on) {
        CheckResult(excludable->put_IsExclusion(on ? VARIANT_TRUE : VARIANT_FALSE));
    };
    ASSERT_EQ(aware->SetExclusionZone(zone), S_OK);
    EXPECT_FALSE(contains()); // not an exclusion
    mark(true);
    mark(true);
    ASSERT_EQ(zone->RemoveShape(shape), S_OK);
    EXPECT_FALSE(contains()); // added once
    mark(true);
    EXPECT_TRUE(contains());
    mark(false);
    EXPECT_FALSE(contains());
    mark(true);
    ASSERT_EQ(aware->ClearExclusionZone(), S_OK);
    EXPECT_FALSE(contains());
    ASSERT_EQ(aware->SetExclusionZone(zone), S_OK); // set on a marked pattern: added
    EXPECT_TRUE(contains());
    ASSERT_EQ(aware->ClearExclusionZone(), S_OK);

    // The triangle's apex touches its top line and is blanked like every other point.
    const auto polygon = FromJob<IPattern>("PatternPolygon", R"({"IsExclusion": true,
        "AddPoint": [[0.125, 0.125], [0.875, 0.125], [0.5, 0.875]],
        "ScanStrategy": {"PitchX": 0.125, "PitchY": 0.125}})");
    const std::pair<IPattern*, std::size_t> marked[] = {{rectangle.Get(), 124}, {polygon.Get(), 31}};
    for (const auto& [pattern, size] : marked) {
        const auto points = RenderedPoints(pattern);
        ASSERT_EQ(points.size(), size);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].flags, i == 1 ? 0 : PointFlag_Blank) << i;
        CComPtr<IPattern> clone;
        ASSERT_EQ(QueryAs<ICloneablePattern>(pattern)->Clone(&clone), S_OK);
        VARIANT_BOOL exclusion = VARIANT_TRUE;
        QueryAs<IExcludablePatternShape>(clone.Get())->get_IsExclusion(&exclusion);
        EXPECT_EQ(exclusion, VARIANT_FALSE);
    }
}

// The kept shape follows a moved vertex: a rectangle rendered through a zone that holds the triangle keeps
// more of its points once the apex comes down from 0.875 to 0.3.
TEST_F(PatternShapeTest, ExclusionShapeFollowsAMovedVertex) {
    const auto polygon = FromJob<IPatternPolygon>(
        "PatternPolygon",
        R"({"AddPoint": [[0.125, 0.125], [0.875, 0.125], [0.5, 0.875]], "IsExclusion": true})");
    const auto zone = FromJob<IExclusionZone>("ExclusionZone");
    CheckResult(QueryAs<IExclusionAwarePattern>(polygon.Get())->SetExclusionZone(zone));
    const auto rectangle = FromJob<IPattern>("PatternRectangle");
    CheckResult(QueryAs<IExclusionAwarePattern>(rectangle.Get())->SetExclusionZone(zone));
    const std::size_t covered = RenderedPoints(rectangle).size();
    CheckResult(polygon->ModifyPoint(2, CreateCoordinate({0.5, 0.3})));
    EXPECT_GT(RenderedPoints(rectangle).size(), covered);
}

// 1e300 s of post-blanking needs more points than a list holds: the refused rendering names that time,
// not the pitch, whether the shape finds it while validating or while sizing its list.
TEST_F(PatternShapeTest, ABlankingTimeBeyondAnyListIsNamedWhenTheRenderingIsRefused) {
    for (const char* className : {"PatternLine", "PatternRectangle", "PatternCircle", "PatternPolygon"}) {
        auto pattern =
            FromJob<IPattern>(className, R"({"RenderingProperties": {"PostBlankingTime": 1e300}})");
        if (auto polygon = QueryAs<IPatternPolygon>(pattern.Get()))
            ApplyJob(polygon, R"({"AddPoint": [[0.1, 0.1], [0.9, 0.1], [0.5, 0.9]]})");
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(pattern->Render(&definition), E_INVALIDARG);
        EXPECT_EQ(TakePublishedErrorInfo().value().description, u"PostBlankingTime out of range. ");
    }
}

} // namespace
} // namespace Norvane::Lumis::Scanning
