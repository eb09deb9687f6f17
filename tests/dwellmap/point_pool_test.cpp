// The point pool behind large point lists: released blocks come back to the next list of their size,
// the cap bounds what is kept, and a client always sees the records it adds as zero.
#include "dwellmap_test_support.h"

#include "dwellmap/point_pool.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace dwellmap_test;
using namespace Norvane::Dwellmap;

namespace {

constexpr PatternPoint kZero = MakePoint(0, 0, 0, 0);
constexpr std::size_t kMiB = std::size_t{1} << 20;

// A list of exactly `mebibytes` MiB of records (131072 records of 8 bytes per MiB).
constexpr std::uint32_t RecordsIn(std::size_t mebibytes) {
    return static_cast<std::uint32_t>(mebibytes * kMiB / sizeof(PatternPoint));
}

PatternPoint* DataOf(IPatternPointList* list, std::uint32_t count) {
    return RangeOf(BufferOf(list), 0, count).data();
}

bool AllAre(IPatternPointList* list, std::uint32_t first, std::uint32_t last, PatternPoint expected) {
    const auto points = RangeOf(BufferOf(list), first, last);
    return std::ranges::all_of(points, [&](const PatternPoint& p) { return p == expected; });
}

// Every test starts from an empty pool with the default cap and leaves it so.
class PointPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPointPoolCap(kDefaultPointPoolCap);
        ReleasePooledPoints();
    }
    void TearDown() override { SetUp(); }
};

} // namespace

// 1 M records are 8,000,000 bytes, kept as a block of four huge pages (8 MiB). Sized through SetCount
// the reused block reads as zero; sized for overwriting it keeps what the last list wrote.
TEST_F(PointPoolTest, RenderReleaseRenderReusesTheBlock) {
    constexpr std::uint32_t kCount = 1'000'000;
    auto first = WrittenList(kCount);
    const PatternPoint* block = DataOf(first, kCount);
    first.Release();
    EXPECT_EQ(PooledPointBytes(), 8 * kMiB);

    auto second = NewPointList();
    ASSERT_EQ(second->SetCount(kCount), S_OK);
    EXPECT_EQ(DataOf(second, kCount), block);
    EXPECT_EQ(PooledPointBytes(), 0u);
    EXPECT_TRUE(AllAre(second, 0, kCount, kZero));
    std::ranges::fill(RangeOf(BufferOf(second), 0, kCount), kWritten);
    second.Release();

    auto third = NewPointList();
    ASSERT_EQ(SizePointListForOverwrite(third, kCount), S_OK);
    EXPECT_EQ(DataOf(third, kCount), block);
    EXPECT_TRUE(AllAre(third, 0, kCount, kWritten));
}

// Lists below 256 KiB come from the allocator and are never kept; a list twice the size of a kept
// block or more, or smaller than half of it, does not take it.
TEST_F(PointPoolTest, SmallListsAndBlocksOfAnotherSizeAreNotShared) {
    WrittenList(RecordsIn(1) / 8).Release(); // 128 KiB
    EXPECT_EQ(PooledPointBytes(), 0u);

    WrittenList(RecordsIn(4)).Release();
    ASSERT_EQ(PooledPointBytes(), 4 * kMiB);
    std::vector<CComPtr<IPatternPointList>> others;
    for (std::size_t mebibytes : {1, 10}) {
        others.push_back(NewPointList());
        ASSERT_EQ(others.back()->SetCount(RecordsIn(mebibytes)), S_OK);
        EXPECT_EQ(PooledPointBytes(), 4 * kMiB) << mebibytes << " MiB";
    }
}

// Cap 6 MiB: releasing four 2 MiB blocks keeps the last three; a block larger than the cap is unmapped
// at once; lowering the cap to 2 MiB keeps one; a release on request empties the pool and keeps the cap.
TEST_F(PointPoolTest, TheCapBoundsWhatIsKept) {
    SetPointPoolCap(6 * kMiB);
    std::vector<CComPtr<IPatternPointList>> lists;
    for (int i = 0; i < 4; ++i)
        lists.push_back(WrittenList(RecordsIn(2)));
    const PatternPoint* newest = DataOf(lists.back(), RecordsIn(2));
    lists.clear();
    EXPECT_EQ(PooledPointBytes(), 6 * kMiB);

    WrittenList(RecordsIn(8)).Release();
    EXPECT_EQ(PooledPointBytes(), 6 * kMiB);

    SetPointPoolCap(2 * kMiB);
    EXPECT_EQ(PooledPointBytes(), 2 * kMiB);
    auto reused = NewPointList();
    ASSERT_EQ(reused->SetCount(RecordsIn(2)), S_OK);
    EXPECT_EQ(DataOf(reused, RecordsIn(2)), newest); // the blocks kept longest went first
    reused.Release();

    ReleasePooledPoints();
    EXPECT_EQ(PooledPointBytes(), 0u);
    EXPECT_EQ(PointPoolCap(), 2 * kMiB);
}

// A list that grows past its block moves into a larger one; when that block is a reused one the kept
// records move with the list and everything after them still reads as zero, in either sizing.
TEST_F(PointPoolTest, GrowthIntoAReusedBlockKeepsTheRecordsAndClearsTheRest) {
    const PatternPoint kept = MakePoint(7, 8, 9, PointFlag_Acquire);
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "sized for overwriting first" : "sized through SetCount");
        WrittenList(RecordsIn(4)).Release();
        auto list = NewPointList();
        ASSERT_EQ(overwrite ? SizePointListForOverwrite(list, RecordsIn(1)) : list->SetCount(RecordsIn(1)),
                  S_OK);
        std::ranges::fill(RangeOf(BufferOf(list), 0, RecordsIn(1)), kept);
        ASSERT_EQ(list->SetCount(RecordsIn(3)), S_OK);
        EXPECT_TRUE(AllAre(list, 0, RecordsIn(1), kept));
        EXPECT_TRUE(AllAre(list, RecordsIn(1), RecordsIn(3), kZero));
        EXPECT_EQ(PooledPointBytes(), 1 * kMiB); // the list's first block, now released
        ReleasePooledPoints();
    }
}

// The cap the environment sets at the first use: a plain decimal number of bytes, anything else leaves
// the default. ctest runs this test once per value (see CMakeLists.txt); without the variable it reads
// the default.
TEST(PointPoolEnvironment, TheCapComesFromTheEnvironmentWhenItIsANumber) {
    const struct {
        const char* text;
        std::size_t cap;
    } cases[] = {{"4194304", 4 * kMiB},
                 {"0", 0},
                 {"12abc", kDefaultPointPoolCap},
                 {"-5", kDefaultPointPoolCap},
                 {"", kDefaultPointPoolCap}};
    const char* text = std::getenv("BEAMWEAVER_POINT_POOL_CAP");
    std::size_t expected = kDefaultPointPoolCap;
    for (const auto& c : cases)
        if (text != nullptr && std::string(text) == c.text)
            expected = c.cap;
    EXPECT_EQ(PointPoolCap(), expected) << (text == nullptr ? "(unset)" : text);
}
