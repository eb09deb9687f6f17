// What the spot and spot-list suites read from a rendering: every sub pattern's list, its placement,
// and the values of the collection and the scan definition.
#pragma once

#include "common/pattern_test_support.h"
#include "module/geometry_io.h"

#include <beamweaver/spot.h>

#include <vector>

namespace Norvane::testing {

struct Placement {
    IPatternPointList* list; // identifies the template; held by the scan definition
    std::uint16_t offsetX;
    std::uint16_t offsetY;
    std::uint32_t repeats;
};

struct Rendering {
    CComPtr<IScanDefinition> definition;
    std::vector<Placement> placements;
    double resolution = 0.0;
    std::uint32_t gatePulseIdleTicks = 0;
    std::uint32_t acquisitionUpdatePoints = 0;
};

inline Rendering Render(IPattern* pattern) {
    Rendering rendering;
    EXPECT_EQ(pattern->Render(&rendering.definition), S_OK);
    if (!rendering.definition)
        return rendering;
    CComPtr<ISubPatternCollection> collection;
    CheckResult(rendering.definition->get_SubPatternCollection(&collection));
    CheckResult(collection->get_DwellTimeResolution(&rendering.resolution));
    CheckResult(rendering.definition->get_GatePulseIdleTicks(&rendering.gatePulseIdleTicks));
    CheckResult(rendering.definition->get_AcquisitionUpdatePoints(&rendering.acquisitionUpdatePoints));
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> entry;
        CComPtr<IPatternPointList> list;
        Placement placement{};
        CheckResult(collection->Item(i, &entry));
        CheckResult(entry->get_PointList(&list));
        CheckResult(entry->get_OffsetX(&placement.offsetX));
        CheckResult(entry->get_OffsetY(&placement.offsetY));
        CheckResult(entry->get_RepeatCount(&placement.repeats));
        placement.list = list.Get();
        rendering.placements.push_back(placement);
    }
    return rendering;
}

inline CComPtr<ICoordinateFloat> At(double x, double y) {
    return Lumis::CreateCoordinate({x, y});
}

inline std::pair<double, double> ValuesOf(ICoordinateFloat* coordinate) {
    double x = 0.0, y = 0.0;
    CheckResult(coordinate->get_X(&x));
    CheckResult(coordinate->get_Y(&y));
    return {x, y};
}

inline Lumis::RectangleInt BoxOf(IPattern* pattern) {
    CComPtr<IRectangleInt> box;
    CheckResult(pattern->GetDacBoundingBox(&box));
    return Lumis::ReadRectangleInt(box);
}

} // namespace Norvane::testing
