// A solid rectangle written through the transformation matrix in one pass: the records that writing the
// grid and then mapping every point would leave, without writing and reading the list twice. Every point
// of a line shares the coordinate across the line, so its terms are computed once per line; the terms
// along the line repeat from line to line (two orders in a serpentine pass), so they are computed once
// per pass.
#pragma once

#include "core/dac_affine_map.h"
#include "core/pattern_base.h"
#include "shapes/rectangle_generator.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// The longest line written in one pass: every line of a rectangle inside the field is at most this long,
// and the terms along a line are kept per point.
inline constexpr std::int64_t kMaxMappedLinePoints = 65536;

// Whether WriteMappedRectanglePoints writes the rectangle in one pass: a solid fill whose lines, in every
// pass, have at most kMaxMappedLinePoints points.
bool WritesMappedInOnePass(const RectangleGeometry& geometry, const CPattern& pattern);

// The same records as WriteRectanglePoints followed by map.MapPoints over points (the list of
// RectangleListPointCount points): in one pass where WritesMappedInOnePass, else exactly that way.
// Throws as WriteRectanglePoints does.
void WriteMappedRectanglePoints(std::span<PatternPoint> points, const RectangleGeometry& geometry,
                                const CPattern& pattern, const DacAffineMap& map, std::uint8_t flags);

} // namespace Norvane::Lumis::Scanning
