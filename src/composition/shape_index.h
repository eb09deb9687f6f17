// Filtering by all shapes of a zone in one pass. The shapes' DAC boxes lie on a grid, so each exposing
// point is tested only against the shapes whose box holds it; the cost grows with the points and the
// shapes near each of them, not with every shape for every point.
#pragma once

#include "composition/shape_impl.h"
#include "platform/com_ptr.h"

#include <beamweaver/dwellmap.h>
#include <beamweaver/exclusion.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// Filters list by every shape that is a point filter, in one pass, when that leaves exactly what one filter
// pass per shape in order leaves, and returns true. Returns false without touching the list when it cannot
// promise that: a null list or one that cannot be shortened, fewer than two filtering shapes, a shape that
// is not one of this library's, a DAC range of one value, a singular or nearly singular matrix, or a list
// whose lead-in or post-blanking lies among its exposing points.
bool FilterByAllShapesAtOnce(std::span<const CComPtr<IShape>> shapes, IPatternPointList* list,
                             std::uint16_t offsetX, std::uint16_t offsetY);

} // namespace Norvane::Lumis::Scanning
