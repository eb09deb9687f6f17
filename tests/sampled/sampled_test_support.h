// Coordinates, boxes and job-made patterns as the sampled pattern suites read them.
#pragma once

#include "base/geometry_io.h"
#include "common/job_object.h"
#include "common/pattern_test_support.h"

#include <beamweaver/spot.h>

#include <string>

namespace Norvane::testing {

// Builds a float coordinate from plain x and y so tests can pass positions inline.
inline CComPtr<ICoordinateFloat> At(double x, double y) {
    return Lumis::CreateCoordinate({x, y});
}

// Reads X then Y and returns them as a pair, comparable with std::pair literals.
inline std::pair<double, double> ValuesOf(ICoordinateFloat* coordinate) {
    double x = 0.0, y = 0.0;
    CheckResult(coordinate->get_X(&x));
    CheckResult(coordinate->get_Y(&y));
    return {x, y};
}

// Fetches the pattern's DAC bounding box as a RectangleInt value, comparable in one EXPECT_EQ.
inline Lumis::RectangleInt BoxOf(IPattern* pattern) {
    CComPtr<IRectangleInt> box;
    CheckResult(pattern->GetDacBoundingBox(&box));
    return Lumis::ReadRectangleInt(box);
}

} // namespace Norvane::testing
