// The renderer element and collection: repeat counts, the one resolution of the output, the settings
// the collection pushes into its members, exclusion between members, the element array, cloning, and the
// arithmetic of merging. What every class and pattern shares is in the conformance tables.
#include "base/geometry_io.h"
#include "common/job_object.h"
#include "common/pattern_test_support.h"
#include "composition/renderer_element.h"
#include "composition/renderer_merge.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"
#include "core/validation.h"
#include "dwellmap/pattern_point_list.h"
#include "platform/class_info.h"
#include "platform/dispatch_impl.h"
#include "platform/enum_variant.h"

#include <beamweaver/composition.h>
#include <beamweaver/polygon.h>
#include <beamweaver/shapes.h>
#include <beamweaver/spot.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::testing;
using Norvane::CheckResult;
using Norvane::CreateInstance;

namespace {

class RendererTest : public LibraryTest {
  public:
    static CComPtr<IPatternRectangle> Rectangle(const RectangleFloat& area, double dwell = 1e-6) {
        auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
        CheckResult(rectangle->put_Rectangle(CreateRectangleFloat(area)));
        CheckResult(rectangle->put_BeginDwellTime(dwell));
        CheckResult(rectangle->put_EndDwellTime(dwell));
        return rectangle;
    }
    static CComPtr<IPatternRectangle> Exclusion(const RectangleFloat& area) {
        auto rectangle = Rectangle(area);
        CheckResult(QueryAs<IExcludablePatternShape>(rectangle.Get())->put_IsExclusion(VARIANT_TRUE));
        return rectangle;
    }
    template <class P>
    static CComPtr<IBeamweaver> Element(const CComPtr<P>& pattern, std::int32_t repeats = 1) {
        auto element = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
        CheckResult(element->put_Pattern(QueryAs<IPatternShape>(pattern.Get())));
        CheckResult(element->put_RepeatCount(repeats));
        return element;
    }
    static CComPtr<IBeamweaverCollection> Collection(const std::vector<CComPtr<IBeamweaver>>& elements) {
        auto collection = CreateInstance<IBeamweaverCollection>(CLSID_BeamweaverCollection);
        for (const auto& element : elements)
            CheckResult(collection->Add(element));
        return collection;
    }
    static std::vector<std::uint16_t> ExposingDwells(const std::vector<PatternPoint>& points) {
        std::vector<std::uint16_t> dwells;
        for (const PatternPoint& p : points)
            if (p.flags == PointFlag_Acquire &&
                std::find(dwells.begin(), dwells.end(), p.dwell) == dwells.end())
                dwells.push_back(p.dwell);
        return dwells;
    }
    static std::size_t ExposingCount(const std::vector<PatternPoint>& points) {
        return static_cast<std::size_t>(std::count_if(
            points.begin(), points.end(), [](const auto& p) { return p.flags == PointFlag_Acquire; }));
    }
};

// Half a field of 0.8 at pitch 0.1: 26214 DAC / 3276 = 8.0, so 9 x 9 = 81 points from DAC 19660 in steps
// of 3276. The hole 0.3..0.6 spans DAC 26214.4..36044.8 and holds the columns and rows 29488, 32764 and
// 36040 (26212 lies just outside): 9 points are cut, 72 stay.
constexpr RectangleFloat kField{0.1, 0.1, 0.9, 0.9};
constexpr RectangleFloat kHole{0.3, 0.3, 0.6, 0.6};

TEST_F(RendererTest, RepeatCountsMultiplyThroughNestedCollections) {
    auto rectangle = Rectangle({0.2, 0.2, 0.4, 0.4});
    auto inner = Collection({Element(rectangle, 2)});
    auto outer = Collection({Element(inner, 3)});
    const Rendering output = Render(outer);
    ASSERT_EQ(output.subPatterns.size(), 1u);
    EXPECT_EQ(output.subPatterns[0].repeats, 6u); // 3 x 2, the points stay one list
    double rectangleTime = 0.0, outerTime = 0.0;
    CheckResult(rectangle->GetLoopTime(&rectangleTime));
    CheckResult(outer->GetLoopTime(&outerTime));
    EXPECT_DOUBLE_EQ(outerTime, 6 * rectangleTime);

    // 2147483647 x 3 = 6442450941 plays do not fit the 32-bit count: refused, nothing handed out.
    auto tooMany = Collection({Element(Collection({Element(rectangle, 3)}), 2147483647)});
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(tooMany->Render(&definition), E_INVALIDARG);
    EXPECT_FALSE(definition);
    ExpectError(IID_IExclusionAwarePattern, u"RepeatCount too large: the sub pattern would play more than "
                                            u"4294967295 times");
}

// The longest dwell, 1e-3 s, needs ceil(log2(1e-3 / (4095 x 2.5e-8))) = ceil(3.29) = 4 doublings of the
// unit: 4e-7 s, in which both rectangles count: 2e-6 / 4e-7 = 5 ticks and 1e-3 / 4e-7 = 2500 ticks. A spot
// list counts in ticks of its sample, 1e-6 / 4 = 2.5e-7 s, one tick per point; the collection in 2.5e-8 s:
// each point becomes 10 ticks, its one shared template converted once (not 100 for the second position).
// A list whose ticks do not convert is refused (see the collection failures).
TEST_F(RendererTest, EveryMemberCountsItsTicksInTheResolutionTheOutputReports) {
    const auto spots = FromJob<IPatternShape>(
        "PatternSpotList", R"({"SamplesPerPosition": 4, "Add": [[0.25, 0.5], [0.75, 0.5]]})");
    const struct {
        std::vector<CComPtr<IBeamweaver>> members;
        double resolution;
        std::vector<std::uint16_t> dwells; // of each sub pattern's exposing points
    } cases[] = {
        {{Element(Rectangle({0.1, 0.1, 0.2, 0.2}, 2e-6)), Element(Rectangle({0.5, 0.5, 0.6, 0.6}, 1e-3))},
         4e-7,
         {5, 2500}},
        {{Element(spots)}, 2.5e-8, {10, 10}},
    };
    for (const auto& c : cases) {
        const Rendering output = Render(Collection(c.members));
        EXPECT_DOUBLE_EQ(output.resolution, c.resolution);
        ASSERT_EQ(output.subPatterns.size(), c.dwells.size());
        for (std::size_t i = 0; i < c.dwells.size(); ++i)
            EXPECT_EQ(ExposingDwells(output.subPatterns[i].points), std::vector<std::uint16_t>{c.dwells[i]});
    }
}

// A rectangle records its list's dwell span for the collection to take instead of reading the points:
// the record must be what the points hold, however the rectangle ramps (1e-6 to 3e-6 s: 40 to 120 ticks),
// passes, frames (its begin dwell only), blanks (post-blanking of 3e-7 s, 12 ticks, below the ramp; none
// at all) or is turned; a filter that cuts the last, longest rows records what it kept.
TEST_F(RendererTest, ARectangleRecordsTheDwellSpanItsPointsHold) {
    RectangularStrategy everyWay;
    everyWay.multiPass = MultiPass_AllOrientations;
    everyWay.scanType = ScanType_Serpentine;
    RectangularStrategy frame;
    frame.fillStyle = FillStyle_Frame;
    PatternRenderingSettings blanking;
    blanking.preBlankingTime = 1e-5;
    blanking.postBlankingTime = 3e-7;
    PatternRenderingSettings noBlanking;
    noBlanking.preBlankingTime = 0.0;
    noBlanking.postBlankingTime = 0.0;
    const struct {
        const char* name;
        double begin, end;
        RectangularStrategy strategy;
        PatternRenderingSettings settings;
        bool turned;
        bool holed = false;
    } cases[] = {
        {"ramp", 1e-6, 3e-6, {}, {}, false},
        {"every way back", 3e-6, 1e-6, everyWay, {}, false},
        {"frame", 2e-6, 1e-6, frame, {}, false},
        {"blanking", 1e-6, 3e-6, {}, blanking, false},
        {"no blanking", 1e-6, 3e-6, {}, noBlanking, false},
        {"turned", 1e-6, 3e-6, everyWay, {}, true},
        {"holed", 1e-6, 3e-6, {}, {}, false, true},
    };
    for (const auto& c : cases) {
        auto rectangle = Rectangle({0.1, 0.1, 0.4, 0.3});
        CheckResult(rectangle->put_BeginDwellTime(c.begin));
        CheckResult(rectangle->put_EndDwellTime(c.end));
        CheckResult(rectangle->put_ScanStrategy(MakeScanStrategyRectangular(c.strategy)));
        CheckResult(rectangle->put_RenderingProperties(MakePatternRenderingProperties(c.settings)));
        if (c.turned)
            CheckResult(rectangle->put_TransformationMatrix(CreateMatrix({0.6, -0.6, 0.5, 0.6, 0.6, 0.0})));
        if (c.holed) {
            auto zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
            auto hole = Exclusion({0.0, 0.25, 0.5, 0.5});
            CheckResult(zone->AddShapeFromPatternShape(QueryAs<IExcludablePatternShape>(hole.Get())));
            CheckResult(QueryAs<IExclusionAwarePattern>(rectangle.Get())->SetExclusionZone(zone));
        }
        CComPtr<IScanDefinition> definition;
        CheckResult(rectangle->Render(&definition));
        CComPtr<ISubPatternCollection> subPatterns;
        CComPtr<ISubPattern> subPattern;
        CComPtr<IPatternPointList> list;
        CheckResult(definition->get_SubPatternCollection(&subPatterns));
        CheckResult(subPatterns->Item(0, &subPattern));
        CheckResult(subPattern->get_PointList(&list));
        const auto recorded = Norvane::Dwellmap::RecordedListDwellTicks(list);
        ASSERT_TRUE(recorded.has_value()) << c.name;
        Norvane::Dwellmap::DwellTickRange read;
        read.Include(PointBufferView(list).Points());
        EXPECT_EQ(std::pair(recorded->Minimum(), recorded->Maximum()),
                  std::pair(read.Minimum(), read.Maximum()))
            << c.name;
    }
}

struct ValidationCase {
    const char* name;
    std::vector<double> dwells; // one rectangle member per dwell time
    int polygons;               // members without vertices
    const char16_t* description;
};

// The members' texts in order without separators, then the collection's dwell-span check. A member whose
// dwell is finer than the collection's resolution is invalid inside it although it is valid alone.
class RendererValidation : public RendererTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(RendererValidation, DescribesWhatKeepsTheCollectionFromRendering) {
    const ValidationCase& c = GetParam();
    auto collection = Collection({});
    for (double dwell : c.dwells)
        CheckResult(collection->Add(Element(Rectangle({0.1, 0.1, 0.3, 0.3}, dwell))));
    for (int i = 0; i < c.polygons; ++i)
        CheckResult(collection->Add(Element(CreateInstance<IPatternShape>(CLSID_PatternPolygon))));
    CComPtr<IPatternValidationResult> result;
    CheckResult(collection->Validate(&result));
    const ValidationOutcome outcome = ReadValidationResult(result);
    EXPECT_EQ(outcome.description, c.description);
    EXPECT_EQ(outcome.valid, outcome.description.empty());
    if (!outcome.valid) {
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(collection->Render(&definition), E_INVALIDARG);
        ExpectError(IID_IExclusionAwarePattern, c.description);
    }
}

const ValidationCase kValidations[] = {
    {"Empty", {}, 0, u"MinDwellTime and MaxDwellTime out of range. "},
    {"Valid", {1e-6, 2e-6}, 0, u""}, // both fit 4095 ticks of 2.5e-8 s
    // 1e-3 > 4095 x 1e-7 = 4.1e-4, and 1e-7 s is finer than the 4e-7 s the longest dwell needs.
    {"DwellSpanTooWide",
     {1e-7, 1e-3},
     0,
     u"BeginDwellTime out of range. EndDwellTime out of range. MinDwellTime and MaxDwellTime out of range. "},
    // 1e-3 <= 4095 x 2.5e-7 = 1.02e-3 fits the span, yet 2.5e-7 s is finer than 4e-7 s.
    {"MemberFinerThanTheResolution",
     {2.5e-7, 1e-3},
     0,
     u"BeginDwellTime out of range. EndDwellTime out of range. "},
    {"TwoInvalidMembers",
     {},
     2,
     u"Polygon must contain at least 3 points. Polygon must contain at least 3 points. "},
};

INSTANTIATE_TEST_SUITE_P(Collections, RendererValidation, ::testing::ValuesIn(kValidations),
                         [](const auto& row) { return std::string(row.param.name); });

// The collection's settings and effective resolution reach its members at every Render, however the
// settings changed since the last one (the collection's put anew, or the member's own); the members' own
// blanking and gate pulse times stay.
TEST_F(RendererTest, SettingsOfTheCollectionReachTheMembersButTheirBlankingStaysTheirOwn) {
    auto member = Rectangle({0.2, 0.2, 0.4, 0.4});
    PatternRenderingSettings own;
    own.preBlankingTime = 2e-6;
    CheckResult(member->put_RenderingProperties(MakePatternRenderingProperties(own)));
    auto collection = Collection({Element(member)});
    Render(collection);
    const PatternRenderingSettings settings{.targetDwellTimeResolution = 5e-8,
                                            .gatePulseIdleTime = 5e-6,
                                            .preBlankingTime = 3e-6,
                                            .postBlankingTime = 4e-6,
                                            .patternStartAsymmetryTime = 1e-7,
                                            .generationStrategy = GenerationStrategy_DoNotUseAlignments,
                                            .alignmentX = {{1000, 60000}, 2e9},
                                            .alignmentY = {{2000, 50000}, 3e9}};
    CheckResult(collection->put_RenderingProperties(MakePatternRenderingProperties(settings)));
    const auto pushed = [&] {
        Render(collection);
        CComPtr<IPatternRenderingProperties> properties;
        CheckResult(member->get_RenderingProperties(&properties));
        return ReadPatternRenderingProperties(properties);
    };
    PatternRenderingSettings expected = settings;
    expected.preBlankingTime = 2e-6;
    expected.postBlankingTime = 1e-6;
    expected.gatePulseIdleTime = 1.2e-6;
    EXPECT_EQ(pushed(), expected);

    PatternRenderingSettings alone = expected;
    alone.alignmentX.range = {5000, 6000};
    alone.preBlankingTime = 3e-6;
    CheckResult(member->put_RenderingProperties(MakePatternRenderingProperties(alone)));
    expected.preBlankingTime = 3e-6;
    EXPECT_EQ(pushed(), expected);
}

TEST_F(RendererTest, ExclusionMembersCutTheirAreaOutOfTheOthersAndCopiesKeepTheirMark) {
    auto collection = Collection({Element(Rectangle(kField)), Element(Exclusion(kHole))});
    const Rendering output = Render(collection);
    ASSERT_EQ(output.subPatterns.size(), 2u);
    EXPECT_EQ(ExposingCount(output.subPatterns[0].points), 72u);
    // The exclusion's own points are blanked at 40 ticks, read as lead-in blanks with nothing before
    // them: none is kept.
    EXPECT_TRUE(output.subPatterns[1].points.empty());

    CComPtr<IPattern> clone;
    ASSERT_EQ(QueryAs<ICloneablePattern>(collection.Get())->Clone(&clone), S_OK);
    const Rendering cloned = Render(clone);
    ASSERT_EQ(cloned.subPatterns.size(), 2u);
    EXPECT_EQ(ToString(cloned.subPatterns[0].points), ToString(output.subPatterns[0].points));
}

// A member wholly inside the hole leaves no point at all: no mean dwell, so no update points.
TEST_F(RendererTest, AnOutputWithoutPointsHasNoAcquisitionUpdatePoints) {
    const Rendering output =
        Render(Collection({Element(Rectangle({0.35, 0.35, 0.55, 0.55})), Element(Exclusion(kHole))}));
    ASSERT_EQ(output.subPatterns.size(), 2u);
    EXPECT_TRUE(output.subPatterns[0].points.empty());
    EXPECT_EQ(output.acquisitionUpdatePoints, 0u);
}

// Removing the exclusion's neighbour clears that member's zone (later elements move down); clearing the
// collection leaves the zones as they were. The same element twice renders twice and is found first.
TEST_F(RendererTest, RemovingAMemberClearsItsZoneWhileClearingKeepsIt) {
    auto cut = Rectangle(kField);
    auto other = Rectangle(kField);
    auto collection = Collection({Element(Exclusion(kHole)), Element(cut), Element(other)});
    CComPtr<IBeamweaver> last, moved;
    CheckResult(collection->Item(2, &last));
    ASSERT_EQ(collection->Remove(1), S_OK);
    CheckResult(collection->Item(1, &moved));
    EXPECT_EQ(moved.Get(), last.Get());
    EXPECT_EQ(ExposingCount(RenderedPoints(cut)), 81u);
    EXPECT_EQ(ExposingCount(RenderedPoints(other)), 72u);
    ASSERT_EQ(collection->Clear(), S_OK);
    EXPECT_EQ(ExposingCount(RenderedPoints(other)), 72u);

    auto element = Element(Rectangle({0.2, 0.2, 0.4, 0.4}));
    auto twice = Collection({element, Element(Rectangle({0.5, 0.5, 0.7, 0.7})), element});
    const Rendering output = Render(twice);
    ASSERT_EQ(output.subPatterns.size(), 3u);
    EXPECT_EQ(ToString(output.subPatterns[2].points), ToString(output.subPatterns[0].points));
    std::int32_t index = -1;
    ASSERT_EQ(twice->GetIndex(element, &index), S_OK);
    EXPECT_EQ(index, 0);
}

// The enumerator hands out the elements in order, as they were when it was made.
TEST_F(RendererTest, TheEnumeratorWalksTheElementsAsTheyWereWhenItWasMade) {
    auto first = Element(Rectangle({0.2, 0.2, 0.4, 0.4}));
    auto second = Element(Rectangle({0.5, 0.5, 0.7, 0.7}));
    auto collection = Collection({first, second});
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(collection->get__NewEnum(&unknown), S_OK);
    auto enumerator = QueryAs<IEnumVARIANT>(unknown.Get());
    CheckResult(collection->Add(first));
    VARIANT values[3];
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(3, values, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(QueryAs<IBeamweaver>(values[0].pdispVal).Get(), first.Get());
    EXPECT_EQ(QueryAs<IBeamweaver>(values[1].pdispVal).Get(), second.Get());
    for (ULONG i = 0; i < fetched; ++i)
        VariantClear(&values[i]);
}

TEST_F(RendererTest, ClassInformationNamesTheCollectionInterface) {
    auto info = QueryAs<IProvideClassInfo2>(Collection({}).Get());
    GUID guid{};
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
    EXPECT_EQ(guid, IID_IBeamweaverCollection);
    EXPECT_EQ(std::tuple(info->GetGUID(0, &guid), info->GetGUID(2, &guid), info->GetGUID(1, nullptr)),
              std::tuple(E_INVALIDARG, E_INVALIDARG, E_POINTER));
    CComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(info->GetClassInfo(&typeInfo), S_OK);
    const InterfaceDescription* description = nullptr;
    CheckResult(typeInfo->GetInterfaceDescription(&description));
    EXPECT_STREQ(description->name, "IBeamweaverCollection");
}

TEST_F(RendererTest, ACollectionThatReachesItselfFailsInsteadOfRecursing) {
    auto collection = Collection({});
    CheckResult(collection->Add(Element(collection)));
    CComPtr<IPatternValidationResult> result;
    EXPECT_EQ(collection->Validate(&result), E_INVALIDARG);
    ExpectError(IID_IBeamweaverCollection, u"BeamweaverCollection contains itself");
    double dwell = 0.0;
    EXPECT_EQ(collection->GetMinDwellTime(&dwell), E_INVALIDARG);
    CheckResult(collection->Clear()); // breaks the reference cycle
}

// A shape pattern that is not cloneable; every member but the identity is left unimplemented.
class CUncloneablePattern : public CComObjectRootBase, public IDispatchImpl<IPatternShape> {
  public:
    using Interfaces = InterfaceMap<IPatternShape>;
    HRESULT ClassID(GUID*) override { return E_NOTIMPL; }
    HRESULT Validate(IPatternValidationResult**) override { return E_NOTIMPL; }
    HRESULT Render(IScanDefinition**) override { return E_NOTIMPL; }
    HRESULT GetLoopTime(double*) override { return E_NOTIMPL; }
    HRESULT GetMinDwellTime(double*) override { return E_NOTIMPL; }
    HRESULT GetMaxDwellTime(double*) override { return E_NOTIMPL; }
    HRESULT GetDacBoundingBox(IRectangleInt**) override { return E_NOTIMPL; }
    HRESULT GetDwellTimeResolution(double*) override { return E_NOTIMPL; }
    HRESULT get_AcquisitionUpdateInterval(double*) override { return E_NOTIMPL; }
    HRESULT put_AcquisitionUpdateInterval(double) override { return E_NOTIMPL; }
    HRESULT get_EnableGatePulse(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_EnableGatePulse(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_ScanSynchronizationSource(ScanSynchronizationSource*) override { return E_NOTIMPL; }
    HRESULT put_ScanSynchronizationSource(ScanSynchronizationSource) override { return E_NOTIMPL; }
    HRESULT get_RenderingProperties(IPatternRenderingProperties**) override { return E_NOTIMPL; }
    HRESULT put_RenderingProperties(IPatternRenderingProperties*) override { return E_NOTIMPL; }
    HRESULT Accept(IPatternShapeVisitor*) override { return E_NOTIMPL; }
};

TEST_F(RendererTest, AnElementTakesOnlyCloneablePatternsAndCopiesThemDeeply) {
    auto element = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
    auto uncloneable = Norvane::CComObjectEx<CUncloneablePattern>::CreateInstance<IPatternShape>();
    EXPECT_EQ(element->put_Pattern(uncloneable), E_NOINTERFACE);
    ExpectError(IID_IBeamweaver, u"pIPattern object is not cloneable");

    // Without a pattern an element can be neither copied nor rendered.
    auto cloneable = QueryAs<ICloneablePattern>(element.Get());
    IPattern* slot = nullptr;
    EXPECT_EQ(cloneable->Clone(&slot), E_POINTER);
    ExpectError(IID_ICloneablePattern, u"Pattern object is null");
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(Collection({element})->Render(&definition), E_POINTER);

    auto rectangle = Rectangle({0.2, 0.3, 0.4, 0.5});
    CheckResult(element->put_Pattern(QueryAs<IPatternShape>(rectangle.Get())));
    CheckResult(element->put_RepeatCount(4));
    auto target = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
    ASSERT_EQ(cloneable->CopyTo(ElementCloneSlot(target)), S_OK);
    CComPtr<IPatternShape> copied;
    CheckResult(target->get_Pattern(&copied));
    EXPECT_NE(QueryAs<IUnknown>(copied.Get()).Get(), QueryAs<IUnknown>(rectangle.Get()).Get());
    EXPECT_EQ(ToString(RenderedPoints(copied)), ToString(RenderedPoints(rectangle)));
    std::int32_t repeats = 0;
    CheckResult(target->get_RepeatCount(&repeats));
    EXPECT_EQ(repeats, 4);
}

// ---- the arithmetic of merging, over plain values ----

TEST(RendererMerge, DwellSpansFoldAndAreCheckedAgainstTheFactor) {
    DwellSpan span;
    span.Add(2e-6, 3e-6);
    span.Add(1e-6, 2e-6);
    EXPECT_EQ(span.minimum, 1e-6);
    EXPECT_EQ(span.maximum, 3e-6);

    struct Case {
        DwellSpan span;
        const char* problems;
    };
    const Case cases[] = {
        {{2e-6, 1e-6}, "MinDwellTime greater than MaxDwellTime. "},
        {{1e-7, 4e-4}, ""},                                             // 4e-4 <= 4095 x 1e-7 = 4.095e-4
        {{1e-7, 5e-4}, "MinDwellTime and MaxDwellTime out of range. "}, // 5e-4 > 4.095e-4
        {{-1.0, -1.0}, "MinDwellTime and MaxDwellTime out of range. "}, // -1 > 4095 x -1
    };
    for (const Case& c : cases)
        EXPECT_EQ(DwellSpanProblems(c.span, 4095), c.problems) << c.span.minimum << " " << c.span.maximum;
}

TEST(RendererMerge, RepeatsMultiplyWithoutWrapping) {
    EXPECT_EQ(MultiplyRepeats(2, 3), 6u);
    EXPECT_EQ(MultiplyRepeats(4294967295u, 1), 4294967295u);
    EXPECT_THROW(MultiplyRepeats(2147483648u, 2), Norvane::HResultException); // 2^32
}

// A factor that is no whole number (1e-6 / 3 s in ticks of 2.5e-8 s) is in the collection failures.
TEST(RendererMerge, TicksConvertExactlyOrNotAtAll) {
    std::vector<PatternPoint> points{{0, 0, 1, 1, 0}, {0, 0, 3, 1, 0}};
    ConvertDwellTicks(points, 2.5e-7, 2.5e-8); // x 10
    EXPECT_EQ(points[0].dwell, 10);
    EXPECT_EQ(points[1].dwell, 30);
    std::vector<PatternPoint> wide{{0, 0, 2, 1, 0}, {0, 0, 4096, 1, 0}};
    EXPECT_THROW(ConvertDwellTicks(wide, 4e-7, 2.5e-8), Norvane::HResultException); // 4096 x 16 = 65536
    EXPECT_EQ(wide[0].dwell, 2) << "a refused list stays as it was";
}

// (8 + 24) ticks x 2^-20 s x 0.5 = 2^-16 s per point: 65536 points in one second; no points, no updates.
TEST(RendererMerge, UpdatePointsFollowTheMeanOfTheShortestAndLongestDwell) {
    EXPECT_EQ(MergedAcquisitionUpdatePoints(1.0, 8, 24, 1.0 / 1048576.0), 65536u);
    EXPECT_EQ(MergedAcquisitionUpdatePoints(0.5, 0, 0, 2.5e-8), 0u);
}

} // namespace
