#include "composition/shape_index.h"

#include "base/error_reporting.h"
#include "composition/point_compaction.h"
#include "composition/point_filter.h"
#include "core/point_buffer_view.h"
#include "dwellmap/pattern_point_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

// A point's DAC position is its 16-bit position plus a 16-bit offset.
constexpr double kLastPointPosition = 131070.0;
constexpr std::size_t kMaxCellsPerAxis = 64;

// A shape as the one pass tests it: its DAC box, widened so that no position outside it can map into the
// shape, and everything ShapePosition needs.
struct IndexedShape {
    RectangleFloat box;
    TransformationMatrix inverse;
    RangeInt rangeX;
    RangeInt rangeY;
    ShapeGeometry geometry;

    bool ContainsNothing() const { return box.left > box.right || box.top > box.bottom; }
    bool Contains(std::int32_t x, std::int32_t y) const {
        if (x < box.left || x > box.right || y < box.top || y > box.bottom)
            return false;
        return ShapeContains(geometry, ShapePosition(inverse, rangeX, rangeY, x, y));
    }
};

double RowNorm(const TransformationMatrix& m) {
    return std::max(std::abs(m.m0) + std::abs(m.m1), std::abs(m.m3) + std::abs(m.m4));
}

// Far from singular: the inverse exists, is finite, and maps DAC boxes back with errors far below a step.
bool WellConditioned(const TransformationMatrix& m) {
    const std::array<double, 6> entries{m.m0, m.m1, m.m2, m.m3, m.m4, m.m5};
    const bool moderate =
        std::all_of(entries.begin(), entries.end(), [](double v) { return std::abs(v) <= 1e12; });
    const double norm = RowNorm(m);
    return moderate && std::abs(m.m0 * m.m4 - m.m1 * m.m3) >= 1e-6 * norm * norm && norm > 0.0;
}

// The DAC box of the shape's bounds mapped through its matrix and ranges, widened by two steps and a
// millionth of the span.
RectangleFloat DacBox(const ShapeFrame& frame, const RectangleFloat& bounds) {
    const TransformationMatrix& m = frame.matrix;
    const double spanX = double(frame.dacRangeX.maximum) - double(frame.dacRangeX.minimum);
    const double spanY = double(frame.dacRangeY.maximum) - double(frame.dacRangeY.minimum);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    RectangleFloat box{kInfinity, kInfinity, -kInfinity, -kInfinity};
    double reach = 1.0;
    for (const double x : {bounds.left, bounds.right}) {
        for (const double y : {bounds.top, bounds.bottom}) {
            const double fx = m.m0 * x + m.m1 * y + m.m2;
            const double fy = m.m3 * x + m.m4 * y + m.m5;
            reach = std::max({reach, std::abs(fx) + 1.0, std::abs(fy) + 1.0});
            const double dacX = frame.dacRangeX.minimum + fx * spanX;
            const double dacY = frame.dacRangeY.minimum + fy * spanY;
            box = {std::min(box.left, dacX), std::min(box.top, dacY), std::max(box.right, dacX),
                   std::max(box.bottom, dacY)};
        }
    }
    const double marginX = 2.0 + 1e-6 * std::abs(spanX) * reach;
    const double marginY = 2.0 + 1e-6 * std::abs(spanY) * reach;
    return {box.left - marginX, box.top - marginY, box.right + marginX, box.bottom + marginY};
}

std::optional<IndexedShape> IndexShape(ShapeSnapshot snapshot) {
    const ShapeFrame& frame = snapshot.frame;
    const RectangleFloat& bounds = snapshot.content.bounds;
    IndexedShape shape{bounds, {}, frame.dacRangeX, frame.dacRangeY, std::move(snapshot.content.geometry)};
    if (shape.ContainsNothing())
        return shape;
    if (frame.dacRangeX.minimum == frame.dacRangeX.maximum ||
        frame.dacRangeY.minimum == frame.dacRangeY.maximum || !WellConditioned(frame.matrix))
        return std::nullopt;
    shape.inverse = InvertMatrix(frame.matrix);
    shape.box = DacBox(frame, bounds);
    const std::array<double, 4> edges{shape.box.left, shape.box.top, shape.box.right, shape.box.bottom};
    if (!std::all_of(edges.begin(), edges.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    return shape;
}

// Cells over the part of the shapes' boxes that points can reach; each cell lists the shapes whose box
// overlaps it, in zone order. Cell lookups are monotonic in the position, so a point inside a box always
// falls into one of the cells the box was entered in.
class ShapeGrid {
  public:
    explicit ShapeGrid(std::vector<IndexedShape> shapes) : shapes_(std::move(shapes)) {
        RectangleFloat reach{kLastPointPosition, kLastPointPosition, 0.0, 0.0};
        for (const IndexedShape& s : shapes_)
            if (!s.ContainsNothing())
                reach = {std::min(reach.left, s.box.left), std::min(reach.top, s.box.top),
                         std::max(reach.right, s.box.right), std::max(reach.bottom, s.box.bottom)};
        origin_ = {std::max(reach.left, 0.0), std::max(reach.top, 0.0)};
        const auto side = static_cast<double>(
            std::min(kMaxCellsPerAxis, 2 * static_cast<std::size_t>(std::ceil(std::sqrt(shapes_.size())))));
        cells_ = static_cast<std::size_t>(side);
        cellSize_ = {std::max((std::min(reach.right, kLastPointPosition) - origin_.x) / side, 1.0),
                     std::max((std::min(reach.bottom, kLastPointPosition) - origin_.y) / side, 1.0)};
        lists_.resize(cells_ * cells_);
        for (std::uint32_t i = 0; i < shapes_.size(); ++i)
            Enter(i);
    }

    bool AnyContains(std::int32_t x, std::int32_t y) const {
        const std::vector<std::uint32_t>& list = lists_[Row(y) * cells_ + Column(x)];
        return std::any_of(list.begin(), list.end(),
                           [&](std::uint32_t i) { return shapes_[i].Contains(x, y); });
    }

  private:
    std::size_t Cell(double position, double origin, double size) const {
        const double cell = std::floor((position - origin) / size);
        return static_cast<std::size_t>(std::clamp(cell, 0.0, static_cast<double>(cells_ - 1)));
    }
    std::size_t Column(double x) const { return Cell(x, origin_.x, cellSize_.x); }
    std::size_t Row(double y) const { return Cell(y, origin_.y, cellSize_.y); }

    void Enter(std::uint32_t i) {
        const RectangleFloat& box = shapes_[i].box;
        if (shapes_[i].ContainsNothing())
            return;
        for (std::size_t row = Row(box.top); row <= Row(box.bottom); ++row)
            for (std::size_t column = Column(box.left); column <= Column(box.right); ++column)
                lists_[row * cells_ + column].push_back(i);
    }

    std::vector<IndexedShape> shapes_;
    coordinate<double> origin_;
    coordinate<double> cellSize_;
    std::size_t cells_ = 1;
    std::vector<std::vector<std::uint32_t>> lists_;
};

// The shapes that filter, indexed; none when one of them is not this library's or cannot be indexed.
std::optional<std::vector<IndexedShape>> IndexShapes(std::span<const CComPtr<IShape>> shapes) {
    std::vector<IndexedShape> indexed;
    for (const CComPtr<IShape>& shape : shapes) {
        if (!QueryAs<IPatternPointFilter>(shape.Get()))
            continue;
        auto* source = dynamic_cast<ShapeSnapshotSource*>(shape.Get());
        if (source == nullptr)
            return std::nullopt;
        std::optional<IndexedShape> entry = IndexShape(source->Snapshot());
        if (!entry)
            return std::nullopt;
        indexed.push_back(std::move(*entry));
    }
    return indexed;
}

} // namespace

bool FilterByAllShapesAtOnce(std::span<const CComPtr<IShape>> shapes, IPatternPointList* list,
                             std::uint16_t offsetX, std::uint16_t offsetY) {
    if (list == nullptr)
        return false;
    const auto counted = QueryAs<IPatternPointListCount>(list);
    if (!counted)
        return false;
    std::optional<std::vector<IndexedShape>> indexed = IndexShapes(shapes);
    if (!indexed || indexed->size() < 2)
        return false;
    const ShapeGrid grid(std::move(*indexed));
    CompactedPoints compacted;
    {
        const PointBufferView view(list);
        if (!OnePassMatchesSuccessivePasses(view.Points()))
            return false;
        PointByPoint stretches([&](const PatternPoint& point) {
            return grid.AnyContains(point.x + offsetX, point.y + offsetY);
        });
        compacted = CompactPoints(view.Points(), stretches);
    }
    CheckResult(counted->SetPointCount(compacted.kept));
    Dwellmap::RecordListDwellTicks(list, compacted.ticks);
    return true;
}

} // namespace Norvane::Lumis::Scanning
