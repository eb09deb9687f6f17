// Shared pieces of the source pattern suites: stream files written to a scratch directory, and renderings
// read back as plain values.
#pragma once

#include "common/temporary_directory.h"

#include "base/geometry_io.h"
#include "common/pattern_test_support.h"

#include <beamweaver/sources.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace Norvane::testing {

using Lumis::RectangleInt;

inline HRESULT LoadFile(IPatternStreamFile* pattern, const std::string& path) {
    return pattern->Load(CComBSTR(path));
}

struct ScanValues {
    std::uint32_t repeatCount = 0;
    double resolution = 0.0;
    std::uint32_t acquisitionUpdatePoints = 0;
    std::vector<PatternPoint> points;
};

// The first sub pattern of a rendering with the values that frame it.
inline ScanValues RenderScan(IPattern* pattern) {
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(pattern->Render(&definition), S_OK);
    ScanValues values;
    if (!definition)
        return values;
    CComPtr<ISubPatternCollection> collection;
    CheckResult(definition->get_SubPatternCollection(&collection));
    CheckResult(collection->get_DwellTimeResolution(&values.resolution));
    CComPtr<ISubPattern> entry;
    CheckResult(collection->Item(0, &entry));
    CheckResult(entry->get_RepeatCount(&values.repeatCount));
    CheckResult(definition->get_AcquisitionUpdatePoints(&values.acquisitionUpdatePoints));
    values.points = PointsOf(definition);
    return values;
}

inline Lumis::RectangleInt BoxOf(IPattern* pattern) {
    CComPtr<IRectangleInt> box;
    CheckResult(pattern->GetDacBoundingBox(&box));
    return Lumis::ReadRectangleInt(box);
}

} // namespace Norvane::testing
