#include "base/create_instance.h"
#include "module/class_table.h"
#include "tools/render_report.h"

#include <beamweaver/raster_scan.h>

#include <gtest/gtest.h>

using namespace Norvane;
using namespace Norvane::Lumis::Scanning;

namespace {

// An SQT raster plays one tick of DwellTime per point; its interface reports the device tick (25 ns for
// 1 µs), the summary the resolution its points were rendered in.
TEST(RasterReport, SqtSummaryReportsTheCollectionsResolution) {
    RegisterComponents();
    CComPtr<ISqtRaster> raster = CreateInstance<ISqtRaster>(CLSID_SqtRaster);
    const Tool::RenderReport report = Tool::BuildRenderReport(*raster, "SqtRaster");
    EXPECT_EQ(report.dwellTimeResolution, 1e-6);
    EXPECT_FALSE(report.dacBoundingBox.has_value());
}

} // namespace
