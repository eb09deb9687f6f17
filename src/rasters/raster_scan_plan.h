// The timing of the raster scan: the two axis plans (line axis and frame axis), the points of one line,
// the validity test, line and loop time, and the DAC bounding box. Plain values only; the point writing
// is in raster_scan_generator.h.
#pragma once

#include "base/geometry_values.h"
#include "core/rendering_settings.h"
#include "core/scan_strategy_values.h"

#include <beamweaver/raster_scan.h>

#include <cstdint>

namespace Norvane::Lumis::Scanning {

// Point and pixel counts are held at or below this, far beyond anything a list holds, so that sums of a
// few counts stay inside 64 bits.
inline constexpr double kRasterCountCeiling = 1099511627776.0; // 2^40

// A relative area as the raster stores it: four 32-bit floats.
struct RelativeAreaFloat {
    float left = 0.0F;
    float top = 0.0F;
    float right = 1.0F;
    float bottom = 1.0F;
    friend constexpr bool operator==(const RelativeAreaFloat&, const RelativeAreaFloat&) = default;
};

// Everything a raster scan renders from.
struct RasterScanValues {
    RasterRenderingSettings rendering;
    SizeInt imageSize{512, 512};
    RelativeAreaFloat selectedArea;
    double dwellTime = 1e-6;
    RasterStrategy strategy;
    std::int32_t lineInterlace = 1;
    std::int32_t lineIntegrate = 1;
    ScanSynchronizationType synchronization = ScanSynchronization_None;
};

// A DAC position as floats, the precision raster positions accumulate in.
struct FloatPoint {
    float x = 0.0F;
    float y = 0.0F;
};

FloatPoint operator+(FloatPoint a, FloatPoint b);
FloatPoint operator-(FloatPoint a, FloatPoint b);
FloatPoint operator*(FloatPoint a, float factor);
// The Euclidean length, in double.
double Length(FloatPoint v);

// One axis of the raster: its pixel range (end exclusive) and size, its alignment, and the DAC positions
// of the range's two ends on that axis (the other coordinate 0).
struct AxisPlan {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int64_t size = 0;
    RasterAlignment alignment;
    FloatPoint start;
    FloatPoint finish;
};

// The DAC step of one pixel along the axis: (finish - start) / size, in float; zero for an empty axis.
FloatPoint PixelStep(const AxisPlan& plan);

struct AxisPlans {
    AxisPlan line;
    AxisPlan frame;
};

// The points of one line along an axis plan, each a count of raster points of one pixel dwell. Counts
// are 64-bit so that no input wraps them.
struct LineTiming {
    std::int64_t syncPoints = 0;
    std::int64_t preScanPoints = 0;
    std::int64_t waitPoints = 0;
    std::int64_t pixels = 0;
    std::int64_t scanPoints = 0;
    std::int64_t acqStartPoints = 0;
    std::int64_t preFlybackPoints = 0;
    std::int64_t flybackPoints = 0;
    std::int64_t pointsPerLine = 0;
    FloatPoint scanStart;
    FloatPoint scanEnd;
};

// The dwell clock of a raster: its resolution and the pixel dwell in ticks.
struct RasterClock {
    double resolution = 0.0;
    std::int64_t dwellTicks = 1;
    // floor(time / resolution + 0.5).
    double Ticks(double time) const;
    // floor(time / (dwellTicks * resolution) + 0.5), saturating.
    std::int64_t Points(double time) const;
};

// The device's tick that fits dwellTime into maximumDwellTimeFactor ticks: DwellTimeUnit * 2^k with
// k = ceil(log2(dwellTime / (factor * unit))) when positive, else DwellTimeUnit.
double ResolutionFor(const ScanDeviceConfig& config, double dwellTime);

// The clock for the raster's dwell: D = ticks(dwellTime), at least 1.
RasterClock MakeRasterClock(double resolution, double dwellTime);

// The selected area in pixels: floor of the low ends and ceil of the high ends, in 32-bit float.
RectangleInt SelectedPixels(SizeInt imageSize, const RelativeAreaFloat& area);

AxisPlans BuildAxisPlans(const RasterScanValues& values);
LineTiming ComputeLineTiming(const AxisPlan& plan, const RasterClock& clock);

// The axis plans, image ranges, alignments and timing are all renderable, and the strategy is one that
// has a rendering (orientation and scan type 0 or 1, serpentine wait within the pre-scan).
bool IsRenderableRaster(const RasterScanValues& values, const RasterClock& clock);

// Points per line of the line axis times the pixel dwell.
double RasterLineTime(const RasterScanValues& values, const RasterClock& clock);
// Line time times LineIntegrate times the line count, plus the frame axis's flyback points.
double RasterLoopTime(const RasterScanValues& values, const RasterClock& clock);
// The rectangle spanned by the scan start and end of a line and the frame axis's two ends; all zero for
// an orientation without a rendering.
RectangleInt RasterDacBoundingBox(const RasterScanValues& values, const RasterClock& clock);

} // namespace Norvane::Lumis::Scanning
