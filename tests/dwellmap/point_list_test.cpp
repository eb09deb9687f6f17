// Point lists: the record layout, zero-filled growth, the count limits, ranges and the buffer's hold.
#include "dwellmap_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

using namespace dwellmap_test;

namespace {

constexpr PatternPoint kWritten = MakePoint(1234, 4321, 77, PointFlag_Blank);

std::int32_t CountOf(IPatternPointList* list) {
    std::int32_t count = -1;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    return count;
}

void Fill(IPatternPointList* list) {
    const auto buffer = BufferOf(list);
    const auto points = RangeOf(buffer, 0, static_cast<std::uint32_t>(CountOf(list)));
    std::fill(points.begin(), points.end(), kWritten);
}

// The first `written` records hold kWritten and all the rest are zero.
void ExpectWrittenThenZero(IPatternPointList* list, std::size_t written) {
    const auto points = ContentsOf(list);
    ASSERT_GE(points.size(), written);
    const auto kept = static_cast<std::ptrdiff_t>(written);
    EXPECT_EQ(std::count(points.begin(), points.begin() + kept, kWritten), kept);
    EXPECT_EQ(std::count(points.begin() + kept, points.end(), MakePoint(0, 0, 0, 0)),
              static_cast<std::ptrdiff_t>(points.size()) - kept);
}

} // namespace

TEST(PatternPoint, LaysOutXYDwellFlagsAndAZeroReservedByteLittleEndian) {
    const PatternPoint point = MakePoint(0x0102, 0x0304, 0x0506, PointFlag_Sync | PointFlag_Acquire);
    std::array<unsigned char, 8> bytes{};
    std::memcpy(bytes.data(), &point, sizeof point);
    EXPECT_EQ(bytes, (std::array<unsigned char, 8>{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x81, 0x00}));
    PatternPoint stored{0xFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF};
    StorePoint(&stored, MakePoint(7, 8, 9, PointFlag_Blank));
    EXPECT_EQ(stored, (PatternPoint{7, 8, 9, PointFlag_Blank, 0})); // the reserved byte too
}

// Shrinking keeps the memory with the old records in it, so every growth must clear what it adds.
TEST(PatternPointList, EveryGrowthGivesZeroRecordsAfterTheKeptOnes) {
    const struct {
        const char* label;
        std::uint32_t filled, shrunk, grown;
        std::size_t kept;
    } cases[] = {
        {"new list", 0, 0, 100000, 0},
        {"regrown after a shrink", 8, 3, 8, 3},
        {"grown beyond the memory", 4, 4, 200000, 4},
        {"emptied and refilled", 16, 0, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto list = NewPointList();
        ASSERT_EQ(list->SetCount(c.filled), S_OK);
        Fill(list);
        ASSERT_EQ(list->SetCount(c.shrunk), S_OK);
        ASSERT_EQ(list->SetCount(c.grown), S_OK);
        EXPECT_EQ(CountOf(list), static_cast<std::int32_t>(c.grown));
        ExpectWrittenThenZero(list, c.kept);
    }
}

// GetCount reports an int32, so counts above 2^31 - 1 cannot be held; SetPointCount only shortens.
TEST(PatternPointList, RefusedCountsKeepTheList) {
    auto list = ListOf(PointsWithDwells({1, 2, 3, 4, 5}));
    EXPECT_EQ(list->SetCount(0x80000000u), E_INVALIDARG);
    EXPECT_EQ(list->SetCount(0xFFFFFFFFu), E_INVALIDARG);
    auto counter = QueryAs<IPatternPointListCount>(list.Get());
    EXPECT_EQ(counter->SetPointCount(6), E_INVALIDARG);
    EXPECT_EQ(ContentsOf(list), PointsWithDwells({1, 2, 3, 4, 5}));
    auto buffer = BufferOf(list);
    const PatternPoint* before = RangeOf(buffer, 0, 5).data();
    ASSERT_EQ(counter->SetPointCount(3), S_OK); // in place, keeping the first records
    EXPECT_EQ(ContentsOf(list), PointsWithDwells({1, 2, 3}));
    EXPECT_EQ(RangeOf(buffer, 0, 3).data(), before);
    EXPECT_EQ(counter->SetPointCount(3), S_OK);
    EXPECT_EQ(counter->SetPointCount(0), S_OK);
    EXPECT_EQ(CountOf(list), 0);
}

TEST(PointBuffer, RangesCoverFirstToLastWithinTheCount) {
    auto list = NewPointList();
    ASSERT_EQ(list->SetCount(10), S_OK);
    auto buffer = BufferOf(list);
    PatternPoint* base = RangeOf(buffer, 0, 10).data();
    const struct {
        std::uint32_t first, last;
        HRESULT expected;
    } cases[] = {
        {0, 10, S_OK},        {3, 7, S_OK},          {5, 5, S_OK},           {10, 10, S_OK},
        {4, 3, E_INVALIDARG}, {0, 11, E_INVALIDARG}, {11, 11, E_INVALIDARG}, {0, 0xFFFFFFFFu, E_INVALIDARG}};
    for (const auto& c : cases) {
        PatternPoint* begin = nullptr;
        PatternPoint* end = nullptr;
        EXPECT_EQ(buffer->GetRange(c.first, c.last, &begin, &end), c.expected) << c.first << ", " << c.last;
        if (c.expected == S_OK) {
            EXPECT_EQ(begin, base + c.first);
            EXPECT_EQ(end, base + c.last);
        }
    }
    PatternPoint* point = nullptr;
    EXPECT_EQ(buffer->GetRange(0, 0, nullptr, &point), E_POINTER);
    EXPECT_EQ(buffer->GetRange(0, 0, &point, nullptr), E_POINTER);
}

// A range must stay valid until its buffer goes: the buffer holds the list, and growing a list beyond its
// memory while a buffer lives is refused, since moving the records would leave the ranges dangling.
TEST(PointBuffer, HoldsItsListAndItsRecordsInPlace) {
    auto list = NewPointList();
    ASSERT_EQ(list->SetCount(4), S_OK);
    Fill(list);
    {
        auto buffer = BufferOf(list);
        const auto before = RangeOf(buffer, 0, 4);
        TakeErrorDescription();
        EXPECT_EQ(list->SetCount(5), E_FAIL);
        EXPECT_NE(TakeErrorDescription().find(u"point buffer is in use"), std::u16string::npos);
        EXPECT_EQ(CountOf(list), 4);
        EXPECT_EQ(RangeOf(buffer, 0, 4).data(), before.data());
        ASSERT_EQ(list->SetCount(2), S_OK);
        ASSERT_EQ(list->SetCount(4), S_OK);
        ExpectWrittenThenZero(list, 2);
    }
    EXPECT_EQ(list->SetCount(5), S_OK);
    auto buffer = BufferOf(list);
    list.Release();
    RangeOf(buffer, 0, 5)[4] = kWritten; // the address sanitizer reports a freed list
    EXPECT_EQ(RangeOf(buffer, 4, 5)[0], kWritten);
}
