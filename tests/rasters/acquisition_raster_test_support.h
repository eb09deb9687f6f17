// Reading a raster's rendering back: every sub pattern with its offsets, repeat count and points.
#pragma once

#include <beamweaver/raster_scan.h>

// After the interfaces it uses.
#include "common/pattern_test_support.h"
#include "module/geometry_io.h"

#include <cstdint>
#include <vector>

namespace Norvane::testing {

struct PlacedList {
    std::uint16_t offsetX = 0;
    std::uint16_t offsetY = 0;
    std::uint32_t repeat = 0;
    IPatternPointList* list = nullptr; // owned by the collection
    std::vector<PatternPoint> points;
};

inline std::vector<PlacedList> PlacedLists(IScanDefinition* definition) {
    CComPtr<ISubPatternCollection> collection;
    CheckResult(definition->get_SubPatternCollection(&collection));
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    std::vector<PlacedList> placed;
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> entry;
        CheckResult(collection->Item(i, &entry));
        PlacedList p;
        CheckResult(entry->get_OffsetX(&p.offsetX));
        CheckResult(entry->get_OffsetY(&p.offsetY));
        CheckResult(entry->get_RepeatCount(&p.repeat));
        CComPtr<IPatternPointList> list;
        CheckResult(entry->get_PointList(&list));
        p.list = list;
        p.points = PointsOf(definition, i);
        placed.push_back(p);
    }
    return placed;
}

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

inline CComPtr<IScanDefinition> RenderOrFail(IPattern* pattern) {
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(pattern->Render(&definition), S_OK);
    return definition;
}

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
