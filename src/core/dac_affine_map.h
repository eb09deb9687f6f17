// The matrix about a center applied to DAC positions: DacToRelative, the affine map, RelativeToDac, with
// the same operations in the same order as those functions, and the axis constants read once.
#pragma once

#include "base/geometry_values.h"

#include <beamweaver/dwellmap.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// One axis of the DAC field: its first value and its span (maximum - minimum).
struct DacAxis {
    double minimum = 0.0;
    double span = 65535.0;
};

// What one coordinate of a point adds to the two mapped outputs before the translation: an x value adds
// m0·dx to the first and m3·dx to the second, a y value m1·dy and m4·dy (dx, dy relative to the center).
struct MapTerms {
    double x = 0.0;
    double y = 0.0;
};

// The points of one line of a grid: the terms of the coordinate that varies along the line, one per
// point in order, and the terms of the coordinate the whole line shares.
struct MappedLine {
    std::span<const double> alongX;
    std::span<const double> alongY;
    MapTerms across;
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

    MapTerms TermsOfX(double x) const {
        const double dx = (x - x_.minimum) / x_.span - center_.x;
        return {m_.m0 * dx, m_.m3 * dx};
    }
    MapTerms TermsOfY(double y) const {
        const double dy = (y - y_.minimum) / y_.span - center_.y;
        return {m_.m1 * dy, m_.m4 * dy};
    }

    // The mapped DAC position before truncation from the summed terms of both coordinates; the same
    // double as Apply, since Apply adds the x and y terms first and addition does not depend on the order
    // of its two operands.
    coordinate<double> ApplyToTerms(MapTerms sum) const {
        return {x_.minimum + x_.span * (center_.x + (sum.x + m_.m2)),
                y_.minimum + y_.span * (center_.y + (sum.y + m_.m5))};
    }

    // Writes the line's points at out, mapped and clamped as MapPoints would map them, each with the given
    // dwell and flags. Where the processor offers AVX-512 eight points at a time, else with AVX2 four at
    // a time (chosen once); the clamp is left out for a line whose two ends map inside the field, since
    // every mapped coordinate of the line then lies between those of its ends.
    void WriteLine(const MappedLine& line, std::uint16_t dwell, std::uint8_t flags, PatternPoint* out) const;
    // The same by the portable path, four points at a time (only where HasVectorTables) or eight at a
    // time with AVX-512 (only where HasWideVectors).
    enum class LinePath { Portable, Vector, WideVector };
    static bool HasWideVectors();
    void WriteLineBy(LinePath path, const MappedLine& line, std::uint16_t dwell, std::uint8_t flags,
                     PatternPoint* out) const;

  private:
    bool LineEndsMapInside(const MappedLine& line) const;

    // The second half of Apply, from the position relative to the center.
    coordinate<double> ApplyToRelative(double dx, double dy) const {
        return ApplyToTerms({m_.m0 * dx + m_.m1 * dy, m_.m3 * dx + m_.m4 * dy});
    }

    DacAxis x_;
    DacAxis y_;
    TransformationMatrix m_;
    coordinate<double> center_;
};

} // namespace Norvane::Lumis::Scanning
