// Helpers of the shape suites: loop times and the target resolution.
#pragma once

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

namespace Norvane::testing {

inline double LoopTime(IPattern* pattern) {
    double time = 0.0;
    EXPECT_EQ(pattern->GetLoopTime(&time), S_OK);
    return time;
}

template <class Shape> double EffectiveLoopTime(Shape* shape) {
    double time = 0.0;
    EXPECT_EQ(shape->GetEffectiveLoopTime(&time), S_OK);
    return time;
}

inline void SetTargetResolution(IPatternShape* pattern, double resolution) {
    CComPtr<IPatternRenderingProperties> properties;
    CheckResult(pattern->get_RenderingProperties(&properties));
    CheckResult(properties->put_TargetDwellTimeResolution(resolution));
    CheckResult(pattern->put_RenderingProperties(properties));
}

} // namespace Norvane::testing
