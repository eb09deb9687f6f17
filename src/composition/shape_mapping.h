// Where the stored DAC positions of one filter pass lie in a shape's own relative coordinates.
#pragma once

#include "composition/point_filter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane::Lumis::Scanning {

inline double RelativePosition(std::int32_t dac, const RangeInt& range) {
    return (double(dac) - double(range.minimum)) / (double(range.maximum) - double(range.minimum));
}

inline coordinate<double> MappedPosition(const TransformationMatrix& m, double x, double y) {
    return {m.m0 * x + m.m1 * y + m.m2, m.m3 * x + m.m4 * y + m.m5};
}

// Maps a point's stored position (with the sub pattern's offsets) into the shape's relative coordinates,
// as ShapePosition does, and knows the shape's widened bounds. Prepare makes the inverse matrix (and the
// tables of a long pass); a pass calls it on its first exposing point, so that a pass without one never
// needs them and never fails on a singular matrix.
class ShapeMapping {
  public:
    ShapeMapping(const ShapeView& shape, std::uint16_t offsetX, std::uint16_t offsetY, std::size_t points);

    bool Prepared() const { return prepared_; }
    void Prepare();

    coordinate<double> Position(std::uint16_t x, std::uint16_t y) const {
        if (tabled_)
            return MappedPosition(inverse_, relativeX_[x], relativeY_[y]);
        return MappedPosition(inverse_, RelativePosition(x + offsetX_, shape_.rangeX),
                              RelativePosition(y + offsetY_, shape_.rangeY));
    }

    // Outside the widened bounds, so outside the shape; a NaN position is not, and goes to the test.
    bool OutsideReach(coordinate<double> position) const {
        return position.x < reach_.left || position.x > reach_.right || OutsideReachY(position);
    }
    bool OutsideReachY(coordinate<double> position) const {
        return position.y < reach_.top || position.y > reach_.bottom;
    }
    const RectangleFloat& Reach() const { return reach_; }

    // Whether along one stored y the relative y stays the same (but for the sign of a zero, which no
    // test tells apart) and the relative x moves one way only, with no NaN: an axis-aligned inverse (its
    // entries are finite) and ranges of more than one value. Then every test that compares the relative
    // x, or a rounded function of it that moves one way, changes its answer at most once along a row.
    bool KeepsRowsStraight() const;

  private:
    const ShapeView& shape_;
    RectangleFloat reach_;
    std::uint16_t offsetX_;
    std::uint16_t offsetY_;
    bool tabled_;
    bool prepared_ = false;
    TransformationMatrix inverse_;
    std::vector<double> relativeX_;
    std::vector<double> relativeY_;
};

} // namespace Norvane::Lumis::Scanning
