#include "composition/point_filter.h"

#include "core/point_buffer_view.h"
#include "module/error_reporting.h"
#include "module/geometry_io.h"
#include "module/hresult_exception.h"

#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

// Dwell tick counts by which the filter recognises, and with which it regenerates, the lead-in: the
// default pre-blanking time (1e-6 s) and start asymmetry time (5e-8 s) at 2.5e-8 s per tick.
constexpr std::uint16_t kLeadInBlankTicks = 40;
constexpr std::uint16_t kStartAsymmetryTicks = 2;

enum class PointClass { Exposing, LeadInBlank, StartAsymmetry, Other };

// Only the acquire and blank bits decide; other bits (such as the sync marker) are ignored.
PointClass Classify(const PatternPoint& point) {
    switch (point.flags & (PointFlag_Acquire | PointFlag_Blank)) {
    case PointFlag_Acquire:
        return PointClass::Exposing;
    case PointFlag_Blank:
        return point.dwell == kLeadInBlankTicks ? PointClass::LeadInBlank : PointClass::Other;
    case 0:
        return point.dwell == kStartAsymmetryTicks ? PointClass::StartAsymmetry : PointClass::Other;
    default:
        return PointClass::Other;
    }
}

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

// Maps the DAC position of a point (with the sub pattern's offsets) into the shape's own relative
// coordinates, as ShapePosition does. The inverse matrix (and the tables of a long pass) are made on the
// first exposing point: a pass without one never needs them, and never fails on a singular matrix.
class ShapeMapping {
  public:
    ShapeMapping(const ShapeView& shape, std::uint16_t offsetX, std::uint16_t offsetY, std::size_t points)
        : shape_(shape), offsetX_(offsetX), offsetY_(offsetY), tabled_(points >= kTablePoints) {}

    bool Contains(const PatternPoint& point) {
        if (!inverted_)
            Prepare();
        if (!tabled_)
            return (*shape_.contains)(ShapePosition(inverse_, shape_.rangeX, shape_.rangeY,
                                                    point.x + offsetX_, point.y + offsetY_));
        return (*shape_.contains)(Mapped(inverse_, relativeX_[point.x], relativeY_[point.y]));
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
    std::uint16_t offsetX_;
    std::uint16_t offsetY_;
    bool tabled_;
    TransformationMatrix inverse_;
    bool inverted_ = false;
    std::vector<double> relativeX_;
    std::vector<double> relativeY_;
};

// The write side of the compaction: points are written over those already read.
class PointWriter {
  public:
    explicit PointWriter(std::span<PatternPoint> points) : points_(points) {}

    std::uint32_t Written() const { return written_; }
    // How many points may be written before the one at index read without overwriting an unread point:
    // the one at read itself (the caller holds it) and the room left by the points dropped so far.
    std::uint32_t RoomBefore(std::uint32_t read) const { return read + 1 - written_; }
    const PatternPoint& Last() const { return points_[written_ - 1]; }

    void Write(PatternPoint point) { StorePoint(points_.data() + written_++, point); }

  private:
    std::span<PatternPoint> points_;
    std::uint32_t written_ = 0;
};

// A lead-in blank point rewritten at the position of the last written point, otherwise unchanged.
PatternPoint MovedTo(PatternPoint point, const PatternPoint& position) {
    point.x = position.x;
    point.y = position.y;
    return point;
}

// A kept exposing point after a start asymmetry: the lead-in is regenerated at its position, as far as
// the dropped points left room for it. There is always room for the asymmetry point (the one that made
// the lead-in pending was itself dropped); the blank point needs one more dropped point, which a normal
// rendering's leading blank point provides.
void WriteLeadInBefore(PointWriter& writer, std::uint32_t read, const PatternPoint& point) {
    if (writer.RoomBefore(read) >= 3)
        writer.Write(MakePoint(point.x, point.y, kLeadInBlankTicks, PointFlag_Blank));
    writer.Write(MakePoint(point.x, point.y, kStartAsymmetryTicks, 0));
}

} // namespace

coordinate<double> ShapePosition(const TransformationMatrix& inverse, const RangeInt& rangeX,
                                 const RangeInt& rangeY, std::int32_t dacX, std::int32_t dacY) {
    return Mapped(inverse, Relative(dacX, rangeX), Relative(dacY, rangeY));
}

std::uint32_t CompactPoints(std::span<PatternPoint> points,
                            const std::function<bool(const PatternPoint&)>& inside) {
    PointWriter writer(points);
    bool pending = false;
    const auto count = static_cast<std::uint32_t>(points.size());
    for (std::uint32_t read = 0; read < count; ++read) {
        const PatternPoint point = points[read];
        switch (Classify(point)) {
        case PointClass::StartAsymmetry:
            pending = true;
            break;
        case PointClass::Exposing:
            if (inside(point))
                break;
            if (pending)
                WriteLeadInBefore(writer, read, point);
            pending = false;
            writer.Write(point);
            break;
        case PointClass::LeadInBlank:
            if (pending)
                pending = false;
            else if (writer.Written() > 0)
                writer.Write(MovedTo(point, writer.Last()));
            break;
        case PointClass::Other:
            break;
        }
    }
    return writer.Written();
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
