/*
 * A circle shape whose center and radii are checked when put and kept in circle_ under
 * fieldMutex_, a lock separate from the base's frame lock. Contains, Content and CopyShapeTo each
 * take one locked copy through StoredGeometry and work on that copy with no lock held. This
 * matters most for CopyShapeTo, which calls another object's properties. Both radius setters share
 * PutRadius through a pointer to member.
 */
#include "composition/shape_circle.h"

#include "base/error_reporting.h"

namespace Norvane::Lumis::Scanning {

// The base keeps this class id and uses it in Clone to create a new circle.
CShapeCircle::CShapeCircle() : ShapeImpl<IShapeCircle>(CLSID_ShapeCircle) {}

HRESULT CShapeCircle::get_Center(ICoordinateFloat** value) {
    // Returns a new coordinate object built from the stored center.
    return Guarded(IID_IShapeCircle, fieldMutex_, value,
                   [&] { *value = CreateCoordinate(circle_.center).Detach(); });
}

// A null coordinate fails as reading any coordinate does (E_POINTER, "null ICoordinateFloat").
HRESULT CShapeCircle::put_Center(ICoordinateFloat* value) {
    return Guarded(IID_IShapeCircle, fieldMutex_, [&] {
        const coordinate<double> center = ReadCoordinate(value);
        // When the check fails, the stored center is kept.
        if (!IsRelativeCoordinate(center))
            throw std::invalid_argument("Origin values not correct");
        circle_.center = center;
    });
}

HRESULT CShapeCircle::get_InnerRadius(double* value) {
    return Guarded(IID_IShapeCircle, fieldMutex_, value, [&] { *value = circle_.innerRadius; });
}

HRESULT CShapeCircle::put_InnerRadius(double value) {
    return PutRadius(value, &CircleShapeGeometry::innerRadius, "Inner radius value is not correct");
}

HRESULT CShapeCircle::get_OuterRadius(double* value) {
    return Guarded(IID_IShapeCircle, fieldMutex_, value, [&] { *value = circle_.outerRadius; });
}

HRESULT CShapeCircle::put_OuterRadius(double value) {
    return PutRadius(value, &CircleShapeGeometry::outerRadius, "Outer radius value is not correct");
}

bool CShapeCircle::Contains(coordinate<double> point) {
    return AnnulusContains(StoredGeometry(), point);
}

// Nothing lies farther from the center than the outer radius along either axis.
ShapeContent CShapeCircle::Content() {
    const CircleShapeGeometry c = StoredGeometry();
    const double r = c.outerRadius;
    // Example: center (0.5, 0.5) with outer radius 0.2 gives bounds (0.3, 0.3, 0.7, 0.7).
    return {{c.center.x - r, c.center.y - r, c.center.x + r, c.center.y + r}, c};
}

void CShapeCircle::CopyShapeTo(IShape* target) {
    // By the time this runs, the base has already put the frame on target.
    CComPtr<IShapeCircle> circle = QueryShapeKind<IShapeCircle>(target, "pIShape object is not a circle");
    const CircleShapeGeometry geometry = StoredGeometry();
    // Written through the target's setters, so their checks apply. Center, inner radius and outer
    // radius go in that order, and a refused value stops the rest.
    CheckResult(circle->put_Center(CreateCoordinate(geometry.center)));
    CheckResult(circle->put_InnerRadius(geometry.innerRadius));
    CheckResult(circle->put_OuterRadius(geometry.outerRadius));
}

// Radii are relative lengths from 0 to 1; not-a-number is refused too.
HRESULT CShapeCircle::PutRadius(double value, double CircleShapeGeometry::*field, const char* failure) {
    return Guarded(IID_IShapeCircle, fieldMutex_, [&] {
        // Written as a negation so that NaN, which fails both comparisons, is refused. Example:
        // 1.0 passes and 1.0000001 throws.
        if (!(value >= 0.0 && value <= 1.0))
            throw std::invalid_argument(failure);
        circle_.*field = value;
    });
}

CircleShapeGeometry CShapeCircle::StoredGeometry() {
    // The lock is held only for the copy.
    boost::lock_guard<ObjectMutex> lock(fieldMutex_);
    return circle_;
}

} // namespace Norvane::Lumis::Scanning
