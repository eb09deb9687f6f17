#include "core/dac_affine_map.h"

#include "core/pattern_base.h"

#include <cstdint>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr std::size_t kDacValues = 65536;

// The first step of Apply for every DAC value of one axis: the relative position minus the center.
std::vector<double> RelativeTerms(const DacAxis& axis, double center) {
    std::vector<double> terms(kDacValues);
    for (std::size_t value = 0; value < kDacValues; ++value)
        terms[value] = (static_cast<double>(value) - axis.minimum) / axis.span - center;
    return terms;
}

PatternPoint MovedTo(const PatternPoint& point, coordinate<double> moved) {
    return MakePoint(ClampToDac(moved.x), ClampToDac(moved.y), point.dwell, point.flags);
}

} // namespace

void DacAffineMap::MapPoints(std::span<PatternPoint> points) const {
    if (points.size() >= kTablePoints)
        MapPointsThroughTables(points);
    else
        MapPointsDirectly(points);
}

void DacAffineMap::MapPointsDirectly(std::span<PatternPoint> points) const {
    for (PatternPoint& point : points)
        StorePoint(&point, MovedTo(point, Apply(point.x, point.y)));
}

void DacAffineMap::MapPointsThroughTables(std::span<PatternPoint> points) const {
    const std::vector<double> termsX = RelativeTerms(x_, center_.x);
    const std::vector<double> termsY = RelativeTerms(y_, center_.y);
    for (PatternPoint& point : points)
        StorePoint(&point, MovedTo(point, ApplyToRelative(termsX[point.x], termsY[point.y])));
}

} // namespace Norvane::Lumis::Scanning
