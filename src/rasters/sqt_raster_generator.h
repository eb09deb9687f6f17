// The points of the SQT raster: one line template of flyback, sync, pre-scan and scan points over the
// fixed span, and a frame flyback, each point one tick long. Plain C++ over plain values.
#pragma once

#include "base/geometry_values.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

struct SqtRasterValues {
    SizeInt imageSize{512, 512};
    double dwellTime = 1e-6;
    double sync = 0.1;
    double preScan = 0.1;
    double flyback = 0.02;
};

// The fixed DAC span of both axes.
inline constexpr float kSqtSpanLow = 16384.0F;
inline constexpr float kSqtSpanHigh = 49152.0F;

// Point counts of one line (64-bit, saturated, never negative) and the X where the line's run-in starts.
struct SqtLineTiming {
    std::int64_t preScanPoints = 0;
    std::int64_t syncPoints = 0;
    std::int64_t flybackPoints = 0;
    std::int64_t width = 0;
    float startX = kSqtSpanLow;
    std::int64_t PointsPerLine() const { return flybackPoints + syncPoints + preScanPoints + width; }
};

// Pre-scan that does not fit below the span's low end is spent as sync.
SqtLineTiming ComputeSqtTiming(const SqtRasterValues& values);

// ((W + pre-scan + sync + flyback) * H + flyback) * DwellTime.
double SqtLoopTime(const SqtRasterValues& values);

// points.size() is timing.PointsPerLine(): flyback from the span's high end to start X, sync at start X,
// pre-scan to the low end, then the W acquired scan points.
void WriteSqtLine(std::span<PatternPoint> points, const SqtLineTiming& timing);
// points.size() is timing.flybackPoints: from (high, high) to (high, low).
void WriteSqtFrameFlyback(std::span<PatternPoint> points);

// trunc(low + (row + 0.5) * (high - low) / H), in double.
std::uint16_t SqtRowOffset(const SqtRasterValues& values, std::int64_t row);

} // namespace Norvane::Lumis::Scanning
