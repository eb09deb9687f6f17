// The class table: what the library offers, in its published order.
#include "module/class_table.h"

#include <gtest/gtest.h>

#include <string>

namespace Norvane {
namespace {

// The published order of the classes built so far (numbers 103 to 112, 119, 122 to 134).
TEST(ClassTable, EntriesFollowThePublishedOrder) {
    std::string names;
    for (const ClassEntry& entry : Lumis::Scanning::BeamweaverClassTable())
        names += std::string(names.empty() ? "" : " ") + entry.name;
    EXPECT_EQ(
        names,
        "RasterScan RasterAlignments PatternAlignments RasterRenderingProperties "
        "PatternRenderingProperties PatternRectangle PatternCircle PatternLine PatternSpot "
        "PatternSpotList BeamweaverElement BeamweaverCollection PatternStreamFile PatternBitmapFile PatternRawMillPoints PatternFactory PatternPolygon PatternRegularCrossSection "
        "PatternMultiPassCrossSection ScanStrategyRaster "
        "ScanStrategyRectangular "
        "ScanStrategyCircular ExclusionZone ShapeRectangle ShapeCircle ShapePolygon EelsRaster "
        "PatternStep PatternWobble SqtRaster PatternSpotListItem PatternSpotList2");
}

} // namespace
} // namespace Norvane
