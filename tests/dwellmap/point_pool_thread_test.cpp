#include "dwellmap_test_support.h"

#include "dwellmap/point_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace dwellmap_test;
using namespace Norvane::Dwellmap;

// Four threads size, check, write and release lists of 40,000 records (320,000 bytes, pooled) while
// another changes the cap and empties the pool: every list reads as zero when sized and holds what its
// own thread wrote until released, and the pool never keeps more than its cap.
TEST(PointPoolThreads, ListsSharingThePoolNeverSeeEachOthersRecords) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    constexpr std::uint32_t kCount = 40'000;
    std::atomic<bool> done{false};
    std::thread trimmer([&done] {
        for (std::size_t round = 0; !done.load(); ++round) {
            SetPointPoolCap(round % 2 == 0 ? std::size_t{1} << 20 : kDefaultPointPoolCap);
            if (round % 3 == 0)
                ReleasePooledPoints();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const PatternPoint own = MakePoint(static_cast<std::uint16_t>(t), 1, 2, PointFlag_Acquire);
            for (int round = 0; round < kRounds; ++round) {
                auto list = NewPointList();
                ASSERT_EQ(list->SetCount(kCount), S_OK);
                auto points = RangeOf(BufferOf(list), 0, kCount);
                EXPECT_TRUE(
                    std::ranges::all_of(points, [](const PatternPoint& p) { return p == PatternPoint{}; }));
                std::ranges::fill(points, own);
                std::this_thread::yield();
                EXPECT_TRUE(std::ranges::all_of(points, [&](const PatternPoint& p) { return p == own; }));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    done = true;
    trimmer.join();
    EXPECT_LE(PooledPointBytes(), PointPoolCap());
    SetPointPoolCap(kDefaultPointPoolCap);
    ReleasePooledPoints();
}
