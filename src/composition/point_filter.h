// The exclusion filter: removes the exposing points that fall inside one shape from a point list, in
// place and in one pass, and keeps the blanking lead-in and lead-out consistent around what is left.
#pragma once

#include "base/geometry_values.h"
#include "composition/point_compaction.h"
#include "composition/shape_containment.h"
#include "platform/com_ptr.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <span>

namespace Norvane::Lumis::Scanning {

// What one filter pass needs of a shape: its transformation matrix (shape to field; the filter maps
// points through its inverse), its DAC ranges, whether it contains a relative position (its geometry, or
// else a function), and a box in its own coordinates outside which it contains nothing (everything when
// not known), which spares the containment test for most points outside. A geometry lets the pass inline
// the test of its kind, and decide a circle's or a rectangle's rows of points a whole span at a time.
struct ShapeView {
    TransformationMatrix matrix;
    RangeInt rangeX{0, 65535};
    RangeInt rangeY{0, 65535};
    const std::function<bool(coordinate<double>)>* contains = nullptr;
    RectangleFloat bounds{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    const ShapeGeometry* geometry = nullptr;
};

// A DAC position in a shape's own relative coordinates: through the DAC ranges to field coordinates, then
// through the inverse of the shape's matrix.
coordinate<double> ShapePosition(const TransformationMatrix& inverse, const RangeInt& rangeX,
                                 const RangeInt& rangeY, std::int32_t dacX, std::int32_t dacY);

// Whether one pass that drops the points inside any of several shapes leaves exactly what one pass per
// shape, one after the other, leaves: true for a list whose lead-in comes before its exposing points and
// whose post-blanking comes after them, as one rendering pass writes it.
bool OnePassMatchesSuccessivePasses(std::span<const PatternPoint> points);

// Compacts points in place; returns how many were kept (the first ones). Offsets are added to each
// point's stored position for the containment test only. The lead-in regenerated in front of a kept
// point takes only the room of the points dropped before it, so a pass never writes over a point it has
// not read yet and never keeps more points than it was given. The inverse matrix is computed on the
// first exposing point: a singular matrix fails only a pass that has one. shape.geometry or shape.contains
// must be set; the geometry is used when both are.
std::uint32_t FilterPoints(std::span<PatternPoint> points, std::uint16_t offsetX, std::uint16_t offsetY,
                           const ShapeView& shape);

// The same, returning the dwell span of the kept points as well.
CompactedPoints FilterPointsTakingTicks(std::span<PatternPoint> points, std::uint16_t offsetX,
                                        std::uint16_t offsetY, const ShapeView& shape);

// The same on a point list, shortened afterwards and given the kept points' dwell span as its recorded
// one; a null list fails with "Null arguments supplied".
void FilterPointList(IPatternPointList* list, std::uint16_t offsetX, std::uint16_t offsetY,
                     const ShapeView& shape);

} // namespace Norvane::Lumis::Scanning
