// What a collection does once per member and rendering: its settings reach the members (and are
// left alone where a member holds them already), members are validated by their own rendering with the
// collection's description when one fails, and the dwell span of the output is taken over every point.
#include "base/geometry_io.h"
#include "common/job_object.h"
#include "common/pattern_test_support.h"
#include "core/rendering_conversions.h"
#include "dwellmap/dwell_tick_range.h"
#include "platform/dispatch_impl.h"
#include "platform/object.h"

#include <beamweaver/composition.h>
#include <beamweaver/polygon.h>
#include <beamweaver/shapes.h>
#include <beamweaver/spot.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::testing;
using Norvane::CheckResult;
using Norvane::CreateInstance;

namespace {

CComPtr<IPatternShape> Rectangle(const RectangleFloat& area, bool isExclusion = false) {
    auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    CheckResult(rectangle->put_Rectangle(CreateRectangleFloat(area)));
    CheckResult(QueryAs<IExcludablePatternShape>(rectangle.Get())
                    ->put_IsExclusion(isExclusion ? VARIANT_TRUE : VARIANT_FALSE));
    return rectangle.Get();
}

CComPtr<IPatternShape> Polygon() {
    return CreateInstance<IPatternShape>(CLSID_PatternPolygon);
}

// Two positions sampled 3 times: a sample of 1e-6 / 3 s is 13.3 ticks of the collection's 2.5e-8 s.
CComPtr<IPatternShape> SpotsThatDoNotConvert() {
    return FromJob<IPatternShape>("PatternSpotList",
                                  R"({"SamplesPerPosition": 3, "Add": [[0.25, 0.5], [0.75, 0.5]]})");
}

CComPtr<IBeamweaverCollection> CollectionOf(const std::vector<CComPtr<IPatternShape>>& members) {
    auto collection = CreateInstance<IBeamweaverCollection>(CLSID_BeamweaverCollection);
    for (const auto& member : members) {
        auto element = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
        CheckResult(element->put_Pattern(member));
        CheckResult(collection->Add(element));
    }
    return collection;
}

PatternRenderingSettings SettingsOf(IPatternShape* pattern) {
    CComPtr<IPatternRenderingProperties> properties;
    CheckResult(pattern->get_RenderingProperties(&properties));
    return ReadPatternRenderingProperties(properties);
}

void PutSettings(IPatternShape* pattern, const PatternRenderingSettings& settings) {
    CheckResult(pattern->put_RenderingProperties(MakePatternRenderingProperties(settings)));
}

PatternRenderingSettings WithAlignmentX(RangeInt range) {
    PatternRenderingSettings settings;
    settings.alignmentX.range = range;
    return settings;
}

// A client's own rendering properties: a record without any checks, read and written value by value.
class CClientRenderingProperties : public CComObjectRootBase,
                                   public IDispatchImpl<IPatternRenderingProperties> {
  public:
    using Interfaces = InterfaceMap<IPatternRenderingProperties>;
    explicit CClientRenderingProperties(const PatternRenderingSettings& settings) : s_(settings) {}

    HRESULT get_TargetDwellTimeResolution(double* v) override { return Get(v, s_.targetDwellTimeResolution); }
    HRESULT put_TargetDwellTimeResolution(double v) override { return Put(s_.targetDwellTimeResolution, v); }
    HRESULT get_GatePulseIdleTime(double* v) override { return Get(v, s_.gatePulseIdleTime); }
    HRESULT put_GatePulseIdleTime(double v) override { return Put(s_.gatePulseIdleTime, v); }
    HRESULT get_PreBlankingTime(double* v) override { return Get(v, s_.preBlankingTime); }
    HRESULT put_PreBlankingTime(double v) override { return Put(s_.preBlankingTime, v); }
    HRESULT get_PostBlankingTime(double* v) override { return Get(v, s_.postBlankingTime); }
    HRESULT put_PostBlankingTime(double v) override { return Put(s_.postBlankingTime, v); }
    HRESULT get_PatternStartAsymmetryTime(double* v) override { return Get(v, s_.patternStartAsymmetryTime); }
    HRESULT put_PatternStartAsymmetryTime(double v) override { return Put(s_.patternStartAsymmetryTime, v); }
    HRESULT get_GenerationStrategy(GenerationStrategy* v) override { return Get(v, s_.generationStrategy); }
    HRESULT put_GenerationStrategy(GenerationStrategy v) override { return Put(s_.generationStrategy, v); }
    HRESULT get_PatternAlignmentsX(IPatternAlignments** v) override {
        *v = MakePatternAlignments(s_.alignmentX).Detach();
        return S_OK;
    }
    HRESULT put_PatternAlignmentsX(IPatternAlignments* v) override {
        s_.alignmentX = ReadPatternAlignments(v, "PatternAlignmentsX");
        return S_OK;
    }
    HRESULT get_PatternAlignmentsY(IPatternAlignments** v) override {
        *v = MakePatternAlignments(s_.alignmentY).Detach();
        return S_OK;
    }
    HRESULT put_PatternAlignmentsY(IPatternAlignments* v) override {
        s_.alignmentY = ReadPatternAlignments(v, "PatternAlignmentsY");
        return S_OK;
    }

  private:
    template <class T> static HRESULT Get(T* out, T value) {
        *out = value;
        return S_OK;
    }
    template <class T> static HRESULT Put(T& field, T value) {
        field = value;
        return S_OK;
    }

    PatternRenderingSettings s_;
};

class CollectionSettingsTest : public LibraryTest {};

// A collection can hold values through a client's properties object that the library's own properties
// refuse (a negative start asymmetry): putting them into a member fails the rendering, and the member
// keeps what it had.
TEST_F(CollectionSettingsTest, ValuesTheMembersPropertiesRefuseFailTheRenderingAndLeaveTheMembers) {
    const auto member = Rectangle({0.2, 0.2, 0.4, 0.4});
    const auto collection = CollectionOf({member});
    Render(collection);
    const PatternRenderingSettings before = SettingsOf(member);
    PatternRenderingSettings refused;
    refused.patternStartAsymmetryTime = -1e-7;
    CheckResult(collection->put_RenderingProperties(
        Norvane::CComObjectEx<CClientRenderingProperties>::CreateInstance<IPatternRenderingProperties>(
            refused)));
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(collection->Render(&definition), E_INVALIDARG);
    EXPECT_FALSE(definition);
    EXPECT_TRUE(SettingsOf(member) == before);
}

// A member set through a client's properties object reads every value from it and renders as with the
// library's own object holding the same values.
TEST_F(CollectionSettingsTest, AClientsPropertiesObjectIsReadValueByValue) {
    PatternRenderingSettings settings;
    settings.preBlankingTime = 2e-6;
    settings.alignmentY = {{2000, 50000}, 3e9};
    const auto client = Rectangle({0.2, 0.2, 0.4, 0.4});
    CheckResult(client->put_RenderingProperties(
        Norvane::CComObjectEx<CClientRenderingProperties>::CreateInstance<IPatternRenderingProperties>(
            settings)));
    const auto own = Rectangle({0.2, 0.2, 0.4, 0.4});
    PutSettings(own, settings);
    EXPECT_TRUE(SettingsOf(client) == settings);
    EXPECT_EQ(ToString(RenderedPoints(client)), ToString(RenderedPoints(own)));
}

// A member's exclusion shape follows the alignment the collection pushes: a collection rendered once
// with the default alignment and again after a change cuts the same hole as a collection that had the
// changed alignment from the start.
TEST_F(CollectionSettingsTest, TheHoleOfAnExclusionMemberMovesWithTheCollectionsAlignment) {
    const auto make = [] {
        return CollectionOf({Rectangle({0.1, 0.1, 0.9, 0.9}), Rectangle({0.3, 0.3, 0.6, 0.6}, true)});
    };
    const auto changed = make();
    const Rendering before = Render(changed);
    PutSettings(changed, WithAlignmentX({0, 65535}));
    const Rendering after = Render(changed);

    const auto fresh = make();
    PutSettings(fresh, WithAlignmentX({0, 65535}));
    const Rendering expected = Render(fresh);
    ASSERT_EQ(after.subPatterns.size(), expected.subPatterns.size());
    for (std::size_t i = 0; i < expected.subPatterns.size(); ++i)
        EXPECT_EQ(ToString(after.subPatterns[i].points), ToString(expected.subPatterns[i].points)) << i;
    EXPECT_NE(ToString(before.subPatterns[0].points), ToString(after.subPatterns[0].points));
}

struct FailureCase {
    const char* name;
    std::function<std::vector<CComPtr<IPatternShape>>()> members;
    const char16_t* error;
};

// However far the rendering got, an invalid collection fails with the description of every invalid
// member in order, as its validation gives it; only a valid one fails with another member's error.
class CollectionRenderingFailure : public CollectionSettingsTest,
                                   public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CollectionRenderingFailure, ReportsTheValidationDescriptionBeforeAnyOtherError) {
    const auto collection = CollectionOf(GetParam().members());
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(collection->Render(&definition), E_INVALIDARG);
    EXPECT_FALSE(definition);
    ExpectError(IID_IExclusionAwarePattern, GetParam().error);
}

const FailureCase kFailures[] = {
    {"InvalidMembersAfterValidOnes",
     [] {
         return std::vector{Rectangle({0.1, 0.1, 0.2, 0.2}), Polygon(), Rectangle({0.5, 0.5, 0.6, 0.6}),
                            Polygon()};
     },
     u"Polygon must contain at least 3 points. Polygon must contain at least 3 points. "},
    {"InvalidMemberAfterOneThatDoesNotConvert",
     [] {
         return std::vector{SpotsThatDoNotConvert(), Polygon()};
     },
     u"Polygon must contain at least 3 points. "},
    {"ValidMembersOneOfWhichDoesNotConvert",
     [] {
         return std::vector{Rectangle({0.1, 0.1, 0.2, 0.2}), SpotsThatDoNotConvert()};
     },
     u"Member dwell times do not fit the collection's dwell time resolution"},
};

INSTANTIATE_TEST_SUITE_P(Collections, CollectionRenderingFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

struct TickRangeCase {
    const char* name;
    std::uint16_t usual;
    std::uint16_t shortest;
    std::uint16_t longest;
};

// Runs of 1 to 20 points, starting on and off a 16-byte boundary, hold the usual dwell except for the
// shortest and the longest, put at every pair of places (in any lane of a step of eight points or in
// the points after the last step). Positions and flags hold the extremes of their fields, so any of
// them taken for a dwell shows; dwells on both sides of 32768 show an order taken as signed.
class DwellTickRangeTest : public ::testing::TestWithParam<TickRangeCase> {};

TEST_P(DwellTickRangeTest, FindsTheExtremesWhereverTheyLie) {
    const TickRangeCase& c = GetParam();
    for (std::size_t offset = 0; offset < 2; ++offset)
        for (std::size_t size = 1; size <= 20; ++size)
            for (std::size_t low = 0; low < size; ++low)
                for (std::size_t high = 0; high < size; ++high) {
                    if (high == low && size > 1)
                        continue;
                    std::vector<PatternPoint> points(offset + size,
                                                     PatternPoint{0, 65535, c.usual, 255, 255});
                    const std::span<PatternPoint> run = std::span(points).subspan(offset);
                    run[low].dwell = c.shortest;
                    run[high].dwell = c.longest;
                    Norvane::Dwellmap::DwellTickRange range;
                    range.Include(run);
                    EXPECT_EQ(range.Maximum(), c.longest) << size << " points, longest at " << high;
                    EXPECT_EQ(range.Minimum(), size > 1 ? c.shortest : c.longest)
                        << size << " points, shortest at " << low;
                }
}

const TickRangeCase kTickRanges[] = {
    {"SmallDwells", 100, 3, 900},
    {"AcrossTheSignBit", 32768, 32767, 32769},
    {"AllAboveTheSignBit", 40000, 33000, 65534},
    {"WholeField", 30000, 1, 65535},
};

INSTANTIATE_TEST_SUITE_P(Dwells, DwellTickRangeTest, ::testing::ValuesIn(kTickRanges),
                         [](const auto& row) { return std::string(row.param.name); });

// Ranges of several lists fold into one, whatever their lengths; an empty list changes nothing, and a
// range of no points at all reads 0 both ways.
TEST(DwellTickRangeFolding, SpansEveryIncludedList) {
    Norvane::Dwellmap::DwellTickRange range;
    range.Include(std::vector<PatternPoint>{});
    EXPECT_EQ(std::pair(range.Minimum(), range.Maximum()), std::pair(std::uint16_t{0}, std::uint16_t{0}));
    range.Include(std::vector<PatternPoint>(17, PatternPoint{0, 0, 50000, 1, 0}));
    range.Include(std::vector<PatternPoint>{});
    range.Include(std::vector<PatternPoint>(9, PatternPoint{0, 0, 7, 1, 0}));
    EXPECT_EQ(range.Minimum(), 7);
    EXPECT_EQ(range.Maximum(), 50000);
}

} // namespace
