// Splitting one row of points (one stored y) at the x values where a shape's containment can change.
#pragma once

#include "composition/shape_containment.h"
#include "composition/shape_mapping.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Norvane::Lumis::Scanning {

// The stored x values 0..65535 of one row and the x values found so far where one of the tests that
// decide containment changes its answer. Only for a mapping that keeps rows straight.
class RowSplit {
  public:
    static constexpr std::uint32_t kValues = 65536;

    RowSplit(const ShapeMapping& mapping, std::uint16_t y, std::vector<std::uint32_t>& breaks)
        : mapping_(mapping), y_(y), breaks_(breaks) {}

    coordinate<double> Position(std::uint32_t x) const {
        return mapping_.Position(static_cast<std::uint16_t>(x), y_);
    }

    // test(x) changes its answer at most once over [first, last). Adds the first x there whose answer
    // differs from the one at first and returns it, or returns last when the answer stays.
    template <class Test> std::uint32_t Split(std::uint32_t first, std::uint32_t last, const Test& test) {
        if (first >= last)
            return last;
        const bool start = test(first);
        if (test(last - 1) == start)
            return last;
        std::uint32_t low = first + 1;
        std::uint32_t high = last - 1;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            if (test(middle) == start)
                low = middle + 1;
            else
                high = middle;
        }
        breaks_.push_back(low);
        return low;
    }

  private:
    const ShapeMapping& mapping_;
    std::uint16_t y_;
    std::vector<std::uint32_t>& breaks_;
};

// Along a row the relative y is fixed, so the squared distance from the center falls while x nears the
// center's and rises after: each rim test changes at most once on either side of the center.
inline void SplitRow(const CircleShapeGeometry& circle, RowSplit& row) {
    const double inner = circle.innerRadius * circle.innerRadius;
    const double outer = circle.outerRadius * circle.outerRadius;
    const auto distance = [&](std::uint32_t x) { return SquaredDistanceFromCenter(circle, row.Position(x)); };
    const std::uint32_t center = row.Split(
        0, RowSplit::kValues, [&](std::uint32_t x) { return row.Position(x).x - circle.center.x >= 0.0; });
    for (const auto& [first, last] : {std::pair{0u, center}, std::pair{center, RowSplit::kValues}}) {
        row.Split(first, last, [&](std::uint32_t x) { return inner <= distance(x); });
        row.Split(first, last, [&](std::uint32_t x) { return distance(x) <= outer; });
    }
}

inline void SplitRow(const RectangleFloat& rectangle, RowSplit& row) {
    row.Split(0, RowSplit::kValues, [&](std::uint32_t x) { return rectangle.left <= row.Position(x).x; });
    row.Split(0, RowSplit::kValues, [&](std::uint32_t x) { return row.Position(x).x <= rectangle.right; });
}

template <class Kind>
concept SplitsRows = requires(const Kind& kind, RowSplit& row) {
    SplitRow(kind, row);
};

} // namespace Norvane::Lumis::Scanning
