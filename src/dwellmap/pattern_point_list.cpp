/*
 * Implements the point list's count and buffer methods over one PointStorage, and the helpers that
 * record or read a list's dwell span. Each method that can change the points forgets the recorded
 * range first, and ListDwellTicks scans the points only when no range is recorded.
 */
#include "dwellmap/pattern_point_list.h"

#include "base/method_guard.h"
#include "dwellmap/pattern_point_buffer.h"
#include "dwellmap/point_list_view.h"

namespace Norvane::Dwellmap {

HRESULT CPatternPointList::GetCount(std::int32_t* count) {
    // The cast cannot overflow: SetCount and SetCountForOverwrite refuse counts above
    // kMaximumCount, and SetPointCount never grows the count.
    return Guarded(IID_IPatternPointList, count,
                   [&] { *count = static_cast<std::int32_t>(storage_.Count()); });
}

HRESULT CPatternPointList::SetCount(std::uint32_t count) {
    // The check comes before the recorded range is forgotten, so a refused count leaves both the
    // points and the range as they were.
    if (count > kMaximumCount)
        return E_INVALIDARG;
    recordedTicks_.reset();
    return Guarded(IID_IPatternPointList, [&] { storage_.Resize(count); });
}

HRESULT CPatternPointList::SetCountForOverwrite(std::uint32_t count) {
    if (count > kMaximumCount)
        return E_INVALIDARG;
    recordedTicks_.reset();
    return Guarded(IID_IPatternPointList, [&] { storage_.ResizeForOverwrite(count); });
}

HRESULT CPatternPointList::GetPointBuffer(IPatternPointBuffer** buffer) {
    // Forgotten before the buffer exists because its holder may write any record, and forgotten
    // even when creating the buffer fails.
    recordedTicks_.reset();
    return Guarded(IID_IPatternPointList, buffer, [&] {
        *buffer = nullptr;
        IPatternPointList* self = this;
        *buffer =
            CComObjectEx<CPatternPointBuffer>::CreateInstance<IPatternPointBuffer>(self, storage_).Detach();
    });
}

HRESULT CPatternPointList::SetPointCount(std::uint32_t count) {
    // Only shrinks or keeps the count: with 100 points, 40 trims the list to 40 and 120 is
    // refused.
    if (count > storage_.Count())
        return E_INVALIDARG;
    recordedTicks_.reset();
    return Guarded(IID_IPatternPointListCount, [&] { storage_.Resize(count); });
}

HRESULT SizePointListForOverwrite(IPatternPointList* list, std::uint32_t count) {
    if (auto* own = dynamic_cast<CPatternPointList*>(list))
        return own->SetCountForOverwrite(count);
    return list->SetCount(count);
}

void RecordListDwellTicks(IPatternPointList* list, const DwellTickRange& range) {
    if (const auto record = QueryAs<IDwellTickRecord>(list))
        record->RecordDwellTicks(range);
}

std::optional<DwellTickRange> RecordedListDwellTicks(IPatternPointList* list) {
    if (const auto record = QueryAs<IDwellTickRecord>(list))
        return record->RecordedDwellTicks();
    return std::nullopt;
}

DwellTickRange ListDwellTicks(IPatternPointList* list) {
    if (const std::optional<DwellTickRange> recorded = RecordedListDwellTicks(list))
        return *recorded;
    DwellTickRange range;
    // A list without a recorded range is read through a point buffer, one pass over every point.
    range.Include(PointListView(list).Points());
    return range;
}

} // namespace Norvane::Dwellmap
