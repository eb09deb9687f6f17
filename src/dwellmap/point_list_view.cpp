/*
 * Reads a point list's records as a read-only span, keeping the point buffer it read them through
 * in buffer_.
 */
#include "dwellmap/point_list_view.h"

#include "base/error_reporting.h"

#include <stdexcept>

namespace Norvane::Dwellmap {

std::uint32_t PointCountOf(IPatternPointList* list) {
    std::int32_t count = 0;
    CheckResult(list->GetCount(&count));
    // A negative count from another implementation is refused instead of being turned into a huge
    // unsigned one.
    if (count < 0)
        throw std::range_error("point list reports a negative point count");
    return static_cast<std::uint32_t>(count);
}

PointListView::PointListView(IPatternPointList* list) {
    const std::uint32_t count = PointCountOf(list);
    CheckResult(list->GetPointBuffer(&buffer_));
    PatternPoint* begin = nullptr;
    PatternPoint* end = nullptr;
    CheckResult(buffer_->GetRange(0, count, &begin, &end));
    points_ = std::span<const PatternPoint>(begin, end);
}

} // namespace Norvane::Dwellmap
