/*
 * Keeps the added sub patterns in order, together with a dwell-time resolution and a field of view
 * shared by all of them. Every interface member passes mutex_ to Guarded, and CopyEntries locks it
 * directly, so entries_ and the two values are read and changed under the one object lock. Item
 * wraps a copy of one entry in a new sub-pattern object each time it is called. The dwell-tick and
 * point-count getters scan every entry's list on each call, and nothing is cached.
 */
#include "dwellmap/sub_pattern_collection.h"

#include "base/geometry_io.h"
#include "dwellmap/pattern_point_list.h"
#include "dwellmap/point_list_view.h"
#include "dwellmap/sub_pattern.h"

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Norvane::Dwellmap {

HRESULT CSubPatternCollection::Item(std::int32_t index, ISubPattern** item) {
    return Guarded(IID_ISubPatternCollection, mutex_, item, [&] {
        *item = nullptr;
        // Negative or past-the-end indices return E_INVALIDARG with *item left null. The size_t
        // cast comes after the sign test, so the comparison is unsigned only for indices already
        // known to be non-negative.
        if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
            return E_INVALIDARG;
        *item =
            CComObjectEx<CSubPattern>::CreateInstance<ISubPattern>(entries_[static_cast<std::size_t>(index)])
                .Detach();
        return S_OK;
    });
}

HRESULT CSubPatternCollection::get_Count(std::int32_t* count) {
    return Guarded(IID_ISubPatternCollection, mutex_, count,
                   [&] { *count = static_cast<std::int32_t>(entries_.size()); });
}

HRESULT CSubPatternCollection::Add(IPatternPointList* pointList, std::int32_t value, std::uint16_t offsetX,
                                   std::uint16_t offsetY, std::uint32_t repeatCount) {
    return Guarded(IID_ISubPatternCollection, mutex_, [&] {
        if (pointList == nullptr)
            throw HResultException(E_INVALIDARG, "pointList object is null");
        // Only the list pointer is checked. The same list added twice becomes two separate
        // entries, and each counts toward the total.
        entries_.push_back(SubPatternEntry{pointList, value, offsetX, offsetY, repeatCount});
    });
}

HRESULT CSubPatternCollection::get_DwellTimeResolution(double* value) {
    return Guarded(IID_ISubPatternCollection, mutex_, value, [&] { *value = dwellTimeResolution_; });
}

HRESULT CSubPatternCollection::put_DwellTimeResolution(double value) {
    // Checked before the lock is taken: NaN, infinities and negative values are refused and leave
    // the stored value as it was.
    if (!std::isfinite(value) || value < 0.0)
        return E_INVALIDARG;
    return Guarded(IID_ISubPatternCollection, mutex_, [&] { dwellTimeResolution_ = value; });
}

HRESULT CSubPatternCollection::get_MinimumDwellTicks(std::uint16_t* value) {
    return Guarded(IID_ISubPatternCollection, mutex_, value, [&] { *value = ScanDwellTicks().Minimum(); });
}

HRESULT CSubPatternCollection::get_MaximumDwellTicks(std::uint16_t* value) {
    return Guarded(IID_ISubPatternCollection, mutex_, value, [&] { *value = ScanDwellTicks().Maximum(); });
}

HRESULT CSubPatternCollection::get_TotalPointCount(std::uint32_t* value) {
    return Guarded(IID_ISubPatternCollection, mutex_, value, [&] {
        // Summed in 64 bits, so two lists of 3,000,000,000 points give 6,000,000,000 and reach the
        // overflow check instead of wrapping.
        std::uint64_t total = 0;
        for (const SubPatternEntry& entry : entries_)
            total += PointCountOf(entry.pointList);
        if (total > std::numeric_limits<std::uint32_t>::max())
            throw std::overflow_error("TotalPointCount exceeds 4294967295 points");
        *value = static_cast<std::uint32_t>(total);
    });
}

HRESULT CSubPatternCollection::get_FieldOfView(IRectangleInt** value) {
    // *value is nulled first, so a failing creation leaves no stale pointer with the caller.
    return Guarded(IID_ISubPatternCollection, mutex_, value, [&] {
        *value = nullptr;
        *value = Lumis::CreateRectangleInt(fieldOfView_).Detach();
    });
}

HRESULT CSubPatternCollection::put_FieldOfView(IRectangleInt* value) {
    return Guarded(IID_ISubPatternCollection, mutex_, [&] {
        if (value == nullptr)
            throw HResultException(E_INVALIDARG, "FieldOfView object is null");
        fieldOfView_ = Lumis::ReadRectangleInt(value);
    });
}

std::vector<SubPatternEntry> CSubPatternCollection::CopyEntries() const {
    // The copy is made under the lock, so the caller iterates a snapshot while Add may run on
    // another thread.
    boost::unique_lock<ObjectMutex> lock(mutex_);
    return entries_;
}

// Called only from the two dwell-tick getters, which already run under the lock, so it takes none
// itself. An empty collection yields a default-constructed range.
DwellTickRange CSubPatternCollection::ScanDwellTicks() const {
    DwellTickRange range;
    for (const SubPatternEntry& entry : entries_)
        range.Include(ListDwellTicks(entry.pointList));
    return range;
}

} // namespace Norvane::Dwellmap
