// The spot and the spot lists. A spot repeats one exposure point to fill an acquisition update interval,
// its dwell in whole ticks, and refuses intervals that give no point count. A list places one template per
// distinct tick count at every position; its items' dwells must fit the ticks; it indexes, enumerates and
// copies its contents.
#include "sampled_test_support.h"

#include "core/validation.h"
#include "platform/enum_variant.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class SpotTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        spot = CreateInstance<IPatternSpot>(CLSID_PatternSpot);
        list = CreateInstance<IPatternSpotList>(CLSID_PatternSpotList);
        list2 = CreateInstance<IPatternSpotList2>(CLSID_PatternSpotList2);
    }

    void AddItems(std::initializer_list<double> dwellTimes) {
        double x = 0.0;
        for (double dwellTime : dwellTimes)
            ASSERT_EQ(list2->AddItem(At(x += 0.125, 0.5), dwellTime), S_OK);
    }

    CComPtr<IPatternSpot> spot;
    CComPtr<IPatternSpotList> list;
    CComPtr<IPatternSpotList2> list2;
};

std::vector<PatternPoint> Template(std::size_t samples, std::uint16_t ticks) {
    return std::vector<PatternPoint>(samples, MakePoint(0, 0, ticks, PointFlag_Acquire));
}

// The resolution is the device's dwell unit, 2.5e-8 s, while the dwell fits 4095 units; 1e-3 s needs
// 1e-3 / (4095 * 2.5e-8) = 9.8, so 2^4 units: 4e-7 s.
TEST_F(SpotTest, RepeatsOnePointToFillTheIntervalWithItsDwellRoundedToTheNearestTick) {
    const struct {
        double interval;
        double dwellTime;
        std::size_t points;
        double resolution;
        std::uint16_t ticks;
        std::uint32_t updatePoints;
    } cases[] = {
        // ceil(16666.67) = 16667 points; floor gives one update point less; 1e-6 / 2.5e-8 = 40 ticks.
        {1.0 / 60.0, 1e-6, 16667, 2.5e-8, 40, 16666},
        {1e-3, 1e-3, 1, 4e-7, 2500, 1},       // an interval of exactly one dwell: one point
        {1e-5, 1.01e-6, 10, 2.5e-8, 40, 9},   // 40.4 ticks round down; ceil(9.9) = 10 points
        {1e-5, 1.0125e-6, 10, 2.5e-8, 41, 9}, // 40.5 ticks round up
        {5e-7, 1e-6, 1, 2.5e-8, 40, 0},       // shorter than one dwell: one point, no update inside it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwellTime);
        ASSERT_EQ(spot->put_AcquisitionUpdateInterval(c.interval), S_OK);
        ASSERT_EQ(spot->put_DwellTime(c.dwellTime), S_OK);
        const Rendering rendering = Render(spot);
        ASSERT_EQ(rendering.subPatterns.size(), 1u);
        // Every point at 16384 + 32768 * 0.5.
        EXPECT_EQ(rendering.subPatterns[0].points,
                  std::vector(c.points, MakePoint(32768, 32768, c.ticks, PointFlag_Acquire)));
        EXPECT_EQ(rendering.acquisitionUpdatePoints, c.updatePoints);
        EXPECT_DOUBLE_EQ(rendering.resolution, c.resolution);
        double loopTime = 0.0;
        ASSERT_EQ(spot->GetLoopTime(&loopTime), S_OK);
        EXPECT_DOUBLE_EQ(loopTime, static_cast<double>(c.points) * c.dwellTime);
    }
}

// Position takes any values; the point lands on the nearest edge of the DAC range and so does the box.
TEST_F(SpotTest, APositionOutsideTheFieldIsKeptAndRendersOnTheNearestEdge) {
    ASSERT_EQ(spot->put_Position(At(2.0, -1.0)), S_OK); // 16384 + 65536 = 81920, 16384 - 32768 < 0
    CComPtr<ICoordinateFloat> position;
    ASSERT_EQ(spot->get_Position(&position), S_OK);
    EXPECT_EQ(ValuesOf(position), std::pair(2.0, -1.0));
    EXPECT_EQ(RenderedPoints(spot).at(0), MakePoint(65535, 0, 40, PointFlag_Acquire));
    EXPECT_EQ(BoxOf(spot), (Lumis::RectangleInt{65535, 0, 65536, 1}));
    ASSERT_EQ(spot->put_Position(At(0.25, 0.75)), S_OK); // 16384 + 8192, 16384 + 24576
    EXPECT_EQ(BoxOf(spot), (Lumis::RectangleInt{24576, 40960, 24577, 40961}));
}

// An interval that gives no point count, or more points than a list holds, fails the render and the loop
// time alike instead of sizing a list from a negative or wrapped count.
TEST_F(SpotTest, AnIntervalWithoutAPointCountThatFitsFailsWithItsReason) {
    const std::u16string notPositive = u"AcquisitionUpdateInterval must be greater than 0 to render a spot";
    const std::u16string tooLong =
        u"AcquisitionUpdateInterval / DwellTime exceeds the 2147483647 points of a point list";
    const std::pair<double, std::u16string> cases[] = {
        {0.0, notPositive}, {-1.0, notPositive},    {kNaN, notPositive},
        {1e300, tooLong},   {2147.483648, tooLong}, // 2^31 points of 1 us
    };
    for (const auto& [interval, message] : cases) {
        SCOPED_TRACE(interval);
        ASSERT_EQ(spot->put_AcquisitionUpdateInterval(interval), S_OK);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(spot->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IExclusionAwarePattern, message);
        double loopTime = 0.0;
        EXPECT_EQ(spot->GetLoopTime(&loopTime), E_INVALIDARG);
        ExpectError(IID_IPatternSpot, message);
    }
}

// DwellTime 1e-6 in 4 samples: the collection's tick is 2.5e-7 s, one tick per sample; the three positions
// share the one template at their DAC offsets (16384 + 32768 x), the last one clamped to the field.
TEST_F(SpotTest, PositionsShareOneTemplateOfOneTickSamplesAtTheirOffsets) {
    ASSERT_EQ(list->put_SamplesPerPosition(4), S_OK);
    for (auto [x, y] : {std::pair(0.25, 0.5), std::pair(0.0, 1.0), std::pair(2.0, -1.0)})
        ASSERT_EQ(list->Add(At(x, y)), S_OK);
    const Rendering rendering = Render(list);
    ASSERT_EQ(rendering.subPatterns.size(), 3u);
    const std::uint16_t expected[][2] = {{24576, 32768}, {16384, 49152}, {65535, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const RenderedSubPattern& sub = rendering.subPatterns[i];
        EXPECT_EQ(sub.list, rendering.subPatterns[0].list);
        EXPECT_EQ(std::tuple(sub.offsetX, sub.offsetY, sub.repeats),
                  std::tuple(expected[i][0], expected[i][1], 1u));
    }
    EXPECT_EQ(rendering.subPatterns[0].points, Template(4, 1));
    EXPECT_DOUBLE_EQ(rendering.resolution, 2.5e-7);
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 66666u); // floor((1 / 60) / 2.5e-7)
    EXPECT_EQ(BoxOf(list), (Lumis::RectangleInt{16384, 0, 65536, 49153}));
}

// Items of 1, 2.4 and 1 us in one sample: tick 1 us, ticks 1 and round(2.4) = 2, two templates.
// In two samples the tick halves and every template holds two points of the same counts.
TEST_F(SpotTest, ItemsWithTheSameTickCountShareATemplate) {
    AddItems({1e-6, 2.4e-6, 1e-6, 2.6e-6});
    for (std::int32_t samples : {1, 2}) {
        SCOPED_TRACE(samples);
        ASSERT_EQ(list2->put_SamplesPerPosition(samples), S_OK);
        const Rendering rendering = Render(list2);
        ASSERT_EQ(rendering.subPatterns.size(), 4u);
        EXPECT_DOUBLE_EQ(rendering.resolution, 1e-6 / samples);
        const auto& p = rendering.subPatterns;
        EXPECT_EQ(p[0].list, p[2].list);
        EXPECT_EQ(std::set<IPatternPointList*>({p[0].list, p[1].list, p[3].list}).size(), 3u);
        EXPECT_EQ(p[0].points, Template(samples, 1));
        EXPECT_EQ(p[1].points, Template(samples, 2));
        EXPECT_EQ(p[3].points, Template(samples, 3)); // 2.6 rounds up
        EXPECT_EQ(rendering.acquisitionUpdatePoints,
                  static_cast<std::uint32_t>((1.0 / 60.0) / (1e-6 / samples)));
    }
}

// A dwell field holds 65535 ticks: an item of exactly 65535 times the smallest renders; more, or a smallest
// dwell that is not a positive time (an item added without one), fails the render.
TEST_F(SpotTest, ItemDwellTimesTheTicksCannotCarryFailTheRender) {
    const std::pair<std::vector<double>, bool> cases[] = {
        {{1e-6, 65535e-6}, true}, {{1e-6, 65536e-6}, false}, {{0.0, 1e-6}, false}, {{-1e-6}, false},
        {{1e-6, kNaN}, false},    {{kInf}, false},           {{}, false}, // an item put without a dwell time
    };
    for (const auto& [dwellTimes, renders] : cases) {
        SCOPED_TRACE(dwellTimes.empty() ? -1.0 : dwellTimes.back());
        ASSERT_EQ(list2->Clear(), S_OK);
        for (double dwellTime : dwellTimes)
            ASSERT_EQ(list2->AddItem(At(0.5, 0.5), dwellTime), S_OK);
        if (dwellTimes.empty()) {
            ASSERT_EQ(list2->Add(CreateInstance<IPatternSpotListItem>(CLSID_PatternSpotListItem)), S_OK);
        }
        if (renders) {
            EXPECT_EQ(Render(list2).subPatterns.at(1).points, Template(1, 65535));
            continue;
        }
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(list2->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IPatternSpotList2, u"Item DwellTime out of range.");
    }
}

// An empty list has no box and plays no time; a fresh first list already reports the tick of its default
// 1e-6 s sample. The second list's times come from its items: the shortest, the longest and their sum.
TEST_F(SpotTest, TheTimesAndBoxOfAListComeFromItsContents) {
    double time = -1.0;
    ASSERT_EQ(list->GetDwellTimeResolution(&time), S_OK);
    EXPECT_EQ(time, 2.5e-8);
    for (IPattern* pattern : std::initializer_list<IPattern*>{list, list2}) {
        CComPtr<IRectangleInt> box;
        EXPECT_EQ(pattern->GetDacBoundingBox(&box), E_UNEXPECTED);
        EXPECT_EQ(TakePublishedErrorInfo().value().description, u"Empty SpotList");
        EXPECT_EQ(pattern->GetLoopTime(&time), S_OK);
        EXPECT_EQ(time, 0.0);
        EXPECT_EQ(pattern->GetMinDwellTime(&time), S_OK);
        EXPECT_EQ(time, list2 == pattern ? 0.0 : 1e-6);
    }
    AddItems({3e-6, 1e-6, 2e-6});
    ASSERT_EQ(list2->GetMinDwellTime(&time), S_OK);
    EXPECT_EQ(time, 1e-6);
    ASSERT_EQ(list2->GetMaxDwellTime(&time), S_OK);
    EXPECT_EQ(time, 3e-6);
    ASSERT_EQ(list2->GetLoopTime(&time), S_OK);
    EXPECT_DOUBLE_EQ(time, 6e-6);

    // The first list's DwellTime is stored as given and judged by Validate.
    ASSERT_EQ(list->Add(At(0.5, 0.5)), S_OK);
    for (double dwellTime : {0.0, -1e-6, kInf}) {
        ASSERT_EQ(list->put_DwellTime(dwellTime), S_OK);
        CComPtr<IPatternValidationResult> result;
        ASSERT_EQ(list->Validate(&result), S_OK);
        EXPECT_EQ(ReadValidationResult(result).description, u"DwellTime out of range.") << dwellTime;
    }
    // Validate recomputes the tick for the sample dwell put since: 1e-3 s in 2 samples is 5e-4 s, which
    // needs 5e-4 / (4095 * 2.5e-8) = 4.9, so 2^3 units: 2e-7 s.
    ASSERT_EQ(list->put_DwellTime(1e-3), S_OK);
    ASSERT_EQ(list->put_SamplesPerPosition(2), S_OK);
    CComPtr<IPatternValidationResult> result;
    ASSERT_EQ(list->Validate(&result), S_OK);
    ASSERT_EQ(list->GetDwellTimeResolution(&time), S_OK);
    EXPECT_DOUBLE_EQ(time, 2e-7);
}

std::pair<double, double> PositionIn(const VARIANT& value) {
    return ValuesOf(QueryAs<ICoordinateFloat>(value.pdispVal));
}

// The enumerator keeps its list alive and hands out its positions; the item enumerator hands out items
// with their stored dwell times, 0 among them although an item's own setter refuses it.
TEST_F(SpotTest, EnumeratorsHandOutTheContentsAndOutliveTheirList) {
    const double xs[] = {0.1, 0.2, 0.3};
    for (double x : xs)
        ASSERT_EQ(list->Add(At(x, 0.5)), S_OK);
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get__NewEnum(&unknown), S_OK);
    list.Release();
    VARIANT values[3]{};
    ULONG fetched = 0;
    ASSERT_EQ(QueryAs<IEnumVARIANT>(unknown.Get())->Next(3, values, &fetched), S_OK);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(PositionIn(values[i]), std::pair(xs[i], 0.5));
        VariantClear(&values[i]);
    }

    AddItems({0.0, 3e-6});
    unknown.Release();
    ASSERT_EQ(list2->get__NewEnum(&unknown), S_OK);
    ASSERT_EQ(QueryAs<IEnumVARIANT>(unknown.Get())->Next(2, values, &fetched), S_OK);
    for (auto [i, expected] : {std::pair(0, 0.0), std::pair(1, 3e-6)}) {
        double dwellTime = -1.0;
        ASSERT_EQ(QueryAs<IPatternSpotListItem>(values[i].pdispVal)->get_DwellTime(&dwellTime), S_OK);
        EXPECT_EQ(dwellTime, expected);
        VariantClear(&values[i]);
    }
}

// CopyTo appends after what the target holds; copying a list onto itself doubles it.
TEST_F(SpotTest, CopyToAppendsThePositionsAfterTheTargetsOwn) {
    ASSERT_EQ(list->Add(At(0.1, 0.1)), S_OK);
    auto target = CreateInstance<IPatternSpotList>(CLSID_PatternSpotList);
    ASSERT_EQ(target->Add(At(0.9, 0.9)), S_OK);
    auto cloneable = QueryAs<ICloneablePattern>(list.Get());
    ASSERT_EQ(cloneable->CopyTo(target), S_OK);
    ASSERT_EQ(cloneable->CopyTo(list), S_OK);
    std::int32_t count = 0;
    for (auto [pattern, expected] :
         {std::pair(target.Get(), std::pair(0.9, 0.1)), std::pair(list.Get(), std::pair(0.1, 0.1))}) {
        ASSERT_EQ(pattern->get_Count(&count), S_OK);
        EXPECT_EQ(count, 2);
        CComPtr<ICoordinateFloat> first, second;
        ASSERT_EQ(pattern->Item(0, &first), S_OK);
        ASSERT_EQ(pattern->Item(1, &second), S_OK);
        EXPECT_EQ(std::pair(ValuesOf(first).first, ValuesOf(second).first), expected);
    }
}

} // namespace
} // namespace Norvane::testing
