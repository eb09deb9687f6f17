/*
 * Sizes the one block behind a point list. Growing past the capacity moves the records to a larger
 * block from the point pool, growing within it clears the new records unless they will be
 * overwritten, and shrinking only lowers the count.
 */
#include "dwellmap/point_storage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Norvane::Dwellmap {

PointStorage::~PointStorage() {
    ReleasePointBlock(block_);
}

void PointStorage::Resize(std::uint32_t count) {
    ResizeTo(count, NewRecords::Zero);
}

void PointStorage::ResizeForOverwrite(std::uint32_t count) {
    ResizeTo(count, NewRecords::Overwritten);
}

void PointStorage::ResizeTo(std::uint32_t count, NewRecords newRecords) {
    // The capacity can exceed count_ after a shrink or when the pool returns a larger block;
    // records past count_ may then hold old data, which is why growth within the block clears
    // them.
    if (count > Capacity()) {
        // Checked before allocating, so a refused growth changes nothing.
        RefuseMoveWhilePinned();
        MoveToLargerBlock(count, newRecords);
    } else if (count > count_ && newRecords == NewRecords::Zero) {
        ClearRecords(count_, count);
    }
    count_ = count;
}

// The kept records are copied; the new ones need clearing only in a reused block.
void PointStorage::MoveToLargerBlock(std::uint32_t count, NewRecords newRecords) {
    // Widened to size_t first, so that the count times the record size cannot overflow 32 bits.
    const PointBlock larger = AcquirePointBlock(std::size_t{count} * sizeof(PatternPoint));
    if (count_ != 0)
        std::memcpy(larger.data, block_.data, std::size_t{count_} * sizeof(PatternPoint));
    const PointBlock old = block_;
    block_ = larger;
    // Fresh blocks read as zero, so only a reused block needs clearing: growing from 10 to 50
    // records clears records 10 through 49.
    if (!larger.zeroed && newRecords == NewRecords::Zero)
        ClearRecords(count_, count);
    ReleasePointBlock(old);
}

void PointStorage::RefuseMoveWhilePinned() const {
    if (pins_.load(std::memory_order_relaxed) != 0)
        throw std::logic_error("SetCount cannot grow the point list beyond its memory while a point buffer "
                               "is in use; release the buffer first");
}

std::uint32_t PointStorage::Capacity() const {
    const std::size_t records = block_.bytes / sizeof(PatternPoint);
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(records, std::numeric_limits<std::uint32_t>::max()));
}

void PointStorage::ClearRecords(std::uint32_t first, std::uint32_t last) {
    std::memset(Data() + first, 0, std::size_t{last - first} * sizeof(PatternPoint));
}

} // namespace Norvane::Dwellmap
