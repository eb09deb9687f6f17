// The memory of large point lists. An instrument renders pattern after pattern and releases each
// rendering after playing it; mapping and zeroing fresh pages for every list would cost far more than
// writing the points, so released blocks are kept and handed to the next list that fits.
//
// Blocks below kPooledBytes come from calloc and go back to free. Larger blocks are mapped by the pool
// (2 MiB and larger on a 2 MiB boundary with the advice to back them with huge pages, where the system
// offers them) and kept when released, up to a cap on the bytes kept: the default is 1 GiB, the
// environment variable "BEAMWEAVER_POINT_POOL_CAP" (a decimal number of bytes) replaces it at the first
// use, SetPointPoolCap at any time. A released block that would pass the cap unmaps the blocks kept
// longest, or itself when it alone is larger. The pool is shared by every thread.
#pragma once

#include <cstddef>

namespace Norvane::Dwellmap {

inline constexpr std::size_t kPooledBytes = std::size_t{256} << 10;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
inline constexpr std::size_t kDefaultPointPoolCap = std::size_t{1} << 30;

// A block of memory; zeroed tells whether every byte of it reads as zero.
struct PointBlock {
    void* data = nullptr;
    std::size_t bytes = 0;
    bool zeroed = true;
};

// A block of at least bytes (a kept one when one fits, otherwise fresh zero memory); bytes 0 gives an
// empty block. Throws std::bad_alloc when memory runs out.
PointBlock AcquirePointBlock(std::size_t bytes);

// Gives a block from AcquirePointBlock back: freed, or kept for reuse within the cap.
void ReleasePointBlock(const PointBlock& block);

// The cap on the bytes the pool keeps; lowering it unmaps what no longer fits.
void SetPointPoolCap(std::size_t bytes);
std::size_t PointPoolCap();

// Unmaps every kept block.
void ReleasePooledPoints();

// The bytes of the blocks kept for reuse.
std::size_t PooledPointBytes();

} // namespace Norvane::Dwellmap
