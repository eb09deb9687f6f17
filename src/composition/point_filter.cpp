/*
 * Filters pattern points against one shape. It maps each point's DAC position into shape
 * coordinates, asks for stretches of exposing points inside or outside the shape, and compacts the
 * buffer in place, dropping inside points and rebuilding the lead-in. FilterPointList wraps this
 * for a point list: it filters its buffer through a view, then shrinks its count and records the
 * dwell tick span of what was kept. OnePassMatchesSuccessivePasses tells whether one pass by all
 * shapes gives the same points as filtering shape by shape.
 */
#include "composition/point_filter.h"

#include "composition/point_compaction.h"
#include "composition/shape_mapping.h"
#include "composition/shape_stretches.h"

#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "base/hresult_exception.h"
#include "core/point_buffer_view.h"
#include "dwellmap/pattern_point_list.h"

#include <stdexcept>
#include <variant>

namespace Norvane::Lumis::Scanning {

coordinate<double> ShapePosition(const TransformationMatrix& inverse, const RangeInt& rangeX,
                                 const RangeInt& rangeY, std::int32_t dacX, std::int32_t dacY) {
    // The DAC value is first placed relative to its axis range, then both axes are mapped through
    // the inverse transformation together.
    return MappedPosition(inverse, RelativePosition(dacX, rangeX), RelativePosition(dacY, rangeY));
}

namespace {

template <class Kind>
CompactedPoints FilterByKind(std::span<PatternPoint> points, ShapeMapping& mapping, const Kind& kind) {
    // Each shape kind gets its own stretch source, so its containment test is inlined into the
    // compaction loop.
    ShapeStretches<Kind> stretches(kind, mapping);
    return CompactPoints(points, stretches);
}

} // namespace

std::uint32_t FilterPoints(std::span<PatternPoint> points, std::uint16_t offsetX, std::uint16_t offsetY,
                           const ShapeView& shape) {
    // Points from the returned count on are left over from compaction and are not part of the
    // result.
    return FilterPointsTakingTicks(points, offsetX, offsetY, shape).kept;
}

CompactedPoints FilterPointsTakingTicks(std::span<PatternPoint> points, std::uint16_t offsetX,
                                        std::uint16_t offsetY, const ShapeView& shape) {
    // A shape with neither test cannot be filtered, so this throws before the buffer is touched.
    if (shape.geometry == nullptr && shape.contains == nullptr)
        throw std::invalid_argument("The shape has no containment test");
    ShapeMapping mapping(shape, offsetX, offsetY, points.size());
    // When both are set, the geometry wins and the contains callback is not used.
    if (shape.geometry != nullptr)
        return std::visit([&](const auto& kind) { return FilterByKind(points, mapping, kind); },
                          *shape.geometry);
    return FilterByKind(points, mapping, *shape.contains);
}

// Where the lead-in sits decides what a pass does besides dropping points: before the exposing points it
// only moves, after them only the post-blanking follows. Only blank and flag-less points may come before
// the first exposing point, at most one start asymmetry among them, and none but blank and other points
// after the last one.
bool OnePassMatchesSuccessivePasses(std::span<const PatternPoint> points) {
    // Traced: blank(40), asymmetry(2), exposing, exposing, blank(40) passes LeadIn, then Body,
    // then Tail and gives true. Exposing, blank(40), exposing gives false on reaching the second
    // exposing point in Tail.
    enum class Stage { LeadIn, Body, Tail } stage = Stage::LeadIn;
    bool asymmetrySeen = false;
    for (const PatternPoint& point : points) {
        const compaction::PointClass kind = compaction::Classify(point);
        if (kind == compaction::PointClass::StartAsymmetry) {
            if (stage != Stage::LeadIn || asymmetrySeen)
                return false;
            asymmetrySeen = true;
        } else if (kind == compaction::PointClass::Exposing) {
            if (stage == Stage::Tail)
                return false;
            stage = Stage::Body;
        } else if (kind == compaction::PointClass::LeadInBlank && stage == Stage::Body) {
            stage = Stage::Tail;
        } else if (kind == compaction::PointClass::LeadInBlank && asymmetrySeen && stage == Stage::LeadIn) {
            return false;
        }
    }
    return true;
}

void FilterPointList(IPatternPointList* list, std::uint16_t offsetX, std::uint16_t offsetY,
                     const ShapeView& shape) {
    if (list == nullptr)
        throw HResultException(E_INVALIDARG, "Null arguments supplied");
    CompactedPoints compacted;
    {
        const PointBufferView view(list);
        compacted = FilterPointsTakingTicks(view.Points(), offsetX, offsetY, shape);
    }
    // A list without IPatternPointListCount still has its points compacted in place, but keeps its
    // old count and dwell record.
    if (const auto counted = QueryAs<IPatternPointListCount>(list)) {
        CheckResult(counted->SetPointCount(compacted.kept));
        Dwellmap::RecordListDwellTicks(list, compacted.ticks);
    }
}

} // namespace Norvane::Lumis::Scanning
