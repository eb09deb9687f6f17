// A fresh raster to test, and the columns and flags of its point runs.
#pragma once

#include <beamweaver/raster_scan.h>

// After the interfaces it uses.
#include "base/geometry_io.h"
#include "common/pattern_test_support.h"

#include <cstdint>
#include <vector>

namespace Norvane::testing {

// A fresh raster of interface I and class clsid, in a registered library.
template <class I, const CLSID& clsid> class RasterTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        raster = CreateInstance<I>(clsid);
    }
    void SetSize(std::int32_t w, std::int32_t h) {
        ASSERT_EQ(raster->put_ImageSize(Lumis::CreateSize({w, h})), S_OK);
    }

    CComPtr<I> raster;
};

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
