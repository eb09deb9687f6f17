#include "acquisition_raster_test_support.h"

#include "base/geometry_io.h"
#include "common/job_object.h"
#include "core/rendering_limits.h"
#include "rasters/sqt_raster_generator.h"

#include <tuple>

using namespace Norvane;
using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::testing;

namespace {

using SqtRasterTest = LibraryTest;

CComPtr<ISqtRaster> Sqt(const std::string& job = "{}") {
    return FromJob<ISqtRaster>("SqtRaster", job);
}

// W = 512: pre-scan floor(51.2) = 51, sync trunc(51 + 51.2 - 51) = 51, flyback trunc(10.24) = 10, start
// X = 16384 - 32768 × 51 / 512 = 13120. Flyback steps (13120 - 49152) / 10 from 49152 + half a step
// (47350.4); pre-scan steps 3264 / 51 = 64 from 13152; scan steps 64 from 16416. Rows at
// trunc(16384 + (r + 0.5) × 64).
TEST_F(SqtRasterTest, DefaultLineAndFrame) {
    const auto raster = Sqt();
    const Rendering rendering = Render(raster);
    const auto& placed = rendering.subPatterns;
    ASSERT_EQ(placed.size(), 513U);
    EXPECT_EQ(placed[0].points.size(), 10U);
    EXPECT_EQ(placed[0].points.front(), (PatternPoint{49152, 47514, 1, 0, 0})); // 49152 - 32768 / 20
    const auto& line = placed[1].points;
    ASSERT_EQ(line.size(), 624U);
    EXPECT_EQ(line[0], (PatternPoint{47350, 0, 1, 0, 0}));
    EXPECT_EQ(line[10], (PatternPoint{13120, 0, 1, 0, 0}));
    EXPECT_EQ(line[61], (PatternPoint{13152, 0, 1, 0, 0}));
    EXPECT_EQ(line[112], (PatternPoint{16416, 0, 1, 1, 0}));
    EXPECT_EQ(line[623], (PatternPoint{49120, 0, 1, 1, 0}));
    EXPECT_EQ(placed[1].offsetY, 16416);
    EXPECT_EQ(placed[512].offsetY, 16416 + 511 * 64);
    double loopTime = 0.0;
    ASSERT_EQ(raster->GetLoopTime(&loopTime), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 0.319498);  // (624 × 512 + 10) × 1 µs
    EXPECT_EQ(rendering.resolution, 1e-6); // one tick is one point
}

// The default raster plays 512 lines of 624 points and a frame flyback of 10: 319498. One point less as the
// limit refuses it before any line exists; the same check keeps a 668 x 25655366 raster
// (about 2e10 points played, one sub pattern per line) from allocating 25 million entries.
TEST_F(SqtRasterTest, ARasterPlayingMoreThanTheLimitIsRefusedBeforeItsLinesExist) {
    const std::uint64_t before = RenderingPointLimit();
    const auto raster = Sqt();
    CComPtr<IScanDefinition> definition;
    SetRenderingPointLimit(319497);
    EXPECT_EQ(raster->Render(&definition), E_OUTOFMEMORY);
    const auto report = TakePublishedErrorInfo();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->description, u"Rendering needs 319498 points; the limit is 319497");
    SetRenderingPointLimit(319498);
    EXPECT_EQ(raster->Render(&definition), S_OK);
    SetRenderingPointLimit(before);
    ASSERT_EQ(raster->put_ImageSize(CreateSize({668, 25655366})), S_OK);
    definition.Release();
    EXPECT_EQ(raster->Render(&definition), E_OUTOFMEMORY);
    TakePublishedErrorInfo();
}

// Pre-scan 0.7 but only 0.5 of the span fits below it: 256 pre-scan points, and
// trunc(floor(358.4 + 0.5) + 51.2 - 256) = 153 sync points; the run-in starts at 0.
TEST_F(SqtRasterTest, PreScanBeyondTheRoomBecomesSync) {
    const auto line = Render(Sqt(R"({"PreScan": 0.7})")).subPatterns[1].points;
    ASSERT_EQ(line.size(), 10U + 153U + 256U + 512U);
    EXPECT_EQ(line[10].x, 0);
    // The split itself: the 256 pre-scan points run in from X = 16384 - 32768 × 256 / 512 = 0.
    SqtRasterValues values;
    values.preScan = 0.7;
    const SqtLineTiming timing = ComputeSqtTiming(values);
    EXPECT_EQ(std::tuple(timing.preScanPoints, timing.syncPoints, timing.startX), std::tuple(256, 153, 0.0F));
}

} // namespace
