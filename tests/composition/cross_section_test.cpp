// The two cross sections: the sections of a staircase, the lines and passes of a wedge, and what their
// renderings hand the scan device. Shared pattern behaviour is in the conformance tables.
#include "base/geometry_io.h"
#include "common/job_object.h"
#include "common/pattern_test_support.h"
#include "core/rendering_conversions.h"
#include "shapes/cross_section_plan.h"

#include <beamweaver/cross_section.h>
#include <beamweaver/shapes.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::testing;
using Norvane::CheckResult;
using Norvane::CreateInstance;

namespace {

constexpr RectangleFloat kSquare{0.2, 0.2, 0.6, 0.6};

CrossSectionGeometry Geometry(ScanOrientation orientation, ScanDirection frame,
                              RectangleFloat area = kSquare) {
    CrossSectionGeometry geometry;
    geometry.rectangle = area;
    geometry.orientation = orientation;
    geometry.frameDirection = frame;
    return geometry;
}

// The moving edge of sections 0 to 3 lies at first + i x step, s = 0.4 / 4 = 0.1 each; the other three
// edges stay.
struct SectionCase {
    const char* name;
    ScanOrientation orientation;
    ScanDirection frame;
    double RectangleFloat::*edge;
    double first;
    double step;
};

const SectionCase kSections[] = {
    {"TopDown", ScanOrientation_Horizontal, ScanDirection_Forward, &RectangleFloat::top, 0.2, 0.1},
    {"BottomUp", ScanOrientation_Horizontal, ScanDirection_Reverse, &RectangleFloat::bottom, 0.6, -0.1},
    {"LeftToRight", ScanOrientation_Vertical, ScanDirection_Forward, &RectangleFloat::left, 0.2, 0.1},
    {"RightToLeft", ScanOrientation_Vertical, ScanDirection_Reverse, &RectangleFloat::right, 0.6, -0.1},
    // No orientation of its own: every section is the whole rectangle.
    {"OtherOrientation", ScanOrientation{2}, ScanDirection_Forward, &RectangleFloat::top, 0.2, 0.0},
};

class RegularSectionPlan : public ::testing::TestWithParam<SectionCase> {};

TEST_P(RegularSectionPlan, MovesOneEdgeBySectionsFromTheFrameDirection) {
    const SectionCase& c = GetParam();
    const auto sections = RegularSections(Geometry(c.orientation, c.frame), 4);
    ASSERT_EQ(sections.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        RectangleFloat expected = kSquare;
        expected.*c.edge = c.first + static_cast<double>(i) * c.step;
        for (double RectangleFloat::*edge :
             {&RectangleFloat::left, &RectangleFloat::top, &RectangleFloat::right, &RectangleFloat::bottom})
            EXPECT_DOUBLE_EQ(sections[i].*edge, expected.*edge) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(CrossSections, RegularSectionPlan, ::testing::ValuesIn(kSections),
                         [](const auto& row) { return std::string(row.param.name); });

struct PassCase {
    const char* name;
    RectangleFloat area;
    std::int32_t passCount;
    double scanRatio;
    ScanType scanType;
    std::vector<std::int32_t> repeats;
};

// (0.2..0.6) at pitch 0.1 has L = 5 lines: 0.4 / 0.1 rounds to 3.9999999999999996, yet it is 4 pitches.
const PassCase kPasses[] = {
    // first = trunc(2 x 3 / 3) = 2, g = (trunc(2 x 2) - 2) / 4 = 0.5: 2, 2.5, 3, 3.5, 4.
    {"GrowingPasses", kSquare, 3, 2.0, ScanType_Raster, {2, 2, 3, 3, 4}},
    // Halved for there and back: 1, 1.25, 1.5, 1.75, 2.
    {"ThereAndBack", kSquare, 3, 2.0, ScanType_Serpentine, {1, 1, 1, 1, 2}},
    {"Defaults", kSquare, 1, 1.0, ScanType_Raster, {1, 1, 1, 1, 1}},
    // first = trunc(max(2 / 1.25, 1)) = 1, last trunc(0.25) = 0, g = -0.25: 1, 0.75, 0.5, 0.25, 0.
    {"ShrinkingPassesDropLines", kSquare, 1, 0.25, ScanType_Raster, {1}},
    // top = bottom: one line with first = 2 passes.
    {"OneLine", {0.2, 0.4, 0.6, 0.4}, 3, 2.0, ScanType_Raster, {2}},
};

class MultiPassPlan : public ::testing::TestWithParam<PassCase> {};

TEST_P(MultiPassPlan, GivesEachLineItsPasses) {
    const PassCase& c = GetParam();
    std::vector<std::int32_t> repeats;
    CrossSectionGeometry geometry = Geometry(ScanOrientation_Horizontal, ScanDirection_Forward, c.area);
    geometry.scanType = c.scanType;
    for (const PassLine& line : MultiPassLines(geometry, c.passCount, c.scanRatio))
        repeats.push_back(line.repeats);
    EXPECT_EQ(repeats, c.repeats);
}

INSTANTIATE_TEST_SUITE_P(CrossSections, MultiPassPlan, ::testing::ValuesIn(kPasses),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MultiPassPlan, LinesRunAcrossAndAdvanceFromTheFrameDirection) {
    const auto up = MultiPassLines(Geometry(ScanOrientation_Horizontal, ScanDirection_Reverse), 1, 1.0);
    ASSERT_EQ(up.size(), 5u);
    EXPECT_EQ(up[0].begin, (coordinate<double>{0.2, 0.6}));
    EXPECT_EQ(up[0].end, (coordinate<double>{0.6, 0.6}));
    EXPECT_DOUBLE_EQ(up[1].begin.y, 0.5);
    EXPECT_DOUBLE_EQ(up[4].begin.y, 0.2);
    const auto across = MultiPassLines(Geometry(ScanOrientation_Vertical, ScanDirection_Forward), 1, 1.0);
    ASSERT_EQ(across.size(), 5u);
    EXPECT_EQ(across[0].end, (coordinate<double>{0.2, 0.6}));
    EXPECT_DOUBLE_EQ(across[1].begin.x, 0.3);
}

TEST(MultiPassPlan, RefusesWedgesWithoutLinesOrWithTooManyPasses) {
    const auto failure = [](const CrossSectionGeometry& geometry, std::int32_t passes, double ratio) {
        try {
            MultiPassLines(geometry, passes, ratio);
        } catch (const Norvane::HResultException& error) {
            return std::make_pair(error.Error(), std::u16string(error.Description()));
        }
        return std::make_pair(S_OK, std::u16string());
    };
    const auto noLines = std::make_pair(E_UNEXPECTED, std::u16string(u"Section count is less than 1."));
    EXPECT_EQ(failure(Geometry(ScanOrientation{2}, ScanDirection_Forward), 1, 1.0), noLines);
    // There and back with one pass: every line gets trunc(0.5) = 0.
    CrossSectionGeometry halves = Geometry(ScanOrientation_Horizontal, ScanDirection_Forward);
    halves.scanType = ScanType_Serpentine;
    EXPECT_EQ(failure(halves, 1, 1.0), noLines);
    // first = trunc(2 x 2147483647 / (1e9 + 1)) = 4, the last line trunc(4 x 1e9) = 4e9 passes.
    EXPECT_EQ(failure(Geometry(ScanOrientation_Horizontal, ScanDirection_Forward), 2147483647, 1e9),
              std::make_pair(E_INVALIDARG, std::u16string(u"PassCount out of range.")));
    // A pitch of 1e-6 cuts 0.4 into 400001 lines, more than the 65536 DAC steps of the field.
    CrossSectionGeometry fine = Geometry(ScanOrientation_Horizontal, ScanDirection_Forward);
    fine.pitchY = 1e-6;
    EXPECT_EQ(failure(fine, 1, 1.0),
              std::make_pair(E_INVALIDARG, std::u16string(u"Line count out of range.")));
}

// ---- the patterns ----

// Whether the scan device may move between the sub patterns, and whether it blanks there.
std::pair<VARIANT_BOOL, VARIANT_BOOL> NavigationOf(const Rendering& rendering) {
    auto definition = QueryAs<IPatternScanDefinition>(rendering.definition.Get());
    std::pair<VARIANT_BOOL, VARIANT_BOOL> navigation{VARIANT_FALSE, VARIANT_FALSE};
    CheckResult(definition->get_AllowSubPatternNavigation(&navigation.first));
    CheckResult(definition->get_BlankBeamBetweenSubPatterns(&navigation.second));
    return navigation;
}

std::vector<std::uint32_t> RepeatsOf(const Rendering& rendering) {
    std::vector<std::uint32_t> repeats;
    for (const auto& sub : rendering.subPatterns)
        repeats.push_back(sub.repeats);
    return repeats;
}

class CrossSectionTest : public LibraryTest {
  protected:
    // kSquare at 2e-6 s.
    static CComPtr<IPatternRegularCrossSection> Staircase(std::int32_t sections) {
        return FromJob<IPatternRegularCrossSection>(
            "PatternRegularCrossSection",
            R"({"Rectangle": [0.2, 0.2, 0.6, 0.6], "DwellTime": 2e-6, "SectionCount": )" +
                std::to_string(sections) + "}");
    }
    static CComPtr<IPatternMultiPassCrossSection> Wedge() {
        return FromJob<IPatternMultiPassCrossSection>(
            "PatternMultiPassCrossSection",
            R"({"Rectangle": [0.2, 0.2, 0.6, 0.6], "DwellTime": 2e-6,
                                                          "PassCount": 3, "ScanRatio": 2})");
    }
};

// One section is the rectangle itself, as a rectangle pattern with the same values renders it.
TEST_F(CrossSectionTest, OneSectionRendersTheRectangleOnceWithoutNavigation) {
    auto staircase = Staircase(1);
    CheckResult(staircase->put_AcquisitionUpdateInterval(0.5));
    const Rendering scan = Render(staircase);
    const auto rectangle = FromJob<IPattern>(
        "PatternRectangle",
        R"({"Rectangle": [0.2, 0.2, 0.6, 0.6], "BeginDwellTime": 2e-6, "EndDwellTime": 2e-6})");
    ASSERT_EQ(scan.subPatterns.size(), 1u);
    EXPECT_EQ(ToString(scan.subPatterns[0].points), ToString(RenderedPoints(rectangle)));
    EXPECT_EQ(RepeatsOf(scan), std::vector<std::uint32_t>{1});
    EXPECT_EQ(scan.acquisitionUpdatePoints, 250000u); // 0.5 / 2e-6
    EXPECT_EQ(NavigationOf(scan), std::make_pair(VARIANT_FALSE, VARIANT_FALSE));
}

// DwellTime first, the target resolution after it: 2e-6 s counts 20 ticks of 1e-7 s, and the output says
// so, as it would with the properties put first.
TEST_F(CrossSectionTest, TheStaircaseTakesItsResolutionAtRender) {
    auto staircase = Staircase(2);
    PatternRenderingSettings settings;
    settings.targetDwellTimeResolution = 1e-7;
    CheckResult(staircase->put_RenderingProperties(MakePatternRenderingProperties(settings)));
    const Rendering scan = Render(staircase);
    EXPECT_DOUBLE_EQ(scan.resolution, 1e-7);
    ASSERT_EQ(scan.subPatterns.size(), 2u);
    for (const auto& sub : scan.subPatterns)
        for (const PatternPoint& p : sub.points)
            if (p.flags == PointFlag_Acquire) {
                EXPECT_EQ(p.dwell, 20);
            }
}

TEST_F(CrossSectionTest, LoopTimesAreTheSectionsAndLinesWithTheirMean) {
    auto staircase = Staircase(4);
    double total = 0.0, mean = 0.0;
    CheckResult(staircase->GetLoopTime(&total));
    CheckResult(staircase->GetEffectiveLoopTime(&mean));
    EXPECT_DOUBLE_EQ(mean, total / 4);
    auto wedge = Wedge();
    CheckResult(wedge->GetLoopTime(&total));
    CheckResult(wedge->GetEffectiveLoopTime(&mean));
    EXPECT_DOUBLE_EQ(mean, total / 5); // L = 5 lines, whatever their passes
}

// The wedge's lines are its sub patterns, played 2, 2, 3, 3 and 4 times; the scan device may move between
// them and blanks there as asked. An update counts trunc(6e-3 / (3 x 2e-6)) = 1000 points.
TEST_F(CrossSectionTest, TheWedgePlaysEachLineItsPassesAndAllowsNavigation) {
    auto wedge = Wedge();
    CheckResult(wedge->put_AcquisitionUpdateInterval(6e-3));
    for (VARIANT_BOOL blank : {VARIANT_TRUE, VARIANT_FALSE}) {
        CheckResult(wedge->put_BlankBeamBetweenLines(blank));
        const Rendering scan = Render(wedge);
        EXPECT_EQ(RepeatsOf(scan), (std::vector<std::uint32_t>{2, 2, 3, 3, 4}));
        EXPECT_EQ(scan.acquisitionUpdatePoints, 1000u);
        EXPECT_EQ(NavigationOf(scan), std::make_pair(VARIANT_BOOL{VARIANT_TRUE}, blank));
    }
    // There and back: each line holds its 4 points twice, with three lead-in and lead-out points.
    CheckResult(wedge->put_ScanType(ScanType_Serpentine));
    const Rendering serpentine = Render(wedge);
    EXPECT_EQ(RepeatsOf(serpentine), (std::vector<std::uint32_t>{1, 1, 1, 1, 2}));
    ASSERT_FALSE(serpentine.subPatterns.empty());
    EXPECT_EQ(serpentine.subPatterns[0].points.size(), 2 * Render(Wedge()).subPatterns[0].points.size() - 3);
}

TEST_F(CrossSectionTest, AWedgeWithoutLinesFailsEveryTimeItIsAsked) {
    auto wedge = Wedge();
    CheckResult(wedge->put_LineScanOrientation(ScanOrientation{2}));
    CComPtr<IScanDefinition> definition;
    double time = 0.0;
    const std::function<HRESULT()> calls[] = {[&] { return wedge->Render(&definition); },
                                              [&] { return wedge->GetLoopTime(&time); },
                                              [&] { return wedge->GetEffectiveLoopTime(&time); }};
    for (const auto& call : calls) {
        EXPECT_EQ(call(), E_UNEXPECTED);
        ExpectError(IID_IPatternMultiPassCrossSection, u"Section count is less than 1.");
    }
}

} // namespace
