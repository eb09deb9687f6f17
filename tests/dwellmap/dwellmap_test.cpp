// Point lists and their buffers, and sub-pattern collections over the lists as they are now.
#include "dwellmap_test_support.h"

#include "base/geometry_io.h"
#include "common/error_info_probe.h"
#include "comtypes/comtypes_registration.h"

#include <cmath>
#include <limits>
#include <tuple>

using namespace dwellmap_test;
using Norvane::testing::TakePublishedErrorInfo;

// Shrinking keeps the memory with the old records in it, so every growth must clear what it adds.
// GetCount reports an int32, so counts of 2^31 and more are refused; SetPointCount only shortens.
TEST(PatternPointList, GrowthGivesZeroRecordsAndRefusedCountsKeepTheList) {
    const struct {
        std::uint32_t filled, shrunk, grown, kept;
    } cases[] = {{0, 0, 100000, 0}, {8, 3, 8, 3}, {4, 4, 200000, 4}, {16, 0, 64, 0}};
    for (const auto& c : cases) {
        auto list = WrittenList(c.filled);
        ASSERT_EQ(list->SetCount(c.shrunk), S_OK);
        ASSERT_EQ(list->SetCount(c.grown), S_OK);
        auto expected = std::vector<PatternPoint>(c.kept, kWritten); // the kept records, then zeros
        expected.resize(c.grown, MakePoint(0, 0, 0, 0));
        EXPECT_TRUE(ContentsOf(list) == expected);
    }
    auto list = ListOf(PointsWithDwells({1, 2, 3, 4, 5}));
    EXPECT_EQ(list->SetCount(0x80000000u), E_INVALIDARG);
    auto counter = QueryAs<IPatternPointListCount>(list.Get());
    EXPECT_EQ(counter->SetPointCount(6), E_INVALIDARG);
    EXPECT_EQ(ContentsOf(list), PointsWithDwells({1, 2, 3, 4, 5}));
    auto buffer = BufferOf(list);
    const PatternPoint* before = RangeOf(buffer, 0, 5).data();
    ASSERT_EQ(counter->SetPointCount(3), S_OK); // in place, keeping the first records
    EXPECT_EQ(ContentsOf(list), PointsWithDwells({1, 2, 3}));
    EXPECT_EQ(RangeOf(buffer, 0, 3).data(), before);
}

TEST(PointBuffer, RangesCoverFirstToLastWithinTheCount) {
    auto list = NewPointList();
    ASSERT_EQ(list->SetCount(10), S_OK);
    auto buffer = BufferOf(list);
    PatternPoint* base = RangeOf(buffer, 0, 10).data();
    const std::tuple<std::uint32_t, std::uint32_t, HRESULT> cases[] = {
        {3, 7, S_OK},          {10, 10, S_OK},         {4, 3, E_INVALIDARG},
        {0, 11, E_INVALIDARG}, {11, 11, E_INVALIDARG}, {0, 0xFFFFFFFFu, E_INVALIDARG}};
    for (const auto& [first, last, expected] : cases) {
        PatternPoint* begin = nullptr;
        PatternPoint* end = nullptr;
        EXPECT_EQ(buffer->GetRange(first, last, &begin, &end), expected) << first << ", " << last;
        if (expected == S_OK) {
            EXPECT_EQ(std::pair(begin, end), std::pair(base + first, base + last));
        }
    }
}

// A range must stay valid until its buffer goes: the buffer holds the list, and growing a list beyond its
// memory while a buffer lives is refused, since moving the records would leave the ranges dangling.
TEST(PointBuffer, HoldsItsListAndItsRecordsInPlace) {
    auto list = WrittenList(4);
    {
        auto buffer = BufferOf(list);
        const auto before = RangeOf(buffer, 0, 4);
        EXPECT_EQ(list->SetCount(5), E_FAIL);
        EXPECT_NE(TakePublishedErrorInfo().value().description.find(u"point buffer is in use"),
                  std::u16string::npos);
        EXPECT_EQ(RangeOf(buffer, 0, 4).data(), before.data());
    }
    EXPECT_EQ(list->SetCount(5), S_OK);
    auto buffer = BufferOf(list);
    list.Release();
    RangeOf(buffer, 0, 5)[4] = kWritten; // the address sanitizer reports a freed list
}

// Lists are held by reference and read as they are now; a list added twice counts twice. Each row: the
// dwell ticks of each list, then minimum, maximum and total point count.
TEST(SubPatternCollection, DwellTicksAndTotalSpanEveryPointOfEverySubPattern) {
    using Summary = std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>;
    const auto summaryOf = [](ISubPatternCollection* collection) {
        Summary s{1, 1, 1};
        EXPECT_EQ(collection->get_MinimumDwellTicks(&std::get<0>(s)), S_OK);
        EXPECT_EQ(collection->get_MaximumDwellTicks(&std::get<1>(s)), S_OK);
        EXPECT_EQ(collection->get_TotalPointCount(&std::get<2>(s)), S_OK);
        return s;
    };
    const std::pair<std::vector<std::vector<PatternPoint>>, Summary> cases[] = {
        {{}, {0, 0, 0}},
        {{{}}, {0, 0, 0}},
        {{PointsWithDwells({5, 9, 3}), PointsWithDwells({12, 4})}, {3, 12, 5}}, // 3 + 2 points
        {{PointsWithDwells({0, 65535})}, {0, 65535, 2}},
        {{PointsWithDwells({0, 0})}, {0, 0, 2}},
    };
    for (const auto& [lists, expected] : cases) {
        auto collection = NewCollection();
        for (const auto& points : lists)
            ASSERT_EQ(collection->Add(ListOf(points), 0, 10, 10, 4), S_OK);
        EXPECT_EQ(summaryOf(collection), expected);
    }
    auto collection = NewCollection();
    auto list = ListOf(PointsWithDwells({8, 2, 6}));
    ASSERT_EQ(collection->Add(list, 0, 0, 0, 1), S_OK);
    ASSERT_EQ(collection->Add(list, 0, 0, 0, 1), S_OK);
    EXPECT_EQ(summaryOf(collection), (Summary(2, 8, 6))); // 3 + 3
    ASSERT_EQ(QueryAs<IPatternPointListCount>(list.Get())->SetPointCount(1), S_OK);
    EXPECT_EQ(summaryOf(collection), (Summary(8, 8, 2))); // 1 + 1
}

// A recorded span stands for the points until anything could change one: the collection reports the
// record (deliberately unlike the points, 7 to 9, so that its use shows), then the points once a buffer
// was handed out or the count changed. The points' own dwells are 5, 3 and 6; the list grown by one
// zero point reads 0 to 6, shortened to its first point 5 to 5. Nothing is recorded while someone holds a
// buffer and could still write.
TEST(SubPatternCollection, ARecordedDwellSpanStandsOnlyUntilThePointsCouldChange) {
    using Span = std::pair<std::uint16_t, std::uint16_t>;
    using Change = void (*)(IPatternPointList*);
    const std::tuple<const char*, Change, Span> cases[] = {
        {"untouched", [](IPatternPointList*) {}, {7, 9}},
        {"a buffer handed out", [](IPatternPointList* list) { BufferOf(list); }, {3, 6}},
        {"grown", [](IPatternPointList* list) { EXPECT_EQ(list->SetCount(4), S_OK); }, {0, 6}},
        {"shortened",
         [](IPatternPointList* list) {
             EXPECT_EQ(QueryAs<IPatternPointListCount>(list)->SetPointCount(1), S_OK);
         },
         {5, 5}},
    };
    Norvane::Dwellmap::DwellTickRange recorded;
    recorded.Include(std::uint16_t{9});
    recorded.Include(std::uint16_t{7});
    for (const auto& [name, change, expected] : cases) {
        auto list = ListOf(PointsWithDwells({5, 3, 6}));
        Norvane::Dwellmap::RecordListDwellTicks(list, recorded);
        auto collection = NewCollection();
        ASSERT_EQ(collection->Add(list, 0, 0, 0, 1), S_OK);
        change(list);
        Span span;
        EXPECT_EQ(collection->get_MinimumDwellTicks(&span.first), S_OK);
        EXPECT_EQ(collection->get_MaximumDwellTicks(&span.second), S_OK);
        EXPECT_EQ(span, expected) << name;
    }
    auto held = ListOf(PointsWithDwells({5, 3, 6}));
    const auto buffer = BufferOf(held);
    Norvane::Dwellmap::RecordListDwellTicks(held, recorded);
    EXPECT_FALSE(Norvane::Dwellmap::RecordedListDwellTicks(held).has_value());
}

// Out-of-range items are refused without error information; refused values leave the last accepted one.
TEST(SubPatternCollection, RefusalsLeaveTheCollectionAsItWas) {
    RegisterComTypesClasses();
    auto collection = NewCollection();
    ASSERT_EQ(collection->Add(ListOf(PointsWithDwells({1})), 7, 100, 200, 3), S_OK);
    CComPtr<ISubPattern> item;
    EXPECT_EQ(collection->Item(1, &item), E_INVALIDARG);
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());
    EXPECT_EQ(collection->Add(nullptr, 0, 0, 0, 1), E_INVALIDARG);
    EXPECT_EQ(TakePublishedErrorInfo().value().description, u"pointList object is null");
    ASSERT_EQ(collection->put_DwellTimeResolution(4e-7), S_OK);
    for (double bad : {-1e-9, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(collection->put_DwellTimeResolution(bad), E_INVALIDARG) << bad;
    double resolution = -1.0;
    ASSERT_EQ(collection->get_DwellTimeResolution(&resolution), S_OK);
    EXPECT_EQ(resolution, 4e-7);

    const Norvane::Lumis::RectangleInt range{16384, 16000, 49152, 50000};
    ASSERT_EQ(collection->put_FieldOfView(Norvane::Lumis::CreateRectangleInt(range)), S_OK);
    EXPECT_EQ(collection->put_FieldOfView(nullptr), E_INVALIDARG);
    EXPECT_EQ(TakePublishedErrorInfo().value().description, u"FieldOfView object is null");
    CComPtr<IRectangleInt> fieldOfView;
    ASSERT_EQ(collection->get_FieldOfView(&fieldOfView), S_OK);
    EXPECT_EQ(Norvane::Lumis::ReadRectangleInt(fieldOfView), range);
}
