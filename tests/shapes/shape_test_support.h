// Helpers of the shape suites: loop times.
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

} // namespace Norvane::testing
