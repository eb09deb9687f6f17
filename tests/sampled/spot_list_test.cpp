// The spot lists: one template per distinct tick count placed at every position, the collection's tick,
// the gate pulse and update counts, the checks of item dwell times, indexing, enumeration and copying.
#include "sampled_test_support.h"

#include "core/validation.h"
#include "platform/enum_variant.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

class SpotListTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        list = CreateInstance<IPatternSpotList>(CLSID_PatternSpotList);
        list2 = CreateInstance<IPatternSpotList2>(CLSID_PatternSpotList2);
    }

    CComPtr<IPatternSpotList> list;
    CComPtr<IPatternSpotList2> list2;

    void AddItems(std::initializer_list<double> dwellTimes) {
        double x = 0.0;
        for (double dwellTime : dwellTimes)
            ASSERT_EQ(list2->AddItem(At(x += 0.125, 0.5), dwellTime), S_OK);
    }
};

std::vector<PatternPoint> Template(std::size_t samples, std::uint16_t ticks) {
    return std::vector<PatternPoint>(samples, MakePoint(0, 0, ticks, PointFlag_Acquire));
}

// DwellTime 1e-6 in 4 samples: the collection's tick is 2.5e-7 s, one tick per sample; the three positions
// share the one template at their DAC offsets (16384 + 32768 x), the last one clamped to the field.
TEST_F(SpotListTest, PositionsShareOneTemplateOfOneTickSamplesAtTheirOffsets) {
    ASSERT_EQ(list->put_SamplesPerPosition(4), S_OK);
    for (auto [x, y] : {std::pair(0.25, 0.5), std::pair(0.0, 1.0), std::pair(2.0, -1.0)})
        ASSERT_EQ(list->Add(At(x, y)), S_OK);
    const Rendering rendering = Render(list);
    ASSERT_EQ(rendering.subPatterns.size(), 3u);
    const std::uint16_t expected[][2] = {{24576, 32768}, {16384, 49152}, {65535, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rendering.subPatterns[i].list, rendering.subPatterns[0].list);
        EXPECT_EQ(rendering.subPatterns[i].offsetX, expected[i][0]);
        EXPECT_EQ(rendering.subPatterns[i].offsetY, expected[i][1]);
        EXPECT_EQ(rendering.subPatterns[i].repeats, 1u);
    }
    EXPECT_EQ(rendering.subPatterns[0].points, Template(4, 1));
    EXPECT_DOUBLE_EQ(rendering.resolution, 2.5e-7);
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 66666u); // floor((1 / 60) / 2.5e-7)
    EXPECT_EQ(BoxOf(list), (Lumis::RectangleInt{16384, 0, 65536, 49153}));
}

// Items of 1, 2.4 and 1 us in one sample: tick 1 us, ticks 1 and round(2.4) = 2, two templates.
// In two samples the tick halves and every template holds two points of the same counts.
TEST_F(SpotListTest, ItemsWithTheSameTickCountShareATemplate) {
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

// The first list counts the gate pulse (1.2e-6 s) in the resolution Validate computes for its sample
// dwell (2.5e-8 s: 48 ticks); the second in its rendering's own tick, 1e-6 / 2 = 5e-7 s: ceil(2.4) = 3.
TEST_F(SpotListTest, GatePulseIdleTicksCountInTheResolutionOfEachList) {
    double resolution = 0.0; // a fresh list already reports the tick of its default 1e-6 s sample
    ASSERT_EQ(list->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_EQ(resolution, 2.5e-8);
    ASSERT_EQ(list->Add(At(0.5, 0.5)), S_OK);
    AddItems({1e-6});
    ASSERT_EQ(list2->put_SamplesPerPosition(2), S_OK);
    EXPECT_EQ(Render(list).gatePulseIdleTicks, 0u);
    EXPECT_EQ(Render(list2).gatePulseIdleTicks, 0u);
    ASSERT_EQ(list->put_EnableGatePulse(VARIANT_TRUE), S_OK);
    ASSERT_EQ(list2->put_EnableGatePulse(VARIANT_TRUE), S_OK);
    EXPECT_EQ(Render(list).gatePulseIdleTicks, 48u);
    EXPECT_EQ(Render(list2).gatePulseIdleTicks, 3u);
}

// A dwell field holds 65535 ticks: an item of exactly 65535 times the smallest renders; more, or a smallest
// dwell that is not a positive time (an item added without one), fails the render.
TEST_F(SpotListTest, ItemDwellTimesTheTicksCannotCarryFailTheRender) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<std::vector<double>, bool> cases[] = {
        {{1e-6, 65535e-6}, true}, {{1e-6, 65536e-6}, false},
        {{0.0, 1e-6}, false},     {{-1e-6}, false},
        {{1e-6, nan}, false},     {{std::numeric_limits<double>::infinity()}, false},
    };
    for (const auto& [dwellTimes, renders] : cases) {
        SCOPED_TRACE(dwellTimes.back());
        ASSERT_EQ(list2->Clear(), S_OK);
        for (double dwellTime : dwellTimes)
            ASSERT_EQ(list2->AddItem(At(0.5, 0.5), dwellTime), S_OK);
        CComPtr<IScanDefinition> definition;
        if (renders) {
            const Rendering rendering = Render(list2);
            ASSERT_EQ(rendering.subPatterns.size(), 2u);
            EXPECT_EQ(rendering.subPatterns[1].points, Template(1, 65535));
            continue;
        }
        EXPECT_EQ(list2->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IPatternSpotList2, u"Item DwellTime out of range.");
    }
    ASSERT_EQ(list2->Clear(), S_OK);
    ASSERT_EQ(list2->Add(CreateInstance<IPatternSpotListItem>(CLSID_PatternSpotListItem)), S_OK);
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(list2->Render(&definition), E_INVALIDARG);
    ExpectError(IID_IPatternSpotList2, u"Item DwellTime out of range.");
}

TEST_F(SpotListTest, ItemIsZeroBasedAndRefusesIndicesOutsideTheList) {
    ASSERT_EQ(list->Add(At(0.1, 0.2)), S_OK);
    ASSERT_EQ(list->Add(At(0.3, 0.4)), S_OK);
    AddItems({2e-6});
    CComPtr<ICoordinateFloat> position;
    ASSERT_EQ(list->Item(1, &position), S_OK);
    EXPECT_EQ(ValuesOf(position), std::pair(0.3, 0.4));
    CComPtr<IPatternSpotListItem> item;
    ASSERT_EQ(list2->Item(0, &item), S_OK);
    double dwellTime = 0.0;
    ASSERT_EQ(item->get_DwellTime(&dwellTime), S_OK);
    EXPECT_EQ(dwellTime, 2e-6);
    for (std::int32_t index : {-1, 2, std::numeric_limits<std::int32_t>::min()}) {
        CComPtr<ICoordinateFloat> none;
        EXPECT_EQ(list->Item(index, &none), E_INVALIDARG);
        ExpectError(IID_IPatternSpotList, u"invalid vector<T> subscript");
    }
    for (std::int32_t index : {-1, 1}) {
        CComPtr<IPatternSpotListItem> none;
        EXPECT_EQ(list2->Item(index, &none), E_INVALIDARG);
        ExpectError(IID_IPatternSpotList2, u"invalid vector<T> subscript");
    }
}

std::pair<double, double> PositionIn(const VARIANT& value) {
    return ValuesOf(QueryAs<ICoordinateFloat>(value.pdispVal));
}

// The enumerator walks the list's current contents, keeps the list alive, and reports S_FALSE when fewer
// elements remain than were asked for.
TEST_F(SpotListTest, EnumeratorsFollowTheAutomationRulesAndOutliveTheirList) {
    for (double x : {0.1, 0.2, 0.3})
        ASSERT_EQ(list->Add(At(x, 0.5)), S_OK);
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get__NewEnum(&unknown), S_OK);
    auto enumerator = QueryAs<IEnumVARIANT>(unknown.Get());
    ASSERT_TRUE(enumerator);
    list.Release();

    VARIANT values[4]{};
    ULONG fetched = 0;
    ASSERT_EQ(enumerator->Next(1, values, nullptr), S_OK);
    EXPECT_EQ(PositionIn(values[0]), std::pair(0.1, 0.5));
    CComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    VariantClear(&values[0]);
    EXPECT_EQ(enumerator->Next(4, values, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(PositionIn(values[1]), std::pair(0.3, 0.5));
    for (VARIANT& value : values)
        VariantClear(&value);
    EXPECT_EQ(enumerator->Next(1, values, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(clone->Skip(1), S_OK); // the clone started after the first element
    ASSERT_EQ(clone->Next(1, values, nullptr), S_OK);
    EXPECT_EQ(PositionIn(values[0]), std::pair(0.3, 0.5));
    VariantClear(&values[0]);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    ASSERT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Skip(3), S_OK);
}

TEST_F(SpotListTest, ItemEnumeratorHandsOutItemsWithTheirStoredDwellTimes) {
    AddItems({0.0, 3e-6}); // an item dwell of 0 cannot be put on an item, yet is handed out as stored
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(list2->get__NewEnum(&unknown), S_OK);
    VARIANT values[2]{};
    ULONG fetched = 0;
    ASSERT_EQ(QueryAs<IEnumVARIANT>(unknown.Get())->Next(2, values, &fetched), S_OK);
    for (auto [i, expected] : {std::pair(0, 0.0), std::pair(1, 3e-6)}) {
        double dwellTime = -1.0;
        ASSERT_EQ(QueryAs<IPatternSpotListItem>(values[i].pdispVal)->get_DwellTime(&dwellTime), S_OK);
        EXPECT_EQ(dwellTime, expected);
        VariantClear(&values[i]);
    }
}

TEST_F(SpotListTest, EmptyListsAreInvalidAndHaveNoBoundingBox) {
    for (IPattern* pattern : std::initializer_list<IPattern*>{list, list2}) {
        CComPtr<IRectangleInt> box;
        EXPECT_EQ(pattern->GetDacBoundingBox(&box), E_UNEXPECTED);
        const auto report = TakePublishedErrorInfo();
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->description, u"Empty SpotList");
        double time = -1.0;
        EXPECT_EQ(pattern->GetLoopTime(&time), S_OK);
        EXPECT_EQ(time, 0.0);
        EXPECT_EQ(pattern->GetMinDwellTime(&time), S_OK);
        EXPECT_EQ(time, list2 == pattern ? 0.0 : 1e-6);
    }
}

// DwellTime is stored as given and judged by Validate.
TEST_F(SpotListTest, DwellTimeIsJudgedByValidate) {
    ASSERT_EQ(list->Add(At(0.5, 0.5)), S_OK);
    for (double dwellTime : {0.0, -1e-6, std::numeric_limits<double>::infinity()}) {
        ASSERT_EQ(list->put_DwellTime(dwellTime), S_OK);
        CComPtr<IPatternValidationResult> result;
        ASSERT_EQ(list->Validate(&result), S_OK);
        EXPECT_EQ(ReadValidationResult(result).description, u"DwellTime out of range.") << dwellTime;
    }
    for (IPatternShape* pattern : std::initializer_list<IPatternShape*>{list, list2})
        EXPECT_EQ(pattern->Accept(nullptr), E_NOTIMPL);
}

// CopyTo appends after what the target holds; copying a list onto itself doubles it.
TEST_F(SpotListTest, CopyToAppendsThePositionsAfterTheTargetsOwn) {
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

// Min, max and loop time of the second list come from its items.
TEST_F(SpotListTest, TheSecondListsTimesComeFromItsItems) {
    AddItems({3e-6, 1e-6, 2e-6});
    double time = 0.0;
    ASSERT_EQ(list2->GetMinDwellTime(&time), S_OK);
    EXPECT_EQ(time, 1e-6);
    ASSERT_EQ(list2->GetMaxDwellTime(&time), S_OK);
    EXPECT_EQ(time, 3e-6);
    ASSERT_EQ(list2->GetLoopTime(&time), S_OK);
    EXPECT_DOUBLE_EQ(time, 6e-6);
}

} // namespace
} // namespace Norvane::testing
