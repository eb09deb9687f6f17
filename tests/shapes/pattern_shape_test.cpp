// Behaviour the shape patterns share through their own classes: Accept dispatches to the visitor method
// of the pattern's kind, and an excludable pattern's kept shape follows the pattern's alignment ranges.
#include "shapes/pattern_circle.h"
#include "shapes/pattern_line.h"
#include "shapes/pattern_polygon.h"
#include "shapes/pattern_rectangle.h"

#include "module/geometry_io.h"

#include "common/pattern_test_support.h"

#include <beamweaver/spot.h>

#include <gtest/gtest.h>

#include <string>

namespace Norvane::Lumis::Scanning {
namespace {

using Norvane::testing::TakePublishedErrorInfo;

// Records the methods called and the shape pattern handed to one of the built kinds' methods; every visit
// answers S_FALSE so the test sees Accept pass the visitor's own result through.
class RecordingVisitor : public CComObjectRootBase, public IPatternShapeVisitor {
  public:
    using Interfaces = InterfaceMap<IPatternShapeVisitor>;

    HRESULT VisitPatternRectangle(IPatternRectangle* p) override { return Record("Rectangle", p); }
    HRESULT VisitPatternLine(IPatternLine* p) override { return Record("Line", p); }
    HRESULT VisitPatternSpot(IPatternSpot* p) override { return Record("Spot", p); }
    HRESULT VisitPatternCircle(IPatternCircle* p) override { return Record("Circle", p); }
    HRESULT VisitPatternPolygon(IPatternPolygon* p) override { return Record("Polygon", p); }
    HRESULT VisitPatternRegularCrossSection(IPatternRegularCrossSection*) override {
        return Record("RCS", nullptr);
    }
    HRESULT VisitPatternMultiPassCrossSection(IPatternMultiPassCrossSection*) override {
        return Record("MPCS", nullptr);
    }
    HRESULT VisitPatternStreamFile(IPatternStreamFile*) override { return Record("Stream", nullptr); }
    HRESULT VisitPatternBitmapFile(IPatternBitmapFile*) override { return Record("Bitmap", nullptr); }
    HRESULT VisitBeamweaverCollection(IBeamweaverCollection*) override {
        return Record("Collection", nullptr);
    }

    std::string calls;
    IUnknown* visited = nullptr;

  private:
    HRESULT Record(const char* method, IUnknown* pattern) {
        calls += calls.empty() ? method : std::string(" ") + method;
        visited = pattern;
        return S_FALSE;
    }
};

class PatternShapeTest : public Norvane::testing::LibraryTest {};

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

// The kept exclusion shape takes the DAC ranges of the alignments whenever the rendering properties change.
TEST_F(PatternShapeTest, ExclusionShapeFollowsTheAlignmentRanges) {
    for (const CLSID* clsid : {&CLSID_PatternRectangle, &CLSID_PatternCircle, &CLSID_PatternPolygon}) {
        auto pattern = CreateInstance<IPatternShape>(*clsid);
        CComPtr<IPatternRenderingProperties> properties;
        CComPtr<IPatternAlignments> alignments;
        ASSERT_EQ(pattern->get_RenderingProperties(&properties), S_OK);
        ASSERT_EQ(properties->get_PatternAlignmentsY(&alignments), S_OK);
        ASSERT_EQ(alignments->put_Range(CreateRange({1000, 60000})), S_OK);
        ASSERT_EQ(properties->put_PatternAlignmentsY(alignments), S_OK);
        ASSERT_EQ(pattern->put_RenderingProperties(properties), S_OK);
        CComPtr<IShape> shape;
        ASSERT_EQ(QueryAs<IExcludablePatternShape>(pattern.Get())->get_Shape(&shape), S_OK);
        CComPtr<IRangeInt> rangeX, rangeY;
        ASSERT_EQ(shape->get_DACRangeX(&rangeX), S_OK);
        ASSERT_EQ(shape->get_DACRangeY(&rangeY), S_OK);
        EXPECT_EQ(ReadRange(rangeX), (RangeInt{16384, 49152}));
        EXPECT_EQ(ReadRange(rangeY), (RangeInt{1000, 60000}));
    }
}

} // namespace
} // namespace Norvane::Lumis::Scanning
