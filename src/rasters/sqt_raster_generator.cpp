/*
 * Computes the SQT point counts as fractions of the image width and writes the line and
 * frame-flyback templates over the fixed span. ComputeSqtTiming feeds both SqtLoopTime and
 * WriteSqtLine, and SqtRowOffset gives each row's Y.
 */
#include "rasters/sqt_raster_generator.h"

#include "core/pattern_base.h"
#include "rasters/raster_scan_generator.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

std::int64_t TruncatedCount(double value) {
    if (!(value > 0.0))
        return 0;
    return static_cast<std::int64_t>(std::min(value, kRasterCountCeiling));
}

} // namespace

SqtLineTiming ComputeSqtTiming(const SqtRasterValues& values) {
    const double lo = kSqtSpanLow;
    const double hi = kSqtSpanHigh;
    const auto w = static_cast<double>(values.imageSize.width);
    // The span's low end as a fraction of the span width: 16384 / 32768 = 0.5, the most pre-scan
    // that fits below the low end.
    const double room = lo / (hi - lo);
    SqtLineTiming t;
    t.width = std::max<std::int64_t>(0, values.imageSize.width);
    t.preScanPoints = TruncatedCount(std::floor(w * std::min(values.preScan, room)));
    // Sync receives w times sync plus the rounded requested pre-scan, less the pre-scan actually
    // used. For example, w 512, preScan 0.7 and sync 0.1 give preScanPoints 256 and sync 358 +
    // 51.2 - 256, truncated to 153.
    t.syncPoints = TruncatedCount(std::floor(w * values.preScan + 0.5) + w * values.sync -
                                  static_cast<double>(t.preScanPoints));
    t.flybackPoints = TruncatedCount(w * values.flyback);
    // Steps back preScanPoints pixels below the low end; at the 0.5 cap, 16384 - 32768 * 256 / 512
    // gives 0.
    t.startX = static_cast<float>(lo - (hi - lo) * static_cast<double>(t.preScanPoints) / w);
    return t;
}

double SqtLoopTime(const SqtRasterValues& values) {
    const SqtLineTiming t = ComputeSqtTiming(values);
    const auto line = static_cast<double>(t.PointsPerLine());
    const auto frameFlyback = static_cast<double>(t.flybackPoints);
    return (line * values.imageSize.height + frameFlyback) * values.dwellTime;
}

void WriteSqtLine(std::span<PatternPoint> points, const SqtLineTiming& timing) {
    std::span<PatternPoint> rest = points;
    const FloatPoint start{timing.startX, 0.0F};
    WriteLinearRun(TakeRun(rest, timing.flybackPoints), {kSqtSpanHigh, 0.0F}, start, 1, 0);
    WriteLinearRun(TakeRun(rest, timing.syncPoints), start, start, 1, 0);
    WriteLinearRun(TakeRun(rest, timing.preScanPoints), start, {kSqtSpanLow, 0.0F}, 1, 0);
    WriteLinearRun(TakeRun(rest, timing.width), {kSqtSpanLow, 0.0F}, {kSqtSpanHigh, 0.0F}, 1, kRasterAcquire);
}

void WriteSqtFrameFlyback(std::span<PatternPoint> points) {
    WriteLinearRun(points, {kSqtSpanHigh, kSqtSpanHigh}, {kSqtSpanHigh, kSqtSpanLow}, 1, 0);
}

std::uint16_t SqtRowOffset(const SqtRasterValues& values, std::int64_t row) {
    const double lo = kSqtSpanLow;
    const double step = (static_cast<double>(kSqtSpanHigh) - lo) / values.imageSize.height;
    // Places rows at pixel centres: row 0 of H 512 lands at 16384 + 0.5 * 64 = 16416.
    return ClampToDac(lo + (static_cast<double>(row) + 0.5) * step);
}

} // namespace Norvane::Lumis::Scanning
