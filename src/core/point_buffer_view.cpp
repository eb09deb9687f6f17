/*
 * Gives span access to a range of a pattern point list's points. It fetches the list's point
 * buffer and asks that buffer for raw begin and end pointers over the range. Failed calls throw
 * through CheckResult.
 */
#include "core/point_buffer_view.h"

#include "base/error_reporting.h"

namespace Norvane::Lumis::Scanning {

PointBufferView::PointBufferView(IPatternPointList* list, std::uint32_t first, std::uint32_t last) {
    // The buffer is kept in buffer_ for the view's lifetime, and the span built below points into
    // it.
    CheckResult(list->GetPointBuffer(&buffer_));
    PatternPoint* begin = nullptr;
    PatternPoint* end = nullptr;
    CheckResult(buffer_->GetRange(first, last, &begin, &end));
    points_ = std::span<PatternPoint>(begin, static_cast<std::size_t>(end - begin));
}

// Whole-list view: the range runs from 0 to the list's count.
PointBufferView::PointBufferView(IPatternPointList* list) : PointBufferView(list, 0, PointCount(list)) {}

std::uint32_t PointCount(IPatternPointList* list) {
    std::int32_t count = 0;
    CheckResult(list->GetCount(&count));
    // A negative count from the list becomes 0, so the whole-list view of such a list asks for the
    // range 0 to 0.
    return count > 0 ? static_cast<std::uint32_t>(count) : 0u;
}

} // namespace Norvane::Lumis::Scanning
