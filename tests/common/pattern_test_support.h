// Test helpers shared by the pattern suites: the library registered once, rendered points, error reports and
// a readable form of point runs.
#pragma once

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "common/error_info_probe.h"
#include "core/point_buffer_view.h"
#include "module/class_table.h"

#include <beamweaver/pattern.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::testing {

// Registers the sibling components and every class of the library and empties the thread's error slot.
class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Lumis::Scanning::RegisterComponents();
        SetErrorInfo(0, nullptr);
    }
};

// The points of one sub pattern of a rendering.
inline std::vector<PatternPoint> PointsOf(IScanDefinition* definition, std::int32_t subPattern = 0) {
    CComPtr<ISubPatternCollection> collection;
    CComPtr<ISubPattern> entry;
    CComPtr<IPatternPointList> list;
    CheckResult(definition->get_SubPatternCollection(&collection));
    CheckResult(collection->Item(subPattern, &entry));
    CheckResult(entry->get_PointList(&list));
    const auto points = Lumis::Scanning::PointBufferView(list).Points();
    return {points.begin(), points.end()};
}

// One sub pattern of a rendering: its list, placement, repeat count and points.
struct RenderedSubPattern {
    IPatternPointList* list = nullptr; // identifies the template; held by the scan definition
    std::uint16_t offsetX = 0;
    std::uint16_t offsetY = 0;
    std::uint32_t repeats = 0;
    std::vector<PatternPoint> points;
};

// What a scan definition holds: every sub pattern and the values of the collection and the definition.
struct Rendering {
    CComPtr<IScanDefinition> definition;
    double resolution = 0.0;
    std::uint32_t gatePulseIdleTicks = 0;
    std::uint32_t acquisitionUpdatePoints = 0;
    std::vector<RenderedSubPattern> subPatterns;
};

inline Rendering ReadRendering(IScanDefinition* definition) {
    Rendering rendering;
    rendering.definition = definition;
    CComPtr<ISubPatternCollection> collection;
    CheckResult(definition->get_SubPatternCollection(&collection));
    CheckResult(collection->get_DwellTimeResolution(&rendering.resolution));
    CheckResult(definition->get_GatePulseIdleTicks(&rendering.gatePulseIdleTicks));
    CheckResult(definition->get_AcquisitionUpdatePoints(&rendering.acquisitionUpdatePoints));
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> entry;
        CComPtr<IPatternPointList> list;
        RenderedSubPattern sub;
        CheckResult(collection->Item(i, &entry));
        CheckResult(entry->get_PointList(&list));
        CheckResult(entry->get_OffsetX(&sub.offsetX));
        CheckResult(entry->get_OffsetY(&sub.offsetY));
        CheckResult(entry->get_RepeatCount(&sub.repeats));
        sub.list = list.Get();
        sub.points = PointsOf(definition, i);
        rendering.subPatterns.push_back(std::move(sub));
    }
    return rendering;
}

// Renders the pattern, which must succeed, and reads the whole rendering back.
inline Rendering Render(IPattern* pattern) {
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(pattern->Render(&definition), S_OK);
    return definition ? ReadRendering(definition) : Rendering{};
}

// Renders the pattern (which must succeed) and returns the points of its first sub pattern.
inline std::vector<PatternPoint> RenderedPoints(IPattern* pattern) {
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(pattern->Render(&definition), S_OK);
    return definition ? PointsOf(definition) : std::vector<PatternPoint>{};
}

// Expects the thread's error information to carry exactly this interface and description.
inline void ExpectError(REFIID iid, const std::u16string& description) {
    const auto report = TakePublishedErrorInfo();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->guid, iid);
    EXPECT_EQ(report->description, description);
}

// "(x,y,dwell,flags)" for each point, separated by blanks, so a failing comparison shows the run.
inline std::string ToString(const std::vector<PatternPoint>& points) {
    std::string text;
    for (const PatternPoint& p : points) {
        char item[48];
        std::snprintf(item, sizeof item, "%s(%u,%u,%u,%u)", text.empty() ? "" : " ", unsigned{p.x},
                      unsigned{p.y}, unsigned{p.dwell}, unsigned{p.flags});
        text += item;
    }
    return text;
}

} // namespace Norvane::testing
