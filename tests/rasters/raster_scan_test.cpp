#include "acquisition_raster_test_support.h"

#include "base/geometry_io.h"
#include "common/job_object.h"
#include "core/validation.h"
#include "platform/object.h"
#include "rasters/raster_scan_plan.h"

#include <limits>

using namespace Norvane;
using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::testing;

namespace {

// Default device clock: a 1 µs pixel is D = 40 ticks of 25 ns. A slew rate of 4.096e9 DAC/s crosses the
// default span of 32768 in 8 µs, i.e. 8 pixel dwells.
constexpr const char* kSlowSlew = R"({"RenderingProperties": {"RasterAlignmentsX": {"SlewRate": 4.096e9},
                                                              "RasterAlignmentsY": {"SlewRate": 4.096e9}}})";
// 4 x 2 pixels of 1 us, serpentine, a pre-scan of 2 points.
constexpr const char* kSerpentineWithPreScanOfTwo = R"({"ImageSize": [4, 2], "ScanStrategy": {"ScanType": 1},
    "RenderingProperties": {"RasterAlignmentsX": {"PreScan": 2e-6}}})";

using RasterScanTest = LibraryTest;

// A raster set up by the jobs, applied in turn.
CComPtr<IRasterScan> Raster(std::initializer_list<const char*> jobs) {
    auto raster = FromJob<IRasterScan>("RasterScan");
    for (const char* job : jobs)
        ApplyJob(raster, job);
    return raster;
}

bool IsValid(IPattern* pattern) {
    CComPtr<IPatternValidationResult> result;
    EXPECT_EQ(pattern->Validate(&result), S_OK);
    return ReadValidationResult(result).valid;
}

// 4 × 4 pixels over 16384..49152: pixel step 8192, scan points at 16384 + 4096 + 8192 i; the flyback
// runs 8 points from 49152 back to 16384 in steps of 4096, starting half a step in (47104).
TEST_F(RasterScanTest, FreshRasterLineHoldsPixelsThenBlankedFlyback) {
    const auto raster = Raster({kSlowSlew, R"({"ImageSize": [4, 4]})"});
    const auto placed = Render(raster).subPatterns;
    ASSERT_EQ(placed.size(), 5U); // one frame flyback, four lines
    const auto& line = placed[1].points;
    EXPECT_EQ(XsOf(line), (std::vector<std::uint16_t>{20480, 28672, 36864, 45056, 47104, 43008, 38912, 34816,
                                                      30720, 26624, 22528, 18432}));
    EXPECT_EQ(FlagsOf(line), (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
    for (const PatternPoint& p : line)
        EXPECT_EQ(p.dwell, 40);
    for (std::size_t i = 1; i < placed.size(); ++i) {
        EXPECT_EQ(std::size_t{placed[i].offsetY}, 20480 + 8192 * (i - 1)); // 16384 + 4096 + 8192 k
        EXPECT_EQ(placed[i].list, placed[1].list) << "every line shares the one template";
    }
    double lineTime = 0.0;
    double loopTime = 0.0;
    ASSERT_EQ(raster->GetLineTime(&lineTime), S_OK);
    ASSERT_EQ(raster->GetLoopTime(&loopTime), S_OK);
    EXPECT_DOUBLE_EQ(lineTime, 12e-6);
    EXPECT_DOUBLE_EQ(loopTime, 4 * 12e-6 + 8e-6); // four lines plus the frame axis's 8 flyback points
}

// The frame flyback returns from the last template point (18432) over the frame: 32768 DAC at 4.096e9/s
// is 8 µs = 320 ticks, so dwell 320 / 100 = 3 ticks and ceil(320 / 3) = 107 blanked points from 49152
// back towards 16384; frame sync marks the first one.
TEST_F(RasterScanTest, FrameFlybackSplitsItsTimeIntoBlankedPoints) {
    const auto flyback = Render(Raster({kSlowSlew, R"({"ImageSize": [4, 4], "ScanSynchronization": 3})"}))
                             .subPatterns[0]
                             .points;
    ASSERT_EQ(flyback.size(), 107U);
    EXPECT_EQ(flyback.front().x, 18432);
    EXPECT_EQ(flyback.front().y, 48999); // 49152 - 32768 / 107 / 2, rounded
    EXPECT_EQ(flyback.front().flags, 0x82);
    EXPECT_EQ(flyback.back().flags, 0x02);
    EXPECT_EQ(flyback.back().dwell, 3);
}

// Interlace 2 over 5 lines (Y span of 5 × 1024, lines at 16896 + 1024 k): passes 0, 2, 4 then 1, 3,
// each opened by a frame flyback; integration repeats every line in place.
TEST_F(RasterScanTest, InterlacePassesOpenWithFrameFlybackAndIntegrationRepeatsLines) {
    const Rendering rendering = Render(Raster({kSlowSlew, R"({"ImageSize": [4, 5], "LineInterlace": 2,
        "LineIntegrate": 3, "RenderingProperties": {"RasterAlignmentsY": {"Range": [16384, 21504]}}})"}));
    std::vector<std::pair<std::uint16_t, std::uint32_t>> order;
    for (const auto& p : rendering.subPatterns)
        order.emplace_back(p.offsetY, p.repeats);
    EXPECT_EQ(order, (std::vector<std::pair<std::uint16_t, std::uint32_t>>{
                         {0, 1}, {16896, 3}, {18944, 3}, {20992, 3}, {0, 1}, {17920, 3}, {19968, 3}}));
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 5556U); // ceil((1/60) / (3 × 1 µs))
}

// Pre-scan 2 points, wait 1: the line starts one pixel before the first (16384 - 8192) and holds 6 scan
// points; pixels are marked from index 1. Backward lines run the same points in reverse.
TEST_F(RasterScanTest, SerpentineAlternatesForwardAndBackwardTemplates) {
    const auto raster = Raster({kSerpentineWithPreScanOfTwo, R"({"ScanSynchronization": 2,
        "RenderingProperties": {"RasterAlignmentsX": {"AcquisitionWaitTime": 1e-6}}})"});
    const auto placed = Render(raster).subPatterns;
    ASSERT_EQ(placed.size(), 3U);
    EXPECT_EQ(XsOf(placed[1].points), (std::vector<std::uint16_t>{12288, 20480, 28672, 36864, 45056, 53248}));
    EXPECT_EQ(XsOf(placed[2].points), (std::vector<std::uint16_t>{53248, 45056, 36864, 28672, 20480, 12288}));
    EXPECT_EQ(FlagsOf(placed[1].points), (std::vector<std::uint8_t>{0x80, 1, 1, 1, 1, 0}));
    EXPECT_EQ(FlagsOf(placed[2].points), (std::vector<std::uint8_t>{0x80, 1, 1, 1, 1, 0}));
    CComPtr<IRectangleInt> box;
    ASSERT_EQ(raster->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{8192, 16384, 57344, 49152})); // S.x, F0.y, E.x, F1.y
}

// Vertical lines over 2 × 4 pixels: lines run along Y (16384 + 4096 + 8192 i) at X = 0, and the reversed
// frame places them from the high X end: 49152 - 8192, then 49152 - 8192 - 16384.
TEST_F(RasterScanTest, VerticalLinesWithReversedFrameStepInXFromTheHighEnd) {
    const auto placed = Render(Raster({R"({"ImageSize": [2, 4],
        "ScanStrategy": {"LineScanOrientation": 1, "FrameScanDirection": 1}})"}))
                            .subPatterns;
    ASSERT_EQ(placed.size(), 3U);
    EXPECT_EQ(ToString(placed[1].points), "(0,20480,40,1) (0,28672,40,1) (0,36864,40,1) (0,45056,40,1)");
    EXPECT_EQ(placed[1].offsetX, 40960);
    EXPECT_EQ(placed[2].offsetX, 24576);
    EXPECT_EQ(placed[2].offsetY, 0);
}

// A delay of 10 points against a dead time of 8 flight points: the flyback grows to 10 points, and the
// acquire flag replaces the blank flag on the points from index 10 on.
TEST_F(RasterScanTest, AcquisitionDelayLengthensFlybackAndMarksItsEnd) {
    const auto line = Render(Raster({kSlowSlew, R"({"ImageSize": [4, 1],
        "RenderingProperties": {"RasterAlignmentsX": {"AcquisitionDelay": 10e-6}}})"}))
                          .subPatterns[1]
                          .points;
    EXPECT_EQ(FlagsOf(line), (std::vector<std::uint8_t>{0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST_F(RasterScanTest, ValidityOfRangesStrategiesAndTiming) {
    struct Case {
        const char* name;
        void (*change)(RasterScanValues&);
        bool valid;
    };
    const Case cases[] = {
        {"defaults", [](RasterScanValues&) {}, true},
        {"range high 65535", [](RasterScanValues& v) { v.rendering.alignmentX.range.maximum = 65535; }, true},
        {"range high 65536", [](RasterScanValues& v) { v.rendering.alignmentY.range.maximum = 65536; },
         false},
        {"reversed range inside the field",
         [](RasterScanValues& v) {
             v.rendering.alignmentX.range = {49152, 16384};
         },
         true},
        {"reversed range past the field",
         [](RasterScanValues& v) {
             v.rendering.alignmentX.range = {70000, 16384};
         },
         false},
        {"reversed range below the field",
         [](RasterScanValues& v) {
             v.rendering.alignmentY.range = {100, -1};
         },
         false},
        {"zero slew rate", [](RasterScanValues& v) { v.rendering.alignmentY.slewRate = 0.0; }, false},
        {"scan type 2", [](RasterScanValues& v) { v.strategy.scanType = static_cast<ScanType>(2); }, false},
        {"orientation 2",
         [](RasterScanValues& v) { v.strategy.orientation = static_cast<ScanOrientation>(2); }, false},
    };
    for (const Case& c : cases) {
        RasterScanValues values;
        c.change(values);
        EXPECT_EQ(IsRenderableRaster(values, MakeRasterClock(2.5e-8, values.dwellTime)), c.valid) << c.name;
    }
}

// X span 0..4096 over 4 pixels (step 1024) with wait 2 and pre-scan 2: the line starts two pixels below
// the span, at -2048; its points there are held at 0 instead of wrapping to the top of the field.
TEST_F(RasterScanTest, PositionsBelowTheFieldAreClamped) {
    const auto line = Render(Raster({R"({"ImageSize": [4, 1], "ScanStrategy": {"ScanType": 1},
        "RenderingProperties": {"RasterAlignmentsX": {"Range": [0, 4096], "PreScan": 2e-6,
                                                      "AcquisitionWaitTime": 2e-6}}})"}))
                          .subPatterns[1]
                          .points;
    EXPECT_EQ(XsOf(line), (std::vector<std::uint16_t>{0, 0, 512, 1536, 2560, 3584}));
}

// Rasters Render refuses: a wait of 3 points beyond a pre-scan of 2 would mark the pixels past the 6 scan
// points (Validate says so too); 2^31 - 1 pixels plus one pre-flyback point no longer fit a list, refused
// before anything is allocated although the values are valid.
TEST_F(RasterScanTest, RenderRefusesMarksPastTheLineAndLinesBeyondAList) {
    const struct {
        CComPtr<IRasterScan> raster;
        bool valid;
        const char16_t* message;
    } cases[] = {
        {Raster({kSerpentineWithPreScanOfTwo,
                 R"({"RenderingProperties": {"RasterAlignmentsX": {"AcquisitionWaitTime": 3e-6}}})"}),
         false, u"Invalid raster parameters"},
        {Raster({R"({"ImageSize": [2147483647, 1],
                     "RenderingProperties": {"RasterAlignmentsX": {"PreFlyback": 1e-6}}})"}),
         true, u"Raster line has too many points"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValid(c.raster), c.valid);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(c.raster->Render(&definition), E_INVALIDARG);
        ExpectError(IID_IExclusionAwarePattern, c.message);
    }
}

// The gate pulse and the synchronization source each raster's scan definition carries. A huge idle time
// saturates the count; a raster scan passes its source only with a synchronization type. An EELS raster
// counts max(1, ceil(1 us / 400 ns)) = 3 ticks and always passes the source; an SQT raster sends no gate
// pulse even when asked to.
TEST_F(RasterScanTest, ScanDefinitionsCountTheGatePulseAndPassTheSource) {
    const struct {
        const char* className;
        const char* job;
        std::uint32_t gatePulseIdleTicks;
        ScanSynchronizationSource source;
    } cases[] = {
        {"RasterScan", R"({"ImageSize": [2, 2], "ScanSynchronizationSource": 2, "EnableGatePulse": true,
             "RenderingProperties": {"GatePulseIdleTime": 1e10}})",
         std::numeric_limits<std::uint32_t>::max(), ScanSynchronizationSource_None},
        {"EelsRaster", R"({"ImageSize": [2, 2], "EnableGatePulse": true, "ScanSynchronizationSource": 1})", 3,
         ScanSynchronizationSource_MainsLock},
        {"SqtRaster", R"({"ImageSize": [8, 4], "EnableGatePulse": true})", 0, ScanSynchronizationSource_None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const Rendering rendering = Render(FromJob<IPattern>(c.className, c.job));
        ScanSynchronizationSource source{};
        ASSERT_EQ(rendering.definition->get_ScanSynchronizationSource(&source), S_OK);
        EXPECT_EQ(rendering.gatePulseIdleTicks, c.gatePulseIdleTicks);
        EXPECT_EQ(source, c.source);
    }
}

// Removes every point of the lists it is given at offset Y = 28672 (the second of four lines).
class CRowEraser : public CComObjectRootBase, public IPatternPointFilter {
  public:
    using Interfaces = InterfaceMap<IPatternPointFilter>;
    HRESULT FilterList(IPatternPointList*) override { return S_OK; }
    HRESULT FilterListWithOffset(IPatternPointList* list, std::uint16_t, std::uint16_t offsetY) override {
        if (offsetY != 28672)
            return S_OK;
        CComPtr<IPatternPointListCount> count;
        CheckResult(list->QueryInterface(IPatternPointListCount::iid, reinterpret_cast<void**>(&count)));
        return count->SetPointCount(0);
    }
};

TEST_F(RasterScanTest, ExclusionFiltersPrivateCopiesOfTheSharedTemplate) {
    const auto aware = QueryAs<IExclusionAwarePattern>(Raster({R"({"ImageSize": [4, 4]})"}).Get());
    CComPtr<IPatternPointFilter> eraser = CComObjectEx<CRowEraser>::CreateInstance<IPatternPointFilter>();
    CComPtr<IScanDefinition> definition;
    ASSERT_EQ(aware->RenderWithExclusion(eraser, &definition), S_OK);
    const auto placed = ReadRendering(definition).subPatterns;
    ASSERT_EQ(placed.size(), 5U);
    EXPECT_EQ(placed[1].points.size(), 4U);
    EXPECT_TRUE(placed[2].points.empty());
    EXPECT_EQ(placed[3].points.size(), 4U);
    EXPECT_EQ(placed[4].points, placed[1].points);
}

} // namespace
