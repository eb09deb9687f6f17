// The two limits every rendering is measured against, linked into every benchmark program: writing ten
// million 8-byte records, composed whole, into fresh memory (the system maps and zeroes every page
// first) and into a block that stays mapped (the memory's own write speed). Both blocks get the
// huge-page advice the point pool gives its blocks, so the fresh limit pays what a cold rendering pays.
#include <beamweaver/dwellmap.h>

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint32_t kRecords = 10'000'000;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// The huge pages wholly inside the block.
void AdviseHugePages(void* block, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = (start + bytes) / kHugePage * kHugePage;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

PatternPoint* FreshBlock() {
    void* block = std::calloc(kRecords, sizeof(PatternPoint));
    if (block != nullptr)
        AdviseHugePages(block, std::size_t{kRecords} * sizeof(PatternPoint));
    return static_cast<PatternPoint*>(block);
}

void WriteRecords(PatternPoint* points) {
    for (std::uint32_t i = 0; i < kRecords; ++i)
        StorePoint(points + i, MakePoint(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i >> 16),
                                         40, PointFlag_Acquire));
    benchmark::DoNotOptimize(points);
    benchmark::ClobberMemory();
}

void BM_CallocBlockWritten(benchmark::State& state) {
    for (auto _ : state) {
        PatternPoint* points = FreshBlock();
        if (points == nullptr) {
            state.SkipWithError("calloc failed");
            break;
        }
        WriteRecords(points);
        std::free(points);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}

// The block is written once before timing, so every page is mapped when the loop starts.
void BM_MappedBlockWritten(benchmark::State& state) {
    PatternPoint* points = FreshBlock();
    if (points == nullptr) {
        state.SkipWithError("calloc failed");
        return;
    }
    WriteRecords(points);
    for (auto _ : state)
        WriteRecords(points);
    std::free(points);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}

// Wall-clock time: most of the fresh limit's cost is the system handing out and zeroing pages.
BENCHMARK(BM_CallocBlockWritten)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MappedBlockWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
