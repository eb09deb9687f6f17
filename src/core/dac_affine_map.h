// The matrix about a center applied to DAC positions: DacToRelative, the affine map, RelativeToDac, with
// the same operations in the same order as those functions, and the axis constants read once.
#pragma once

#include "base/geometry_values.h"

#include <beamweaver/dwellmap.h>

#include <cstddef>
#include <span>

namespace Norvane::Lumis::Scanning {

// One axis of the DAC field: its first value and its span (maximum - minimum).
struct DacAxis {
    double minimum = 0.0;
    double span = 65535.0;
};

class DacAffineMap {
  public:
    // From this many points on, MapPoints reads the relative position of every DAC value from a table
    // built once (two divisions per DAC value instead of two per point).
    static constexpr std::size_t kTablePoints = std::size_t{1} << 17;

    DacAffineMap(DacAxis x, DacAxis y, const TransformationMatrix& matrix, coordinate<double> center)
        : x_(x), y_(y), m_(matrix), center_(center) {}

    // The mapped DAC position before truncation.
    coordinate<double> Apply(double x, double y) const {
        return ApplyToRelative((x - x_.minimum) / x_.span - center_.x,
                               (y - y_.minimum) / y_.span - center_.y);
    }

    // Every point moved to its mapped position clamped to the DAC range; dwell and flags stay.
    void MapPoints(std::span<PatternPoint> points) const;

    // The ways MapPoints takes, which all write the same records: one point at a time through Apply;
    // through the tables; through the tables four points at a time (only where HasVectorTables).
    enum class MapPath { Direct, Tables, VectorTables };
    void MapPointsBy(MapPath path, std::span<PatternPoint> points) const;
    static bool HasVectorTables();

  private:
    // The second half of Apply, from the position relative to the center.
    coordinate<double> ApplyToRelative(double dx, double dy) const {
        return {x_.minimum + x_.span * (center_.x + (m_.m0 * dx + m_.m1 * dy + m_.m2)),
                y_.minimum + y_.span * (center_.y + (m_.m3 * dx + m_.m4 * dy + m_.m5))};
    }

    DacAxis x_;
    DacAxis y_;
    TransformationMatrix m_;
    coordinate<double> center_;
};

} // namespace Norvane::Lumis::Scanning
