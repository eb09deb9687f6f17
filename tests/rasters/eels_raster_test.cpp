#include "acquisition_raster_test_support.h"

#include "base/geometry_io.h"
#include "common/job_object.h"

using namespace Norvane;
using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::testing;

namespace {

using EelsRasterTest = LibraryTest;

CComPtr<IEelsRaster> Eels(const std::string& job = "{}") {
    return FromJob<IEelsRaster>("EelsRaster", job);
}

// Defaults: 64 × 64 pixels at 1 ms. ResolutionFor(1 ms) = 25 ns × 2^4 = 400 ns (1 ms needs more than 4095
// ticks of 25 ns), so D = 2500. Pixel step 32768 / 64 = 512: the lead-in sits at pixel -1 (16128), the
// pixels at 16384 + 256 + 512 i; rows at floor(16384 + (r + 0.5) 512 + 0.5) = 16640 + 512 r.
TEST_F(EelsRasterTest, DefaultRasterMarksEveryPixelForTheDetector) {
    const auto raster = Eels();
    const Rendering rendering = Render(raster);
    const auto& placed = rendering.subPatterns;
    ASSERT_EQ(placed.size(), 64U);
    const auto& line = placed[0].points;
    ASSERT_EQ(line.size(), 65U);
    EXPECT_EQ(line[0], (PatternPoint{16128, 0, 2500, 0x80, 0}));
    for (std::size_t i = 1; i < line.size(); ++i)
        EXPECT_EQ(line[i],
                  (PatternPoint{static_cast<std::uint16_t>(16640 + 512 * (i - 1)), 0, 2500, 0x81, 0}));
    for (std::size_t r = 0; r < placed.size(); ++r)
        EXPECT_EQ(std::size_t{placed[r].offsetY}, 16640 + 512 * r);
    double resolution = 0.0;
    ASSERT_EQ(raster->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(resolution, 4e-7);
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 16U); // floor((1/60) / 1 ms)
}

// W = 2 over 16384..49152 (step 16384): lead-in at 8192, pixels at 24576 and 40960. At 1 µs (D = 40) each
// pixel splits into 39 acquiring ticks and a one-tick sync point; at 25 ns (D = 1) there is nothing to split.
TEST_F(EelsRasterTest, AcquireOnlyWhileNotWaitingSplitsPixelsOfTwoTicksOrMore) {
    const auto raster = Eels(R"({"ImageSize": [2, 1], "AcqEnableWhileWaiting": false, "DwellTime": 1e-6})");
    EXPECT_EQ(ToString(Render(raster).subPatterns[0].points),
              "(8192,0,40,128) (24576,0,39,1) (24576,0,1,128) (40960,0,39,1) (40960,0,1,128)");
    ASSERT_EQ(raster->put_DwellTime(2.5e-8), S_OK);
    EXPECT_EQ(ToString(Render(raster).subPatterns[0].points),
              "(8192,0,1,128) (24576,0,1,129) (40960,0,1,129)");
}

// Range 0..4096 over 4 pixels (step 1024): the lead-in half a pixel below 0 is held at 0. The selected
// area (0, 0.25, 0.5, 0.75) of 4 × 4 is pixels 0..2 by rows 1..3.
TEST_F(EelsRasterTest, SelectedAreaAndLeadInBelowTheField) {
    const Rendering rendering = Render(Eels(R"({"ImageSize": [4, 4], "ScanAlignmentsX": {"Range": [0, 4096]},
                                                "SelectedArea": [0.0, 0.25, 0.5, 0.75]})"));
    const auto& placed = rendering.subPatterns;
    ASSERT_EQ(placed.size(), 2U);
    EXPECT_EQ(XsOf(placed[0].points), (std::vector<std::uint16_t>{0, 512, 1536}));
    CComPtr<IRectangleInt> pixels;
    ASSERT_EQ(QueryAs<IRasterScanDefinition>(rendering.definition.Get())->get_SelectedArea(&pixels), S_OK);
    EXPECT_EQ(ReadRectangleInt(pixels), (RectangleInt{0, 1, 2, 3}));
}

TEST_F(EelsRasterTest, ImpossibleRastersFailRenderAndLoopTime) {
    const std::pair<const char*, std::u16string> cases[] = {
        {R"({"ImageSize": [0, 4]})", u"invalid ImageSize"},
        {R"({"SelectedArea": [0.75, 0.0, 0.25, 1.0]})", u"invalid SelectedArea"},
        {R"({"DwellTime": 1e-8})", u"invalid dwelltime"}, // 0.4 of a 25 ns tick rounds to D = 0
    };
    for (const auto& [job, message] : cases) {
        const auto raster = Eels(job);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(raster->Render(&definition), E_INVALIDARG);
        ExpectError(IID_IExclusionAwarePattern, message);
        double loopTime = 0.0;
        EXPECT_EQ(raster->GetLoopTime(&loopTime), E_INVALIDARG);
    }
    CComPtr<IRectangleInt> box;
    EXPECT_EQ(Eels()->GetDacBoundingBox(&box), E_NOTIMPL);
}

} // namespace
