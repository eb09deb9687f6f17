/*
 * Implements the exclusion zone's shape list and its point filtering. Every public member goes
 * through Guarded with the zone's recursive lock, so a member may call another member, as
 * AddShapeFromPatternShape does with AddShape. Filtering first tries FilterByAllShapesAtOnce. Only
 * when that declines does it apply each shape's own IPatternPointFilter in insertion order. Throws
 * inside a body, including CheckResult failures from callee shapes, become the method's HRESULT
 * with error information for the interface given to Guarded.
 */
#include "composition/exclusion_zone.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "composition/shape_index.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

void RequireShape(IShape* shape) {
    if (shape == nullptr)
        throw std::invalid_argument("Shape object is null");
}

} // namespace

HRESULT CExclusionZone::AddShape(IShape* shape) {
    return Guarded(IID_IExclusionZone, mutex_, [&] {
        RequireShape(shape);
        // No duplicate check: adding one shape twice holds it twice, and each entry keeps its own
        // reference.
        shapes_.emplace_back(shape);
    });
}

HRESULT CExclusionZone::RemoveShape(IShape* shape) {
    return Guarded(IID_IExclusionZone, mutex_, [&] {
        RequireShape(shape);
        // Matching is by raw pointer identity, and only the first matching entry is removed. A
        // shape that is not held is no error.
        const auto found =
            std::ranges::find(shapes_, shape, [](const CComPtr<IShape>& held) { return held.Get(); });
        if (found != shapes_.end())
            shapes_.erase(found);
    });
}

HRESULT CExclusionZone::ContainsShape(IShape* shape, VARIANT_BOOL* contained) {
    return Guarded(IID_IExclusionZone, mutex_, contained, [&] {
        RequireShape(shape);
        // The same pointer identity as RemoveShape, so a different interface pointer to the same
        // object does not count as contained.
        const bool held =
            std::ranges::any_of(shapes_, [&](const CComPtr<IShape>& entry) { return entry.Get() == shape; });
        *contained = held ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT CExclusionZone::AddShapeFromPatternShape(IExcludablePatternShape* patternShape) {
    return Guarded(IID_IExclusionZone, mutex_, [&] {
        if (patternShape == nullptr)
            throw std::invalid_argument("PatternShape object is null");
        CComPtr<IShape> shape;
        // The shape is added as handed out by the pattern shape, not cloned, so later changes to
        // it show through the zone.
        CheckResult(patternShape->get_Shape(&shape));
        // Re-entering AddShape under the held recursive lock is allowed; its result is rethrown by
        // CheckResult.
        CheckResult(AddShape(shape));
    });
}

HRESULT CExclusionZone::Clear() {
    return Guarded(IID_IExclusionZone, mutex_, [&] { shapes_.clear(); });
}

HRESULT CExclusionZone::Clone(IExclusionZone** clone) {
    return Guarded(IID_IExclusionZone, mutex_, clone, [&] {
        // If copying throws, zone releases the new object and *clone is left unwritten.
        CComPtr<IExclusionZone> zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
        CopyShapesTo(zone);
        *clone = zone.Detach();
    });
}

HRESULT CExclusionZone::CopyTo(IExclusionZone* target) {
    return Guarded(IID_IExclusionZone, mutex_, [&] {
        if (target == nullptr)
            throw std::invalid_argument("pIExclusionZone object is null");
        // Holds this zone's lock while calling target->AddShape, so a different target's own lock
        // is taken inside it.
        CopyShapesTo(target);
    });
}

HRESULT CExclusionZone::FilterList(IPatternPointList* list) {
    // Error information is reported for IPatternPointFilter here, since these are that interface's
    // methods.
    return Guarded(IID_IPatternPointFilter, mutex_, [&] {
        // A zero offset makes FilterList the same pass as FilterListWithOffset with (0, 0).
        if (!FilterByAllShapesAtOnce(shapes_, list, 0, 0))
            ForEachFilter([&](IPatternPointFilter* filter) { return filter->FilterList(list); });
    });
}

HRESULT CExclusionZone::FilterListWithOffset(IPatternPointList* list, std::uint16_t offsetX,
                                             std::uint16_t offsetY) {
    return Guarded(IID_IPatternPointFilter, mutex_, [&] {
        if (!FilterByAllShapesAtOnce(shapes_, list, offsetX, offsetY))
            ForEachFilter([&](IPatternPointFilter* filter) {
                return filter->FilterListWithOffset(list, offsetX, offsetY);
            });
    });
}

bool CExclusionZone::HoldsNoShape() {
    // Called outside Guarded, so nothing clears or sets error information; it only reads the list
    // under the lock.
    boost::unique_lock<ObjectMutex> lock(mutex_);
    return shapes_.empty();
}

// Indexed with the count taken first: copying a zone into itself appends clones of the shapes it held
// when the copy began, and never walks a vector that is growing underneath.
void CExclusionZone::CopyShapesTo(IExclusionZone* target) {
    const std::size_t count = shapes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CComPtr<IShape> shape = shapes_[i];
        CComPtr<IShape> copy;
        // A failing clone or add throws and stops the copy. Shapes already added to target stay
        // there.
        CheckResult(shape->Clone(&copy));
        CheckResult(target->AddShape(copy));
    }
}

// Each shape is held for the length of its call, so a shape that changes the zone from inside its filter
// cannot pull itself or the array out from under the loop.
template <class Filter> void CExclusionZone::ForEachFilter(Filter&& filter) {
    // The size is read afresh each round, so the loop stays in bounds if a filter changes the
    // list.
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const CComPtr<IShape> shape = shapes_[i];
        // Shapes without IPatternPointFilter are skipped silently, not treated as an error.
        if (const auto pointFilter = QueryAs<IPatternPointFilter>(shape.Get()))
            CheckResult(filter(pointFilter.Get()));
    }
}

} // namespace Norvane::Lumis::Scanning
