/*
 * Turns raster scan values into two axis plans, then derives each axis's line timing from its
 * alignment and the dwell clock. From those it builds the validity test, the line and loop times
 * and the DAC bounding box. BuildAxisPlans maps the selected pixel area onto the line and frame
 * axes by orientation and direction. ComputeLineTiming converts the alignment's times into point
 * counts through RasterClock::Points. Each public query rebuilds the plans from the values, so no
 * state is held between calls.
 */
#include "rasters/raster_scan_plan.h"

#include "core/pattern_base.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr std::int32_t kDacMax = 65535;

// The negated comparison sends zero, negatives and NaN to 0. Large values are capped at
// kRasterCountCeiling before the cast so the conversion stays in range, and fractions truncate
// toward zero.
std::int64_t SaturatedCount(double value) {
    if (!(value > 0.0))
        return 0;
    return static_cast<std::int64_t>(std::min(value, kRasterCountCeiling));
}

float AsFloat(std::int64_t value) {
    return static_cast<float>(value);
}

bool InDacField(std::int32_t value) {
    return value >= 0 && value <= kDacMax;
}

AxisPlan MakeAxisPlan(std::int64_t size, const RasterAlignment& alignment, std::int64_t first,
                      std::int64_t end, FloatPoint unit, ScanDirection direction) {
    // For a reverse direction the DAC ends are swapped and the pixel range is mirrored within the
    // axis size. For example, size 512 with pixels [100, 200) becomes [312, 412), and start sits
    // at the alignment maximum.
    AxisPlan plan{first, end, size, alignment, {}, {}};
    float low = static_cast<float>(alignment.range.minimum);
    float high = static_cast<float>(alignment.range.maximum);
    if (direction == ScanDirection_Reverse) {
        std::swap(low, high);
        plan.first = size - end;
        plan.end = size - first;
    }
    plan.start = unit * low;
    plan.finish = unit * high;
    return plan;
}

// Requires the pixel range to lie within the axis size and both alignment ends within the 16-bit
// DAC field. It also requires a positive slew rate, which ComputeLineTiming divides by, and room
// in the line for the acquisition start plus the pixels.
bool IsRenderableAxis(const AxisPlan& plan, const LineTiming& timing) {
    return plan.first >= 0 && plan.end <= plan.size && InDacField(plan.alignment.range.minimum) &&
           InDacField(plan.alignment.range.maximum) && plan.alignment.slewRate > 0.0 &&
           timing.pixels + timing.acqStartPoints <= timing.pointsPerLine;
}

bool HasRendering(const RasterStrategy& strategy) {
    const bool orientation = strategy.orientation == ScanOrientation_Horizontal ||
                             strategy.orientation == ScanOrientation_Vertical;
    const bool scanType = strategy.scanType == ScanType_Raster || strategy.scanType == ScanType_Serpentine;
    return orientation && scanType;
}

// Selected rows for a horizontal orientation and selected columns for a vertical one; any other
// orientation gives 0 lines.
std::int64_t LineCount(const RasterScanValues& values) {
    const RectangleInt pixels = SelectedPixels(values.imageSize, values.selectedArea);
    switch (values.strategy.orientation) {
    case ScanOrientation_Horizontal:
        return std::int64_t{pixels.bottom} - pixels.top;
    case ScanOrientation_Vertical:
        return std::int64_t{pixels.right} - pixels.left;
    default:
        return 0;
    }
}

} // namespace

FloatPoint operator+(FloatPoint a, FloatPoint b) {
    return {a.x + b.x, a.y + b.y};
}

FloatPoint operator-(FloatPoint a, FloatPoint b) {
    return {a.x - b.x, a.y - b.y};
}

FloatPoint operator*(FloatPoint a, float factor) {
    return {a.x * factor, a.y * factor};
}

// An empty axis returns a zero step instead of dividing by zero. For example, start 0, finish
// 65535 and size 512 give about 128 DAC units per pixel.
FloatPoint PixelStep(const AxisPlan& plan) {
    if (plan.size <= 0)
        return {};
    const FloatPoint span = plan.finish - plan.start;
    const float size = AsFloat(plan.size);
    return {span.x / size, span.y / size};
}

double Length(FloatPoint v) {
    return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
}

double RasterClock::Ticks(double time) const {
    // Rounds half up to a whole tick count: time 2.5e-6 at resolution 1e-6 gives 3.
    return std::floor(time / resolution + 0.5);
}

std::int64_t RasterClock::Points(double time) const {
    return SaturatedCount(std::floor(time / (static_cast<double>(dwellTicks) * resolution) + 0.5));
}

// Doubles the device unit until the dwell fits into maximumDwellTimeFactor ticks. For example,
// with unit 1e-8, factor 100 and dwell 5e-6 the ratio is 5, ceil(log2 5) is 3, and the resolution
// is 8e-8. A dwell no longer than factor times unit gives k <= 0 and the unit itself.
double ResolutionFor(const ScanDeviceConfig& config, double dwellTime) {
    const double unit = config.dwellTimeUnit;
    const double k = std::ceil(std::log2(dwellTime / (config.maximumDwellTimeFactor * unit)));
    return k > 0.0 ? unit * std::pow(2.0, k) : unit;
}

RasterClock MakeRasterClock(double resolution, double dwellTime) {
    // dwellTicks is held at 1 or more so Points never divides by zero, even when dwellTime rounds
    // to 0 ticks.
    RasterClock clock{resolution, 1};
    clock.dwellTicks = std::max<std::int64_t>(1, SaturatedCount(clock.Ticks(dwellTime)));
    return clock;
}

RectangleInt SelectedPixels(SizeInt imageSize, const RelativeAreaFloat& area) {
    const auto width = static_cast<float>(imageSize.width);
    const auto height = static_cast<float>(imageSize.height);
    const auto toInt = [](float value) { return TruncToInt32(static_cast<double>(value)); };
    // Low edges round down and high edges round up, so partly covered pixels are included. For
    // example, width 512 with left 0.25 and right 0.5 gives columns [128, 256).
    return {toInt(std::floor(width * area.left)), toInt(std::floor(height * area.top)),
            toInt(std::ceil(width * area.right)), toInt(std::ceil(height * area.bottom))};
}

AxisPlans BuildAxisPlans(const RasterScanValues& values) {
    const RectangleInt pixels = SelectedPixels(values.imageSize, values.selectedArea);
    const RasterStrategy& strategy = values.strategy;
    // X takes the frame direction when the orientation is vertical and the line direction
    // otherwise, while Y takes the other one. The pair comes back as {line, frame}, so a
    // horizontal scan runs its lines along X.
    const AxisPlan x = MakeAxisPlan(
        values.imageSize.width, values.rendering.alignmentX, pixels.left, pixels.right, {1.0F, 0.0F},
        strategy.orientation == ScanOrientation_Vertical ? strategy.frameDirection : strategy.lineDirection);
    const AxisPlan y = MakeAxisPlan(
        values.imageSize.height, values.rendering.alignmentY, pixels.top, pixels.bottom, {0.0F, 1.0F},
        strategy.orientation == ScanOrientation_Vertical ? strategy.lineDirection : strategy.frameDirection);
    if (strategy.orientation == ScanOrientation_Vertical)
        return {y, x};
    return {x, y};
}

LineTiming ComputeLineTiming(const AxisPlan& plan, const RasterClock& clock) {
    const RasterAlignment& a = plan.alignment;
    LineTiming t;
    t.syncPoints = clock.Points(a.scanSync);
    t.preScanPoints = clock.Points(a.preScan);
    t.waitPoints = clock.Points(a.acquisitionWaitTime);
    t.pixels = plan.end - plan.first;
    t.scanPoints = t.pixels + t.preScanPoints;
    // Acquisition starts after both the wait and the delay, counted from the line's first point
    // and rounded as a whole, not as two separately rounded parts.
    t.acqStartPoints = clock.Points(a.acquisitionWaitTime + a.acquisitionDelay);
    t.preFlybackPoints = clock.Points(a.preFlyback);
    const FloatPoint step = PixelStep(plan);
    // The scan starts waitPoints pixels before plan.first, so the first selected pixel is reached
    // after the wait. It then runs scanPoints steps, pixels plus pre-scan.
    t.scanStart = plan.start + step * AsFloat(plan.first - t.waitPoints);
    t.scanEnd = t.scanStart + step * AsFloat(t.scanPoints);
    const std::int64_t flightPoints = clock.Points(Length(t.scanEnd - t.scanStart) / a.slewRate);
    // When the acquisition start lies beyond sync, pre-scan, pre-flyback and flight together, the
    // flyback is lengthened by the difference. For example, acqStart 20, sync 2, preScan 5,
    // preFlyback 3 and flight 4 give slack 6 and flybackPoints 10.
    const std::int64_t slack =
        t.acqStartPoints - (t.syncPoints + t.preScanPoints + t.preFlybackPoints + flightPoints);
    t.flybackPoints = flightPoints + std::max<std::int64_t>(0, slack);
    t.pointsPerLine = t.syncPoints + t.scanPoints + t.preFlybackPoints + t.flybackPoints;
    return t;
}

bool IsRenderableRaster(const RasterScanValues& values, const RasterClock& clock) {
    // Interlace and integrate below 1 are rejected before any plan is built.
    if (!HasRendering(values.strategy) || values.lineInterlace < 1 || values.lineIntegrate < 1)
        return false;
    const AxisPlans plans = BuildAxisPlans(values);
    const LineTiming line = ComputeLineTiming(plans.line, clock);
    if (!IsRenderableAxis(plans.line, line) ||
        !IsRenderableAxis(plans.frame, ComputeLineTiming(plans.frame, clock)))
        return false;
    // A serpentine line holds only its scan points: the acquired pixels after the wait must fit in it.
    return values.strategy.scanType != ScanType_Serpentine || line.waitPoints <= line.preScanPoints;
}

double RasterLineTime(const RasterScanValues& values, const RasterClock& clock) {
    const AxisPlans plans = BuildAxisPlans(values);
    // Multiplies by the requested dwellTime, not by dwellTicks times resolution.
    return static_cast<double>(ComputeLineTiming(plans.line, clock).pointsPerLine) * values.dwellTime;
}

double RasterLoopTime(const RasterScanValues& values, const RasterClock& clock) {
    const AxisPlans plans = BuildAxisPlans(values);
    // Each line is repeated lineIntegrate times, and the loop adds the frame axis's flyback once.
    const double lines = static_cast<double>(values.lineIntegrate) * static_cast<double>(LineCount(values));
    const double frameFlyback = static_cast<double>(ComputeLineTiming(plans.frame, clock).flybackPoints);
    return RasterLineTime(values, clock) * lines + frameFlyback * values.dwellTime;
}

RectangleInt RasterDacBoundingBox(const RasterScanValues& values, const RasterClock& clock) {
    const AxisPlans plans = BuildAxisPlans(values);
    const LineTiming line = ComputeLineTiming(plans.line, clock);
    FloatPoint a;
    FloatPoint b;
    switch (values.strategy.orientation) {
    case ScanOrientation_Horizontal:
        // X comes from the line's scan start and end, which include the wait and pre-scan run-in;
        // Y spans the frame axis's two ends.
        a = {line.scanStart.x, plans.frame.start.y};
        b = {line.scanEnd.x, plans.frame.finish.y};
        break;
    case ScanOrientation_Vertical:
        a = {plans.frame.start.x, line.scanStart.y};
        b = {plans.frame.finish.x, line.scanEnd.y};
        break;
    default:
        return {};
    }
    const auto toInt = [](float value) { return TruncToInt32(static_cast<double>(value)); };
    // min and max order the corners, because reverse directions make the start larger than the
    // end; the floats are then truncated to int32.
    return {toInt(std::min(a.x, b.x)), toInt(std::min(a.y, b.y)), toInt(std::max(a.x, b.x)),
            toInt(std::max(a.y, b.y))};
}

} // namespace Norvane::Lumis::Scanning
