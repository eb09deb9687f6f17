// The fixture of the exclusion shape tests: creates, sets and reads shapes.
#pragma once

#include "common/pattern_test_support.h"
#include "composition/shape_circle.h"
#include "composition/shape_polygon.h"
#include "composition/shape_rectangle.h"

#include "base/geometry_io.h"

#include <vector>

namespace Norvane::Lumis::Scanning::shape_testing {

// A refused call: its HRESULT and the interface and message of its error information.
inline void ExpectFailure(HRESULT actual, HRESULT hr, REFIID iid, const std::u16string& message) {
    EXPECT_EQ(actual, hr);
    Norvane::testing::ExpectError(iid, message);
}

class ShapesTest : public Norvane::testing::LibraryTest {
  protected:
    // The C++ object behind a shape created by class identifier, for its containment test.
    template <class T, class I> static T& Object(const CComPtr<I>& shape) {
        return *static_cast<T*>(shape.Get());
    }

    static CComPtr<IShapeRectangle> NewRectangle(const RectangleFloat& r) {
        auto shape = CreateInstance<IShapeRectangle>(CLSID_ShapeRectangle);
        EXPECT_EQ(shape->put_Rectangle(CreateRectangleFloat(r)), S_OK);
        return shape;
    }
    static CComPtr<IShapeCircle> NewCircle(coordinate<double> center, double inner, double outer) {
        auto shape = CreateInstance<IShapeCircle>(CLSID_ShapeCircle);
        EXPECT_EQ(shape->put_Center(CreateCoordinate(center)), S_OK);
        EXPECT_EQ(shape->put_InnerRadius(inner), S_OK);
        EXPECT_EQ(shape->put_OuterRadius(outer), S_OK);
        return shape;
    }
    static CComPtr<IShapePolygon> NewPolygon(const std::vector<coordinate<double>>& vertices) {
        auto shape = CreateInstance<IShapePolygon>(CLSID_ShapePolygon);
        for (const auto& vertex : vertices)
            EXPECT_EQ(shape->AddPoint(CreateCoordinate(vertex)), S_OK);
        return shape;
    }
};

} // namespace Norvane::Lumis::Scanning::shape_testing
