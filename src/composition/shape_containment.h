// The containment tests of the exclusion shapes over plain values, in a header so that a filter pass can
// inline the test of the kind it filters by into its loop instead of calling through a function object.
#pragma once

#include "base/geometry_values.h"
#include "composition/polygon_containment.h"

#include <variant>
#include <vector>

namespace Norvane::Lumis::Scanning {

struct CircleShapeGeometry {
    coordinate<double> center;
    double innerRadius = 0.0;
    double outerRadius = 0.0;
};

struct PolygonOutline {
    std::vector<coordinate<double>> vertices;
};

// What one shape contains, in its own relative coordinates.
using ShapeGeometry = std::variant<CircleShapeGeometry, RectangleFloat, PolygonOutline>;

inline double SquaredDistanceFromCenter(const CircleShapeGeometry& circle, coordinate<double> point) {
    const double dx = point.x - circle.center.x;
    const double dy = point.y - circle.center.y;
    return dx * dx + dy * dy;
}

// Compares squared distances, both rims included.
inline bool AnnulusContains(const CircleShapeGeometry& circle, coordinate<double> point) {
    const double distanceSquared = SquaredDistanceFromCenter(circle, point);
    return circle.innerRadius * circle.innerRadius <= distanceSquared &&
           distanceSquared <= circle.outerRadius * circle.outerRadius;
}

// All four edges included.
inline bool RectangleContains(const RectangleFloat& r, coordinate<double> point) {
    return r.left <= point.x && point.x <= r.right && r.top <= point.y && point.y <= r.bottom;
}

inline bool ShapeContains(const CircleShapeGeometry& circle, coordinate<double> point) {
    return AnnulusContains(circle, point);
}
inline bool ShapeContains(const RectangleFloat& rectangle, coordinate<double> point) {
    return RectangleContains(rectangle, point);
}
inline bool ShapeContains(const PolygonOutline& polygon, coordinate<double> point) {
    return PolygonContains(polygon.vertices, point);
}
inline bool ShapeContains(const ShapeGeometry& geometry, coordinate<double> point) {
    return std::visit([point](const auto& shape) { return ShapeContains(shape, point); }, geometry);
}

} // namespace Norvane::Lumis::Scanning
