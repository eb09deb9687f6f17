// The columns and flags of a raster's point runs.
#pragma once

#include <beamweaver/raster_scan.h>

// After the interfaces it uses.
#include "base/geometry_io.h"
#include "common/pattern_test_support.h"

#include <cstdint>
#include <vector>

namespace Norvane::testing {

inline std::vector<std::uint16_t> XsOf(const std::vector<PatternPoint>& points) {
    std::vector<std::uint16_t> xs;
    for (const PatternPoint& p : points)
        xs.push_back(p.x);
    return xs;
}

inline std::vector<std::uint8_t> FlagsOf(const std::vector<PatternPoint>& points) {
    std::vector<std::uint8_t> flags;
    for (const PatternPoint& p : points)
        flags.push_back(p.flags);
    return flags;
}

} // namespace Norvane::testing
