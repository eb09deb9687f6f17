#include "composition/point_filter.h"
#include "composition/shape_test_support.h"
#include "core/point_buffer_view.h"
#include "platform/dispatch_impl.h"
#include "platform/object.h"

#include <beamweaver/exclusion.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace shape_testing;

const CLSID kKinds[] = {CLSID_ShapeRectangle, CLSID_ShapeCircle, CLSID_ShapePolygon};

// Null out-pointers a job cannot pass: each kind names the missing object against its own interface.
TEST_F(ShapesTest, NullResultPointersAreRefusedWithTheirMessages) {
    struct Case {
        std::function<HRESULT(IShape*)> call;
        REFIID iid;
        const char16_t* message;
    };
    const Case cases[] = {
        {[](IShape* s) { return s->get_DACRangeX(nullptr); }, IID_IShape, u"The output range object is null"},
        {[](IShape* s) { return s->get_DACRangeY(nullptr); }, IID_IShape, u"The output range object is null"},
        {[](IShape* s) { return s->Clone(nullptr); }, IID_IShape, u"ppIShape object is null"},
        {[](IShape* s) { return QueryAs<IPatternPointFilter>(s)->FilterList(nullptr); },
         IID_IPatternPointFilter, u"Null arguments supplied"},
    };
    for (const CLSID& kind : kKinds) {
        auto shape = CreateInstance<IShape>(kind);
        for (const Case& c : cases)
            ExpectFailure(c.call(shape), E_INVALIDARG, c.iid, c.message);
    }
}

// The triangle (0.1, 0.1), (0.5, 0.1), (0.1, 0.5) holds the points with x + y < 0.6, such as (0.15, 0.3);
// moving its last vertex to (0.5, 0.5) makes it the triangle with y < x, which holds (0.45, 0.3) instead.
TEST_F(ShapesTest, ModifyPointReplacesTheVertex) {
    auto shape = NewPolygon({{0.1, 0.1}, {0.5, 0.1}, {0.1, 0.5}});
    auto& polygon = Object<CShapePolygon>(shape);
    EXPECT_TRUE(polygon.Contains({0.15, 0.3}));
    EXPECT_EQ(shape->ModifyPoint(2, CreateCoordinate({0.5, 0.5})), S_OK);
    EXPECT_FALSE(polygon.Contains({0.15, 0.3}));
    EXPECT_TRUE(polygon.Contains({0.45, 0.3}));
}

// Rectangle from (0.25, 0.5) to (0.75, 0.625) and a ring at (0.5, 0.5) with radii 0.125 and 0.25: every
// edge and rim is exact in binary, and both hold their edges.
TEST_F(ShapesTest, RectangleAndRingContainTheirEdges) {
    const auto rectangleShape = NewRectangle({0.25, 0.5, 0.75, 0.625});
    const auto ringShape = NewCircle({0.5, 0.5}, 0.125, 0.25);
    const auto invertedShape = NewCircle({0.5, 0.5}, 0.2, 0.1); // inner radius above the outer
    auto& rectangle = Object<CShapeRectangle>(rectangleShape);
    auto& ring = Object<CShapeCircle>(ringShape);
    auto& inverted = Object<CShapeCircle>(invertedShape);
    struct Case {
        const char* name;
        std::function<bool(coordinate<double>)> contains;
        coordinate<double> point;
        bool inside;
    };
    const auto inRectangle = [&](coordinate<double> p) { return rectangle.Contains(p); };
    const auto inRing = [&](coordinate<double> p) { return ring.Contains(p); };
    const Case cases[] = {
        {"RectangleMiddle", inRectangle, {0.5, 0.5625}, true},
        {"RectangleTopLeftCorner", inRectangle, {0.25, 0.5}, true},
        {"RectangleBottomRightCorner", inRectangle, {0.75, 0.625}, true},
        {"JustRightOfRightEdge", inRectangle, {std::nextafter(0.75, 1.0), 0.55}, false},
        {"JustAboveTopEdge", inRectangle, {0.5, std::nextafter(0.5, 0.0)}, false},
        {"OnOuterRimRight", inRing, {0.75, 0.5}, true},
        {"OnOuterRimTop", inRing, {0.5, 0.25}, true},
        {"OnInnerRimLeft", inRing, {0.375, 0.5}, true},
        {"Center", inRing, {0.5, 0.5}, false},
        {"InHole", inRing, {0.55, 0.55}, false},
        {"JustOutsideOuterRim", inRing, {std::nextafter(0.75, 1.0), 0.5}, false},
        {"CornerOfBoundingBox", inRing, {0.7, 0.7}, false},
        {"InvertedRingAtMiddleRadius",
         [&](coordinate<double> p) { return inverted.Contains(p); },
         {0.65, 0.5},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.contains(c.point), c.inside) << c.name;
}

// The common part is copied first, so a target of another kind has taken the matrix and the ranges
// when the class part fails (the message names the source's kind); its own geometry stays as it was.
TEST_F(ShapesTest, CopyToAnotherKindFailsAfterCopyingMatrixAndRanges) {
    const TransformationMatrix shifted{1.0, 0.0, 0.125, 0.0, 1.0, -0.25};
    const char16_t* const notA[] = {u"pIShape object is not a rectangle", u"pIShape object is not a circle",
                                    u"pIShape object is not a polygon"};
    for (std::size_t source = 0; source < 3; ++source) {
        const std::size_t target = (source + 1) % 3;
        auto from = CreateInstance<IShape>(kKinds[source]);
        auto to = CreateInstance<IShape>(kKinds[target]);
        EXPECT_EQ(from->put_TransformationMatrix(CreateMatrix(shifted)), S_OK);
        EXPECT_EQ(from->put_DACRangeX(CreateRange({10, 20})), S_OK);
        EXPECT_EQ(from->put_DACRangeY(CreateRange({40, 30})), S_OK); // stored unchecked, even reversed
        ExpectFailure(from->CopyTo(to), E_INVALIDARG, IID_IShape, notA[source]);
        CComPtr<ITransformationMatrix2D> matrix;
        CComPtr<IRangeInt> x, y;
        ASSERT_EQ(to->get_TransformationMatrix(&matrix), S_OK);
        ASSERT_EQ(to->get_DACRangeX(&x), S_OK);
        ASSERT_EQ(to->get_DACRangeY(&y), S_OK);
        EXPECT_EQ(ReadMatrix(matrix), shifted);
        EXPECT_EQ(ReadRange(x), (RangeInt{10, 20}));
        EXPECT_EQ(ReadRange(y), (RangeInt{40, 30}));
    }
    auto rectangle = NewRectangle({0.25, 0.25, 0.5, 0.5});
    EXPECT_EQ(
        QueryAs<IShape>(NewCircle({0.5, 0.5}, 0.0, 0.25).Get())->CopyTo(QueryAs<IShape>(rectangle.Get())),
        E_INVALIDARG);
    Norvane::testing::TakePublishedErrorInfo();
    EXPECT_TRUE(Object<CShapeRectangle>(rectangle).Contains({0.3, 0.3})) << "the rectangle is as it was";
}

// Two disjoint triangles: after the copy the target's outline runs through both, so it contains the
// inside of each (the connecting edges are traversed there and back and cancel). Copied into itself, a
// triangle runs its outline twice: six vertices, still the same inside.
TEST_F(ShapesTest, PolygonCopyToAppendsToTheTargetsVertices) {
    auto target = NewPolygon({{0.1, 0.1}, {0.3, 0.1}, {0.1, 0.3}});
    auto source = NewPolygon({{0.6, 0.6}, {0.9, 0.6}, {0.6, 0.9}});
    ASSERT_EQ(QueryAs<IShape>(source.Get())->CopyTo(QueryAs<IShape>(target.Get())), S_OK);
    auto& copied = Object<CShapePolygon>(target);
    EXPECT_TRUE(copied.Contains({0.15, 0.15}));
    EXPECT_TRUE(copied.Contains({0.65, 0.65}));
    EXPECT_FALSE(copied.Contains({0.45, 0.2}));

    auto shape = QueryAs<IShape>(source.Get());
    ASSERT_EQ(shape->CopyTo(shape), S_OK);
    EXPECT_EQ(source->ModifyPoint(5, CreateCoordinate({0.6, 0.9})), S_OK) << "six vertices now";
    EXPECT_EQ(source->ModifyPoint(6, CreateCoordinate({0.6, 0.9})), E_INVALIDARG);
    Norvane::testing::TakePublishedErrorInfo();
    EXPECT_TRUE(Object<CShapePolygon>(source).Contains({0.65, 0.65}));
    EXPECT_FALSE(Object<CShapePolygon>(source).Contains({0.85, 0.85}));
}

// A shape's filter skips the containment test for points outside its bounds; the points it drops must be
// exactly those the test alone drops. Grids of 676 x 676 points (every 97 DAC steps) through shapes
// turned 30 degrees and scaled, long enough for the tabled pass.
TEST_F(ShapesTest, FilteringByBoundsDropsExactlyWhatTheContainmentTestDrops) {
    const double c = std::cos(0.5235987755982988);
    const double s = std::sin(0.5235987755982988);
    const TransformationMatrix turned{0.9 * c, -0.9 * s, 0.3, 1.1 * s, 1.1 * c, -0.2};
    std::vector<PatternPoint> grid;
    for (std::uint32_t y = 0; y <= 65535; y += 97)
        for (std::uint32_t x = 0; x <= 65535; x += 97)
            grid.push_back(MakePoint(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 7,
                                     PointFlag_Acquire));
    const auto circle = NewCircle({0.4, 0.5}, 0.1, 0.3);
    const auto rectangle = NewRectangle({0.2, 0.1, 0.6, 0.5});
    const auto polygon = NewPolygon({{0.1, 0.1}, {0.7, 0.2}, {0.4, 0.8}, {0.35, 0.3}});
    const struct {
        const char* name;
        CComPtr<IShape> shape;
        std::function<bool(coordinate<double>)> contains;
    } cases[] = {
        {"annulus", QueryAs<IShape>(circle.Get()),
         [&](coordinate<double> p) { return Object<CShapeCircle>(circle).Contains(p); }},
        {"rectangle", QueryAs<IShape>(rectangle.Get()),
         [&](coordinate<double> p) { return Object<CShapeRectangle>(rectangle).Contains(p); }},
        {"concave polygon", QueryAs<IShape>(polygon.Get()),
         [&](coordinate<double> p) { return Object<CShapePolygon>(polygon).Contains(p); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.shape->put_TransformationMatrix(CreateMatrix(turned)), S_OK);
        ASSERT_EQ(k.shape->put_DACRangeX(CreateRange({0, 65535})), S_OK);
        ASSERT_EQ(k.shape->put_DACRangeY(CreateRange({0, 65535})), S_OK);
        auto list = CreateInstance<IPatternPointList>(CLSID_PatternPointList);
        ASSERT_EQ(list->SetCount(static_cast<std::uint32_t>(grid.size())), S_OK);
        std::ranges::copy(grid, PointBufferView(list).Points().begin());
        ASSERT_EQ(QueryAs<IPatternPointFilter>(k.shape.Get())->FilterList(list), S_OK);
        std::vector<PatternPoint> tested = grid;
        tested.resize(FilterPoints(tested, 0, 0, ShapeView{.matrix = turned, .contains = &k.contains}));
        const auto filtered = PointBufferView(list).Points();
        EXPECT_LT(tested.size(), grid.size());
        EXPECT_TRUE(std::ranges::equal(filtered, tested));
    }
}

// ---- the exclusion zone, over shapes that log their calls ----

using CallLog = std::vector<std::string>;

// A shape that only has a name: it is no point filter. Clone makes a shape named "<name>'".
class CNamedShape : public CComObjectRootBase, public IDispatchImpl<IShape> {
  public:
    using Interfaces = InterfaceMap<IShape>;

    CNamedShape(std::string name, std::shared_ptr<CallLog> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    HRESULT get_TransformationMatrix(ITransformationMatrix2D**) override { return E_NOTIMPL; }
    HRESULT put_TransformationMatrix(ITransformationMatrix2D*) override { return E_NOTIMPL; }
    HRESULT get_DACRangeX(IRangeInt**) override { return E_NOTIMPL; }
    HRESULT put_DACRangeX(IRangeInt*) override { return E_NOTIMPL; }
    HRESULT get_DACRangeY(IRangeInt**) override { return E_NOTIMPL; }
    HRESULT put_DACRangeY(IRangeInt*) override { return E_NOTIMPL; }
    HRESULT Clone(IShape** clone) override {
        *clone = CComObjectEx<CNamedShape>::CreateInstance<IShape>(name_ + "'", log_).Detach();
        return S_OK;
    }
    HRESULT CopyTo(IShape*) override { return E_NOTIMPL; }

  protected:
    std::string name_;
    std::shared_ptr<CallLog> log_;
};

// A point filter that records each call in the log ("A" or "A@3,4" with offsets) and answers result;
// a failure comes with the description "shape failed".
class CLoggingShape : public CNamedShape, public IPatternPointFilter {
  public:
    using Interfaces = InterfaceMap<IShape, IPatternPointFilter>;

    CLoggingShape(std::string name, std::shared_ptr<CallLog> log, HRESULT result = S_OK)
        : CNamedShape(std::move(name), std::move(log)), result_(result) {}

    HRESULT Clone(IShape** clone) override {
        *clone = CComObjectEx<CLoggingShape>::CreateInstance<IShape>(name_ + "'", log_, result_).Detach();
        return S_OK;
    }
    HRESULT FilterList(IPatternPointList*) override { return Record(name_); }
    HRESULT FilterListWithOffset(IPatternPointList*, std::uint16_t offsetX, std::uint16_t offsetY) override {
        return Record(name_ + "@" + std::to_string(offsetX) + "," + std::to_string(offsetY));
    }

  private:
    HRESULT Record(const std::string& call) {
        log_->push_back(call);
        if (FAILED(result_))
            Norvane::testing::SetThreadErrorDescription(u"shape failed");
        return result_;
    }

    HRESULT result_;
};

class ExclusionZoneTest : public ShapesTest {
  protected:
    void SetUp() override {
        ShapesTest::SetUp();
        zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    }

    CComPtr<IShape> Filtering(const std::string& name, HRESULT result = S_OK) {
        return CComObjectEx<CLoggingShape>::CreateInstance<IShape>(name, log, result);
    }
    CComPtr<IShape> NotFiltering(const std::string& name) {
        return CComObjectEx<CNamedShape>::CreateInstance<IShape>(name, log);
    }

    // The shapes of a zone, in order, as the calls of one filter pass record them.
    CallLog FilterCalls(IExclusionZone* of) {
        log->clear();
        EXPECT_EQ(QueryAs<IPatternPointFilter>(of)->FilterList(nullptr), S_OK);
        return *log;
    }

    bool Contains(IShape* shape) {
        VARIANT_BOOL contained = VARIANT_FALSE;
        EXPECT_EQ(zone->ContainsShape(shape, &contained), S_OK);
        return contained == VARIANT_TRUE;
    }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    CComPtr<IExclusionZone> zone;
};

// Shapes filter in insertion order with the offsets passed on, non-filters are skipped, and a failing
// shape stops the loop with its own result and error information.
TEST_F(ExclusionZoneTest, ShapesFilterInInsertionOrderUntilOneFails) {
    ASSERT_EQ(zone->AddShape(Filtering("A")), S_OK);
    ASSERT_EQ(zone->AddShape(NotFiltering("P")), S_OK);
    ASSERT_EQ(zone->AddShape(Filtering("B")), S_OK);
    EXPECT_EQ(FilterCalls(zone), (CallLog{"A", "B"}));
    log->clear();
    const auto filter = QueryAs<IPatternPointFilter>(zone.Get());
    EXPECT_EQ(filter->FilterListWithOffset(nullptr, 3, 65535), S_OK);
    EXPECT_EQ(*log, (CallLog{"A@3,65535", "B@3,65535"}));

    constexpr HRESULT kShapeFailure = static_cast<HRESULT>(0x80041234);
    const auto failing = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    for (const auto& shape : {Filtering("A"), Filtering("F", kShapeFailure), Filtering("B")})
        failing->AddShape(shape);
    log->clear();
    EXPECT_EQ(QueryAs<IPatternPointFilter>(failing.Get())->FilterListWithOffset(nullptr, 0, 0),
              kShapeFailure);
    EXPECT_EQ(*log, (CallLog{"A@0,0", "F@0,0"}));
    Norvane::testing::ExpectError(IID_IPatternPointFilter, u"shape failed");
}

TEST_F(ExclusionZoneTest, RemoveShapeRemovesOnlyTheFirstEntryAndCopyToItselfAppendsClones) {
    const auto a = Filtering("A");
    zone->AddShape(a);
    zone->AddShape(Filtering("B"));
    zone->AddShape(a);
    CComPtr<IShape> clone;
    ASSERT_EQ(a->Clone(&clone), S_OK);
    EXPECT_FALSE(Contains(clone)) << "shapes are compared by reference";
    ASSERT_EQ(zone->RemoveShape(a), S_OK);
    EXPECT_EQ(FilterCalls(zone), (CallLog{"B", "A"}));
    EXPECT_TRUE(Contains(a));
    ASSERT_EQ(zone->RemoveShape(a), S_OK);
    EXPECT_FALSE(Contains(a));
    EXPECT_EQ(zone->RemoveShape(a), S_OK); // not held: nothing happens
    EXPECT_EQ(FilterCalls(zone), (CallLog{"B"}));

    // Copied into itself, the zone appends clones of the shapes it held before.
    zone->AddShape(Filtering("C"));
    ASSERT_EQ(zone->CopyTo(zone), S_OK);
    EXPECT_EQ(FilterCalls(zone), (CallLog{"B", "C", "B'", "C'"}));
}

} // namespace
} // namespace Norvane::Lumis::Scanning
