#include "composition/shape_mapping.h"

#include "base/geometry_io.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

// From this many points on, a pass reads the relative position of every stored DAC value (with its offset)
// from a table built once: two divisions per DAC value instead of two per point, with the same results.
constexpr std::size_t kTablePoints = std::size_t{1} << 17;
constexpr std::size_t kDacValues = 65536;

std::vector<double> RelativePositions(std::uint16_t offset, const RangeInt& range) {
    std::vector<double> positions(kDacValues);
    for (std::size_t value = 0; value < kDacValues; ++value)
        positions[value] = RelativePosition(static_cast<std::int32_t>(value) + offset, range);
    return positions;
}

// The shape's bounds widened by a millionth of their extent from the origin (and at least a millionth):
// far more than the rounding of any containment test near the edge, so a position outside the widened box
// is outside the shape and needs no test.
RectangleFloat Widened(const RectangleFloat& bounds) {
    const double extent = std::max(
        {1.0, std::abs(bounds.left), std::abs(bounds.top), std::abs(bounds.right), std::abs(bounds.bottom)});
    const double margin = 1e-6 * extent;
    return {bounds.left - margin, bounds.top - margin, bounds.right + margin, bounds.bottom + margin};
}

bool SpansValues(const RangeInt& range) {
    return range.minimum != range.maximum;
}

} // namespace

ShapeMapping::ShapeMapping(const ShapeView& shape, std::uint16_t offsetX, std::uint16_t offsetY,
                           std::size_t points)
    : shape_(shape), reach_(Widened(shape.bounds)), offsetX_(offsetX), offsetY_(offsetY),
      tabled_(points >= kTablePoints) {}

void ShapeMapping::Prepare() {
    inverse_ = InvertMatrix(shape_.matrix);
    prepared_ = true;
    if (!tabled_)
        return;
    relativeX_ = RelativePositions(offsetX_, shape_.rangeX);
    relativeY_ = RelativePositions(offsetY_, shape_.rangeY);
}

bool ShapeMapping::KeepsRowsStraight() const {
    return inverse_.m1 == 0.0 && inverse_.m3 == 0.0 && SpansValues(shape_.rangeX) &&
           SpansValues(shape_.rangeY);
}

} // namespace Norvane::Lumis::Scanning
