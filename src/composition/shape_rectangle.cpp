/*
 * Keeps one rectangle under a field mutex for the COM accessors, containment, filter content and
 * copying; readers copy it under the lock and work on the copy unlocked.
 */
#include "composition/shape_rectangle.h"

#include "base/error_reporting.h"

namespace Norvane::Lumis::Scanning {

CShapeRectangle::CShapeRectangle() : ShapeImpl<IShapeRectangle>(CLSID_ShapeRectangle) {}

// Detach passes the new object's reference to the caller.
HRESULT CShapeRectangle::get_Rectangle(IRectangleFloat** value) {
    return Guarded(IID_IShapeRectangle, fieldMutex_, value,
                   [&] { *value = CreateRectangleFloat(rectangle_).Detach(); });
}

HRESULT CShapeRectangle::put_Rectangle(IRectangleFloat* value) {
    return Guarded(IID_IShapeRectangle, fieldMutex_, [&] { rectangle_ = ReadRelativeRectangle(value); });
}

bool CShapeRectangle::Contains(coordinate<double> point) {
    return RectangleContains(StoredRectangle(), point);
}

ShapeContent CShapeRectangle::Content() {
    const RectangleFloat r = StoredRectangle();
    return {r, r};
}

// Overwrites the target's rectangle; copying onto itself stores the same value again, since the
// lock is released before put_Rectangle takes it.
void CShapeRectangle::CopyShapeTo(IShape* target) {
    CComPtr<IShapeRectangle> rectangle =
        QueryShapeKind<IShapeRectangle>(target, "pIShape object is not a rectangle");
    CheckResult(rectangle->put_Rectangle(CreateRectangleFloat(StoredRectangle())));
}

RectangleFloat CShapeRectangle::StoredRectangle() {
    boost::lock_guard<ObjectMutex> lock(fieldMutex_);
    return rectangle_;
}

} // namespace Norvane::Lumis::Scanning
