#include "rasters/sqt_raster_generator.h"

#include "core/pattern_base.h"
#include "rasters/raster_scan_generator.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kCountCeiling = 1099511627776.0; // 2^40

std::int64_t TruncatedCount(double value) {
    if (!(value > 0.0))
        return 0;
    return static_cast<std::int64_t>(std::min(value, kCountCeiling));
}

} // namespace

SqtLineTiming ComputeSqtTiming(const SqtRasterValues& values) {
    const double lo = kSqtSpanLow;
    const double hi = kSqtSpanHigh;
    const auto w = static_cast<double>(values.imageSize.width);
    const double room = lo / (hi - lo);
    SqtLineTiming t;
    t.width = std::max<std::int64_t>(0, values.imageSize.width);
    t.preScanPoints = TruncatedCount(std::floor(w * std::min(values.preScan, room)));
    t.syncPoints = TruncatedCount(std::floor(w * values.preScan + 0.5) + w * values.sync -
                                  static_cast<double>(t.preScanPoints));
    t.flybackPoints = TruncatedCount(w * values.flyback);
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
    const auto take = [&](std::int64_t n) {
        const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(n));
        std::span<PatternPoint> part = rest.first(count);
        rest = rest.subspan(count);
        return part;
    };
    const FloatPoint start{timing.startX, 0.0F};
    WriteLinearRun(take(timing.flybackPoints), {kSqtSpanHigh, 0.0F}, start, 1, 0);
    WriteLinearRun(take(timing.syncPoints), start, start, 1, 0);
    WriteLinearRun(take(timing.preScanPoints), start, {kSqtSpanLow, 0.0F}, 1, 0);
    WriteLinearRun(take(timing.width), {kSqtSpanLow, 0.0F}, {kSqtSpanHigh, 0.0F}, 1, kRasterAcquire);
}

void WriteSqtFrameFlyback(std::span<PatternPoint> points) {
    WriteLinearRun(points, {kSqtSpanHigh, kSqtSpanHigh}, {kSqtSpanHigh, kSqtSpanLow}, 1, 0);
}

std::uint16_t SqtRowOffset(const SqtRasterValues& values, std::int64_t row) {
    const double lo = kSqtSpanLow;
    const double step = (static_cast<double>(kSqtSpanHigh) - lo) / values.imageSize.height;
    return ClampToDac(lo + (static_cast<double>(row) + 0.5) * step);
}

} // namespace Norvane::Lumis::Scanning
