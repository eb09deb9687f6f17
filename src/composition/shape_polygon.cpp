#include "composition/shape_polygon.h"

#include "base/error_reporting.h"
#include "composition/polygon_containment.h"

#include <algorithm>

namespace Norvane::Lumis::Scanning {

CShapePolygon::CShapePolygon() : ShapeImpl<IShapePolygon>(CLSID_ShapePolygon) {}

HRESULT CShapePolygon::AddPoint(ICoordinateFloat* point) {
    return Guarded(IID_IShapePolygon, fieldMutex_,
                   [&] { vertices_.push_back(ReadRelativeCoordinate(point, "Point")); });
}

HRESULT CShapePolygon::ModifyPoint(std::int32_t index, ICoordinateFloat* point) {
    return Guarded(IID_IShapePolygon, fieldMutex_, [&] {
        const coordinate<double> vertex = ReadRelativeCoordinate(point, "Point");
        if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size())
            throw std::invalid_argument("Index out of range");
        vertices_[static_cast<std::size_t>(index)] = vertex;
    });
}

bool CShapePolygon::Contains(coordinate<double> point) {
    boost::lock_guard<ObjectMutex> lock(fieldMutex_);
    return PolygonContains(vertices_, point);
}

// The box of the vertices; an empty polygon has an empty box (left above right).
ShapeContent CShapePolygon::Content() {
    std::vector<coordinate<double>> vertices = StoredVertices();
    RectangleFloat box{1.0, 1.0, 0.0, 0.0};
    for (const coordinate<double>& v : vertices)
        box = {std::min(box.left, v.x), std::min(box.top, v.y), std::max(box.right, v.x),
               std::max(box.bottom, v.y)};
    return {box, PolygonOutline{std::move(vertices)}};
}

// Works from a copy of the vertices, so copying a polygon into itself doubles its outline instead of
// appending to the array being read.
void CShapePolygon::CopyShapeTo(IShape* target) {
    CComPtr<IShapePolygon> polygon = QueryShapeKind<IShapePolygon>(target, "pIShape object is not a polygon");
    for (const coordinate<double>& vertex : StoredVertices())
        CheckResult(polygon->AddPoint(CreateCoordinate(vertex)));
}

std::vector<coordinate<double>> CShapePolygon::StoredVertices() {
    boost::lock_guard<ObjectMutex> lock(fieldMutex_);
    return vertices_;
}

} // namespace Norvane::Lumis::Scanning
