// The contiguous memory of one point list.
//
// Records that the count takes in read as zero. The memory comes from the point pool: fresh memory is
// zero already, so sizing tens of millions of points costs no extra pass, and a reused block is cleared
// where the new records lie. Only a rendering that writes every record of a list it has just created
// sizes it for overwriting, which leaves a reused block as it was. When a list grows past its block the
// records move to a larger one and only the new tail is cleared; shrinking keeps the block. While a range
// is pinned (a point buffer is alive) the records never move: a growth that would move them is refused.
#pragma once

#include "dwellmap/point_pool.h"

#include <beamweaver/dwellmap.h>

#include <atomic>
#include <cstdint>

namespace Norvane::Dwellmap {

class PointStorage {
  public:
    PointStorage() = default;
    ~PointStorage();
    PointStorage(const PointStorage&) = delete;
    PointStorage& operator=(const PointStorage&) = delete;

    std::uint32_t Count() const { return count_; }
    PatternPoint* Data() const { return static_cast<PatternPoint*>(block_.data); }

    // Sets the count. Throws std::bad_alloc when memory runs out and std::logic_error when the records
    // would have to move while pinned; either way the storage stays as it was.
    void Resize(std::uint32_t count);

    // The same for a caller that writes every new record before anything reads one: the records the
    // count takes in are left as the block holds them.
    void ResizeForOverwrite(std::uint32_t count);

    // Pins are counted atomically: a buffer may be released on another thread than the list's.
    void Pin() { pins_.fetch_add(1, std::memory_order_relaxed); }
    void Unpin() { pins_.fetch_sub(1, std::memory_order_relaxed); }
    bool Pinned() const { return pins_.load(std::memory_order_relaxed) != 0; }

  private:
    enum class NewRecords { Zero, Overwritten };

    void ResizeTo(std::uint32_t count, NewRecords newRecords);
    void MoveToLargerBlock(std::uint32_t count, NewRecords newRecords);
    void RefuseMoveWhilePinned() const;
    std::uint32_t Capacity() const;
    void ClearRecords(std::uint32_t first, std::uint32_t last);

    PointBlock block_;
    std::uint32_t count_ = 0;
    std::atomic<std::uint32_t> pins_{0};
};

} // namespace Norvane::Dwellmap
