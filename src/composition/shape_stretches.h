// The stretches of exposing points one filter pass drops or keeps, for one kind of shape.
#pragma once

#include "composition/point_compaction.h"
#include "composition/row_split.h"
#include "composition/shape_mapping.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Norvane::Lumis::Scanning {

// A containment test given as a function object.
inline bool ShapeContains(const std::function<bool(coordinate<double>)>& contains, coordinate<double> point) {
    return contains(point);
}

// Decides the exposing points of a pass by the shape kind's own test, inlined. A circle or a rectangle
// under a mapping that keeps rows straight decides a long row once: the row is split where any of its
// tests changes its answer, the whole test is made once per part, and then each point only compares its
// x with the ends of its part. Every point is decided exactly as the test alone decides it.
template <class Kind> class ShapeStretches {
  public:
    ShapeStretches(const Kind& kind, ShapeMapping& mapping) : kind_(kind), mapping_(mapping) {}

    Stretch Next(std::span<const PatternPoint> points, std::uint32_t read) {
        if (!mapping_.Prepared()) {
            mapping_.Prepare();
            rows_ = SplitsRows<Kind> && mapping_.KeepsRowsStraight();
        }
        if (rows_ && (OnDecidedRow(points[read]) || StartsLongRow(points, read)))
            return AlongRow(points, read);
        return PointAtATime(points, read);
    }

  private:
    // Decided rows pay off from this many points in a row on: splitting one costs about a hundred tests.
    static constexpr std::uint32_t kLongRow = 256;

    bool Contains(std::uint16_t x, std::uint16_t y) const {
        const coordinate<double> position = mapping_.Position(x, y);
        return !mapping_.OutsideReach(position) && ShapeContains(kind_, position);
    }

    bool OnDecidedRow(const PatternPoint& point) const { return rowDecided_ && point.y == rowY_; }

    bool StartsLongRow(std::span<const PatternPoint> points, std::uint32_t read) const {
        if (points.size() - read < kLongRow)
            return false;
        const std::uint16_t y = points[read].y;
        return std::all_of(points.begin() + read, points.begin() + read + kLongRow,
                           [y](const PatternPoint& point) { return point.y == y && IsExposing(point); });
    }

    // Within one row when rows are decided, so that the next row is looked at as a whole.
    Stretch PointAtATime(std::span<const PatternPoint> points, std::uint32_t read) const {
        const std::uint16_t y = points[read].y;
        const bool inside = Contains(points[read].x, y);
        const auto count = static_cast<std::uint32_t>(points.size());
        std::uint32_t end = read + 1;
        while (end < count && IsExposing(points[end]) && (!rows_ || points[end].y == y) &&
               Contains(points[end].x, points[end].y) == inside)
            ++end;
        return {end, inside};
    }

    Stretch AlongRow(std::span<const PatternPoint> points, std::uint32_t read) {
        if (!OnDecidedRow(points[read]))
            DecideRow(points[read].y);
        const std::uint32_t x = points[read].x;
        std::size_t part = starts_.size() - 1;
        while (starts_[part] > x)
            --part;
        const std::uint32_t first = starts_[part];
        const std::uint32_t width =
            (part + 1 < starts_.size() ? starts_[part + 1] : RowSplit::kValues) - first;
        const auto count = static_cast<std::uint32_t>(points.size());
        std::uint32_t end = read + 1;
        while (end < count && points[end].y == rowY_ && IsExposing(points[end]) &&
               std::uint32_t{points[end].x} - first < width)
            ++end;
        return {end, inside_[part] != 0};
    }

    // The parts of the row: where they start and whether they lie inside, neighbours differing. A row
    // outside the widened bounds in y is one part outside.
    void DecideRow(std::uint16_t y) {
        breaks_.clear();
        RowSplit row(mapping_, y, breaks_);
        if (!mapping_.OutsideReachY(row.Position(0))) {
            const RectangleFloat& reach = mapping_.Reach();
            row.Split(0, RowSplit::kValues, [&](std::uint32_t x) { return row.Position(x).x < reach.left; });
            row.Split(0, RowSplit::kValues, [&](std::uint32_t x) { return row.Position(x).x > reach.right; });
            if constexpr (SplitsRows<Kind>)
                SplitRow(kind_, row);
        }
        std::ranges::sort(breaks_);
        starts_.assign(1, 0);
        inside_.assign(1, Contains(0, y));
        for (const std::uint32_t start : breaks_) {
            const bool inside = Contains(static_cast<std::uint16_t>(start), y);
            if (inside != (inside_.back() != 0)) {
                starts_.push_back(start);
                inside_.push_back(inside);
            }
        }
        rowY_ = y;
        rowDecided_ = true;
    }

    const Kind& kind_;
    ShapeMapping& mapping_;
    bool rows_ = false;
    bool rowDecided_ = false;
    std::uint16_t rowY_ = 0;
    std::vector<std::uint32_t> breaks_;
    std::vector<std::uint32_t> starts_;
    std::vector<char> inside_;
};

} // namespace Norvane::Lumis::Scanning
