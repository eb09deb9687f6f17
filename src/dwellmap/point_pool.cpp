#include "dwellmap/point_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace Norvane::Dwellmap {

namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// Whole pages, and whole huge pages from one huge page on, so that lists of one size share blocks.
std::size_t BlockBytesFor(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return RoundUp(bytes, bytes >= kHugePageBytes ? kHugePageBytes : page);
}

// The environment's cap when it is a plain decimal number of bytes, otherwise the default.
std::size_t InitialCap() {
    const char* text = std::getenv("BEAMWEAVER_POINT_POOL_CAP");
    if (text == nullptr || *text < '0' || *text > '9')
        return kDefaultPointPoolCap;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return kDefaultPointPoolCap;
    return static_cast<std::size_t>(value);
}

void Unmap(const PointBlock& block) {
    munmap(block.data, block.bytes);
}

// Fresh anonymous memory (zero). A huge-page block is mapped with one huge page to spare and trimmed to
// a huge-page boundary, so that the system can back all of it with huge pages.
PointBlock MapBlock(std::size_t bytes) {
    const std::size_t spare = bytes >= kHugePageBytes ? kHugePageBytes : 0;
    void* mapped = mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    if (spare == 0)
        return {mapped, bytes, true};
    auto* start = static_cast<char*>(mapped);
    auto* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), spare));
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    if (const std::size_t tail = static_cast<std::size_t>(start + spare - aligned); tail != 0)
        munmap(aligned + bytes, tail);
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return {aligned, bytes, true};
}

class PointPool {
  public:
    static PointPool& Shared() {
        static PointPool pool;
        return pool;
    }

    // The smallest kept block of bytes to twice bytes, removed from the pool; an empty block when none.
    PointBlock TakeKept(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        auto best = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->bytes >= bytes && it->bytes / 2 <= bytes &&
                (best == kept_.end() || it->bytes < best->bytes))
                best = it;
        if (best == kept_.end())
            return {};
        PointBlock block = *best;
        kept_.erase(best);
        keptBytes_ -= block.bytes;
        block.zeroed = false;
        return block;
    }

    void Keep(const PointBlock& block) {
        std::vector<PointBlock> evicted;
        {
            const std::lock_guard lock(mutex_);
            if (block.bytes > cap_) {
                evicted.push_back(block);
            } else {
                kept_.push_back(block);
                keptBytes_ += block.bytes;
                evicted = EvictBeyond(cap_);
            }
        }
        for (const PointBlock& old : evicted)
            Unmap(old);
    }

    void SetCap(std::size_t bytes) {
        std::vector<PointBlock> evicted;
        {
            const std::lock_guard lock(mutex_);
            cap_ = bytes;
            evicted = EvictBeyond(cap_);
        }
        for (const PointBlock& old : evicted)
            Unmap(old);
    }

    void UnmapAll() {
        std::vector<PointBlock> evicted;
        {
            const std::lock_guard lock(mutex_);
            evicted = EvictBeyond(0);
        }
        for (const PointBlock& old : evicted)
            Unmap(old);
    }

    std::size_t Cap() {
        const std::lock_guard lock(mutex_);
        return cap_;
    }

    std::size_t KeptBytes() {
        const std::lock_guard lock(mutex_);
        return keptBytes_;
    }

  private:
    PointPool() : cap_(InitialCap()) {}

    // Removes the blocks kept longest until at most limit bytes are kept; the caller unmaps them.
    std::vector<PointBlock> EvictBeyond(std::size_t limit) {
        std::vector<PointBlock> evicted;
        auto it = kept_.begin();
        while (keptBytes_ > limit) {
            keptBytes_ -= it->bytes;
            evicted.push_back(*it++);
        }
        kept_.erase(kept_.begin(), it);
        return evicted;
    }

    std::mutex mutex_;
    std::vector<PointBlock> kept_;
    std::size_t keptBytes_ = 0;
    std::size_t cap_;
};

} // namespace

PointBlock AcquirePointBlock(std::size_t bytes) {
    if (bytes == 0)
        return {};
    if (bytes < kPooledBytes) {
        void* fresh = std::calloc(bytes, 1);
        if (fresh == nullptr)
            throw std::bad_alloc();
        return {fresh, bytes, true};
    }
    const std::size_t blockBytes = BlockBytesFor(bytes);
    if (const PointBlock kept = PointPool::Shared().TakeKept(blockBytes); kept.data != nullptr)
        return kept;
    return MapBlock(blockBytes);
}

void ReleasePointBlock(const PointBlock& block) {
    if (block.data == nullptr)
        return;
    if (block.bytes < kPooledBytes)
        std::free(block.data);
    else
        PointPool::Shared().Keep(block);
}

void SetPointPoolCap(std::size_t bytes) {
    PointPool::Shared().SetCap(bytes);
}

std::size_t PointPoolCap() {
    return PointPool::Shared().Cap();
}

void ReleasePooledPoints() {
    PointPool::Shared().UnmapAll();
}

std::size_t PooledPointBytes() {
    return PointPool::Shared().KeptBytes();
}

} // namespace Norvane::Dwellmap
