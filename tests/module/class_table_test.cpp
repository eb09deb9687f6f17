// The class table's content and order, its class factories and the module's unload rule.
#include "module/class_table.h"

#include <beamweaver/identifiers.h>
#include <beamweaver/shapes.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Norvane::Lumis::Scanning;

namespace {

class ClassTableTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterComponents(); }
};

// Of the classes built so far: the raster scan (103), the alignments and rendering properties (104 to 107),
// the rectangle (108), the circle (109), the line (110), the spot (111), the spot list (112), the polygon
// (119), the strategies (122 to 124), the zone (125), the shapes (126 to 128), the EELS raster (129), the SQT
// raster (132), the spot-list item (133) and the second spot list (134).
TEST_F(ClassTableTest, EntriesFollowThePublishedOrder) {
    std::vector<std::string> names;
    for (const ClassEntry& entry : BeamweaverClassTable())
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"RasterScan",
                                               "RasterAlignments",
                                               "PatternAlignments",
                                               "RasterRenderingProperties",
                                               "PatternRenderingProperties",
                                               "PatternRectangle",
                                               "PatternCircle",
                                               "PatternLine",
                                               "PatternSpot",
                                               "PatternSpotList",
                                               "PatternPolygon",
                                               "ScanStrategyRaster",
                                               "ScanStrategyRectangular",
                                               "ScanStrategyCircular",
                                               "ExclusionZone",
                                               "ShapeRectangle",
                                               "ShapeCircle",
                                               "ShapePolygon",
                                               "EelsRaster",
                                               "SqtRaster",
                                               "PatternSpotListItem",
                                               "PatternSpotList2"}));
}

// A factory is cached and does not hold the module; an object it creates does, until released.
TEST_F(ClassTableTest, FactoriesAreCachedAndOnlyLiveObjectsKeepTheModule) {
    CComPtr<IClassFactory> first, second, none;
    ASSERT_EQ(DllGetClassObject(CLSID_PatternLine, IClassFactory::iid, reinterpret_cast<void**>(&first)),
              S_OK);
    ASSERT_EQ(DllGetClassObject(CLSID_PatternLine, IClassFactory::iid, reinterpret_cast<void**>(&second)),
              S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(DllGetClassObject(CLSID_PatternPointList, IClassFactory::iid, reinterpret_cast<void**>(&none)),
              CLASS_E_CLASSNOTAVAILABLE); // a sibling component's class, not this module's
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    CComPtr<IPatternLine> line;
    ASSERT_EQ(first->CreateInstance(nullptr, IPatternLine::iid, reinterpret_cast<void**>(&line)), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    line.Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

} // namespace
