#include "composition/point_filter.h"

#include "composition/point_compaction.h"

#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "base/hresult_exception.h"
#include "core/point_buffer_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

using namespace compaction;

coordinate<double> Mapped(const TransformationMatrix& m, double x, double y) {
    return {m.m0 * x + m.m1 * y + m.m2, m.m3 * x + m.m4 * y + m.m5};
}

double Relative(std::int32_t dac, const RangeInt& range) {
    return (double(dac) - double(range.minimum)) / (double(range.maximum) - double(range.minimum));
}

// From this many points on, a pass reads the relative position of every stored DAC value (with its offset)
// from a table built once: two divisions per DAC value instead of two per point, with the same results.
constexpr std::size_t kTablePoints = std::size_t{1} << 17;
constexpr std::size_t kDacValues = 65536;

std::vector<double> RelativePositions(std::uint16_t offset, const RangeInt& range) {
    std::vector<double> positions(kDacValues);
    for (std::size_t value = 0; value < kDacValues; ++value)
        positions[value] = Relative(static_cast<std::int32_t>(value) + offset, range);
    return positions;
}

// The shape's bounds widened by a millionth of their extent from the origin (and at least a millionth):
// far more than the rounding of any containment test near the edge, so a position outside the widened box
// is outside the shape and needs no test. NaN positions fall through to the test.
RectangleFloat Widened(const RectangleFloat& bounds) {
    const double extent = std::max(
        {1.0, std::abs(bounds.left), std::abs(bounds.top), std::abs(bounds.right), std::abs(bounds.bottom)});
    const double margin = 1e-6 * extent;
    return {bounds.left - margin, bounds.top - margin, bounds.right + margin, bounds.bottom + margin};
}

// Maps the DAC position of a point (with the sub pattern's offsets) into the shape's own relative
// coordinates, as ShapePosition does, and tests it against the shape. The inverse matrix (and the tables of a
// long pass) are made on the first exposing point: a pass without one never needs them, and never fails on a
// singular matrix.
class ShapeMapping {
  public:
    ShapeMapping(const ShapeView& shape, std::uint16_t offsetX, std::uint16_t offsetY, std::size_t points)
        : shape_(shape), reach_(Widened(shape.bounds)), offsetX_(offsetX), offsetY_(offsetY),
          tabled_(points >= kTablePoints) {}

    bool Contains(const PatternPoint& point) {
        if (!inverted_)
            Prepare();
        const coordinate<double> position = tabled_
                                                ? Mapped(inverse_, relativeX_[point.x], relativeY_[point.y])
                                                : ShapePosition(inverse_, shape_.rangeX, shape_.rangeY,
                                                                point.x + offsetX_, point.y + offsetY_);
        if (position.x < reach_.left || position.x > reach_.right || position.y < reach_.top ||
            position.y > reach_.bottom)
            return false;
        return (*shape_.contains)(position);
    }

  private:
    void Prepare() {
        inverse_ = InvertMatrix(shape_.matrix);
        inverted_ = true;
        if (!tabled_)
            return;
        relativeX_ = RelativePositions(offsetX_, shape_.rangeX);
        relativeY_ = RelativePositions(offsetY_, shape_.rangeY);
    }

    const ShapeView& shape_;
    RectangleFloat reach_;
    std::uint16_t offsetX_;
    std::uint16_t offsetY_;
    bool tabled_;
    TransformationMatrix inverse_;
    bool inverted_ = false;
    std::vector<double> relativeX_;
    std::vector<double> relativeY_;
};

} // namespace

coordinate<double> ShapePosition(const TransformationMatrix& inverse, const RangeInt& rangeX,
                                 const RangeInt& rangeY, std::int32_t dacX, std::int32_t dacY) {
    return Mapped(inverse, Relative(dacX, rangeX), Relative(dacY, rangeY));
}

std::uint32_t FilterPoints(std::span<PatternPoint> points, std::uint16_t offsetX, std::uint16_t offsetY,
                           const ShapeView& shape) {
    if (shape.contains == nullptr)
        throw std::invalid_argument("The shape has no containment test");
    ShapeMapping mapping(shape, offsetX, offsetY, points.size());
    return CompactPoints(points, [&mapping](const PatternPoint& point) { return mapping.Contains(point); });
}

// Where the lead-in sits decides what a pass does besides dropping points: before the exposing points it
// only moves, after them only the post-blanking follows. Only blank and flag-less points may come before
// the first exposing point, at most one start asymmetry among them, and none but blank and other points
// after the last one.
bool OnePassMatchesSuccessivePasses(std::span<const PatternPoint> points) {
    enum class Stage { LeadIn, Body, Tail } stage = Stage::LeadIn;
    bool asymmetrySeen = false;
    for (const PatternPoint& point : points) {
        const PointClass kind = Classify(point);
        if (kind == PointClass::StartAsymmetry) {
            if (stage != Stage::LeadIn || asymmetrySeen)
                return false;
            asymmetrySeen = true;
        } else if (kind == PointClass::Exposing) {
            if (stage == Stage::Tail)
                return false;
            stage = Stage::Body;
        } else if (kind == PointClass::LeadInBlank && stage == Stage::Body) {
            stage = Stage::Tail;
        } else if (kind == PointClass::LeadInBlank && asymmetrySeen && stage == Stage::LeadIn) {
            return false;
        }
    }
    return true;
}

void FilterPointList(IPatternPointList* list, std::uint16_t offsetX, std::uint16_t offsetY,
                     const ShapeView& shape) {
    if (list == nullptr)
        throw HResultException(E_INVALIDARG, "Null arguments supplied");
    std::uint32_t kept = 0;
    {
        const PointBufferView view(list);
        kept = FilterPoints(view.Points(), offsetX, offsetY, shape);
    }
    if (const auto counted = QueryAs<IPatternPointListCount>(list))
        CheckResult(counted->SetPointCount(kept));
}

} // namespace Norvane::Lumis::Scanning
