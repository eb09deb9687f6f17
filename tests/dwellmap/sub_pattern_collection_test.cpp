// Sub-pattern collections: order and placement, refused items and lists, dwell ticks and totals over the
// lists as they are now, the dwell-time resolution and the field of view.
#include "dwellmap_test_support.h"

#include "comtypes/comtypes_registration.h"
#include "module/geometry_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

using namespace dwellmap_test;

namespace {

// Value, offsets and repeat count of an item, and its list.
auto PlacementOf(ISubPatternCollection* collection, std::int32_t index) {
    CComPtr<ISubPattern> item;
    EXPECT_EQ(collection->Item(index, &item), S_OK);
    std::int32_t value = 0;
    std::uint16_t x = 0, y = 0;
    std::uint32_t repeat = 0;
    CComPtr<IPatternPointList> list;
    EXPECT_EQ(item->get_Value(&value), S_OK);
    EXPECT_EQ(item->get_OffsetX(&x), S_OK);
    EXPECT_EQ(item->get_OffsetY(&y), S_OK);
    EXPECT_EQ(item->get_RepeatCount(&repeat), S_OK);
    EXPECT_EQ(item->get_PointList(&list), S_OK);
    // The list comes back as a raw pointer only so it can be compared by identity with the pointer
    // given to Add; the local CComPtr still drops its own reference on return, so the caller's
    // reference is what keeps the list alive.
    return std::tuple{value, x, y, repeat, static_cast<IPatternPointList*>(list.Get())};
}

// Minimum and maximum dwell ticks and the total point count.
using Summary = std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>;
Summary SummaryOf(ISubPatternCollection* collection) {
    // The outputs start at 1, not 0, so the cases expecting zeros show that each getter really
    // wrote its output.
    std::uint16_t minimum = 1, maximum = 1;
    std::uint32_t total = 1;
    EXPECT_EQ(collection->get_MinimumDwellTicks(&minimum), S_OK);
    EXPECT_EQ(collection->get_MaximumDwellTicks(&maximum), S_OK);
    EXPECT_EQ(collection->get_TotalPointCount(&total), S_OK);
    return {minimum, maximum, total};
}

} // namespace

TEST(SubPatternCollection, ItemsComeBackInAddingOrderAndOthersAreRefusedWithoutErrorInformation) {
    auto collection = NewCollection();
    auto first = ListOf(PointsWithDwells({1}));
    auto second = ListOf(PointsWithDwells({2, 3}));
    ASSERT_EQ(collection->Add(first, 7, 100, 200, 3), S_OK);
    // Extremes go in unchanged: a negative value, the top 16-bit offset and the top 32-bit repeat
    // count, none clamped.
    ASSERT_EQ(collection->Add(second, -5, 65535, 0, 0xFFFFFFFFu), S_OK);
    std::int32_t count = 0;
    ASSERT_EQ(collection->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(PlacementOf(collection, 0), (std::tuple(7, 100, 200, 3u, first.Get())));
    EXPECT_EQ(PlacementOf(collection, 1), (std::tuple(-5, 65535, 0, 0xFFFFFFFFu, second.Get())));
    // Index 2 is one past the last item; the int32 extremes check that neither end wraps into the
    // valid range.
    for (std::int32_t index :
         {-1, 2, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        // Empties the thread's description first, so the check below sees only what this Item call
        // left.
        TakeErrorDescription();
        CComPtr<ISubPattern> item;
        EXPECT_EQ(collection->Item(index, &item), E_INVALIDARG) << index;
        // A refused Item leaves the out pointer null.
        EXPECT_FALSE(item);
        // An out-of-range index is refused without a description, unlike the null list below,
        // which names its reason.
        EXPECT_EQ(TakeErrorDescription(), u"");
    }
    EXPECT_EQ(collection->Item(0, nullptr), E_POINTER);
    EXPECT_EQ(collection->Add(nullptr, 0, 0, 0, 1), E_INVALIDARG);
    EXPECT_EQ(TakeErrorDescription(), u"pointList object is null");
    // The refused Add added nothing; the count is still 2.
    ASSERT_EQ(collection->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
}

// Lists are held by reference and read as they are now; a list added twice counts twice.
TEST(SubPatternCollection, DwellTicksAndTotalSpanEveryPointOfEverySubPattern) {
    const struct {
        const char* label;
        std::vector<std::vector<std::uint16_t>> lists;
        std::uint16_t minimum, maximum;
        std::uint32_t total;
    } cases[] = {
        {"no sub pattern", {}, 0, 0, 0},
        {"only an empty list", {{}}, 0, 0, 0},
        {"minimum 3 in the first list, maximum 12 in the second, 3 + 2 points",
         {{5, 9, 3}, {12, 4}},
         3,
         12,
         5},
        {"the full tick range", {{0, 65535}}, 0, 65535, 2},
    };
    // Each case starts from a new collection, so nothing carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto collection = NewCollection();
        for (const auto& dwells : c.lists) {
            std::vector<PatternPoint> points;
            for (std::uint16_t dwell : dwells)
                points.push_back(MakePoint(100, 200, dwell, PointFlag_Acquire));
            // Placement and repeat count are the same in every case; only the dwell ticks vary, so
            // only they can move the summary.
            ASSERT_EQ(collection->Add(ListOf(points), 0, 10, 10, 4), S_OK);
        }
        // With no items or only an empty list, all three read 0 rather than a sentinel such as
        // 65535.
        EXPECT_EQ(SummaryOf(collection), Summary(c.minimum, c.maximum, c.total));
    }
    auto collection = NewCollection();
    auto list = ListOf(PointsWithDwells({8, 2, 6}));
    ASSERT_EQ(collection->Add(list, 0, 0, 0, 1), S_OK);
    ASSERT_EQ(collection->Add(list, 0, 0, 0, 1), S_OK);
    // The same list held twice gives 3 + 3 points, and its dwell range counts once per copy.
    EXPECT_EQ(SummaryOf(collection), (Summary(2, 8, 6))); // 3 + 3
    // Shrinking the shared list to one point keeps its first dwell, 8, so both copies now read 8
    // as minimum and maximum and give 1 + 1 points.
    ASSERT_EQ(QueryAs<IPatternPointListCount>(list.Get())->SetPointCount(1), S_OK);
    EXPECT_EQ(SummaryOf(collection), (Summary(8, 8, 2))); // 1 + 1
}

TEST(SubPatternCollection, RefusedValuesLeaveTheLastAcceptedOne) {
    // The comtypes classes are registered before the field-of-view calls below pass or receive
    // rectangle objects.
    RegisterComTypesClasses();
    auto collection = NewCollection();
    double resolution = -1.0;
    ASSERT_EQ(collection->get_DwellTimeResolution(&resolution), S_OK);
    // A new collection's resolution is 0.
    EXPECT_EQ(resolution, 0.0);
    ASSERT_EQ(collection->put_DwellTimeResolution(4e-7), S_OK);
    // A tiny negative value, NaN and infinity are each refused.
    for (double bad : {-1e-9, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(collection->put_DwellTimeResolution(bad), E_INVALIDARG) << bad;
    ASSERT_EQ(collection->get_DwellTimeResolution(&resolution), S_OK);
    // After the three refusals the last accepted value, 4e-7, is still held.
    EXPECT_EQ(resolution, 4e-7);

    using Norvane::Lumis::RectangleInt;
    // Each call asks the collection for its field of view again, so every read gets whatever
    // object it hands out at that moment.
    const auto fieldOfView = [&] {
        CComPtr<IRectangleInt> rectangle;
        EXPECT_EQ(collection->get_FieldOfView(&rectangle), S_OK);
        return rectangle;
    };
    // A new collection's field of view is all zeros.
    EXPECT_EQ(Norvane::Lumis::ReadRectangleInt(fieldOfView()), (RectangleInt{0, 0, 0, 0}));
    const RectangleInt range{16384, 16000, 49152, 50000};
    auto client = Norvane::Lumis::CreateRectangleInt(range);
    ASSERT_EQ(collection->put_FieldOfView(client), S_OK);
    ASSERT_EQ(client->put_Left(1), S_OK); // copied in, so the client's change is not seen
    TakeErrorDescription();
    EXPECT_EQ(collection->put_FieldOfView(nullptr), E_INVALIDARG);
    EXPECT_EQ(TakeErrorDescription(), u"FieldOfView object is null");
    // Neither the client's later change nor the refused null put altered the stored rectangle.
    EXPECT_EQ(Norvane::Lumis::ReadRectangleInt(fieldOfView()), range);
    EXPECT_NE(fieldOfView().Get(), client.Get()); // handed out as a new object
}
