/*
 * Fills point spans for raster output: linear runs, held points, acquire and sync flags, the
 * raster and serpentine line templates, and the frame flyback. WriteRasterLine cuts its span into
 * consecutive runs with TakeRun and then overwrites flags over the whole span. PlanFrameFlyback
 * sizes the list that WriteFrameFlyback fills, and PlacementCount counts line placements plus
 * flybacks.
 */
#include "rasters/raster_scan_generator.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

// Rounds half up in float, then clamps to the DAC range.
std::uint16_t RoundCoordinate(float value) {
    return ClampToDac(static_cast<double>(std::floor(value + 0.5F)));
}

// Every point gets the same value, with the position truncated to 16 bits.
void WriteSamePoints(std::span<PatternPoint> points, DacPosition at, std::uint16_t dwell,
                     std::uint8_t flags) {
    const PatternPoint point{static_cast<std::uint16_t>(at.x), static_cast<std::uint16_t>(at.y), dwell, flags,
                             0};
    for (PatternPoint& p : points)
        StorePoint(&p, point);
}

// Sets the flag byte of up to count points from first on, within the span.
void MarkAcquired(std::span<PatternPoint> points, std::int64_t first, std::int64_t count) {
    const auto size = static_cast<std::int64_t>(points.size());
    // Clamping keeps a negative first or an oversized count inside the span, and a zero or
    // negative count marks nothing. The flags are replaced, not combined.
    const std::int64_t begin = std::clamp<std::int64_t>(first, 0, size);
    const std::int64_t end = std::clamp<std::int64_t>(first + count, begin, size);
    for (std::int64_t i = begin; i < end; ++i)
        points[static_cast<std::size_t>(i)].flags = kRasterAcquire;
}

void MarkFirst(std::span<PatternPoint> points, bool mark) {
    if (mark && !points.empty())
        points.front().flags |= kRasterSync;
}

} // namespace

// Takes up to n points from the front and advances rest past them. A negative n takes none, and a
// short span gives fewer, so later runs get empty spans.
std::span<PatternPoint> TakeRun(std::span<PatternPoint>& rest, std::int64_t n) {
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, n)));
    std::span<PatternPoint> part = rest.first(count);
    rest = rest.subspan(count);
    return part;
}

DacPosition RoundToDac(FloatPoint position) {
    return {RoundCoordinate(position.x), RoundCoordinate(position.y)};
}

void WriteLinearRun(std::span<PatternPoint> points, FloatPoint from, FloatPoint to, std::uint16_t dwell,
                    std::uint8_t flags) {
    if (points.empty())
        return;
    // Points sit at the centres of n equal steps, so the end point itself is never written. From 0
    // to 10 with 5 points gives 1, 3, 5, 7, 9.
    const auto n = static_cast<float>(points.size());
    const FloatPoint step{(to.x - from.x) / n, (to.y - from.y) / n};
    FloatPoint position = from + step * 0.5F;
    for (PatternPoint& p : points) {
        StorePoint(&p,
                   PatternPoint{RoundCoordinate(position.x), RoundCoordinate(position.y), dwell, flags, 0});
        position = position + step;
    }
}

void WriteRasterLine(std::span<PatternPoint> points, const LineTiming& timing, std::uint16_t dwell,
                     bool lineSync) {
    std::span<PatternPoint> rest = points;
    // The runs go in order: scan, hold at the scan end blanked, flyback blanked, then hold at the
    // scan start for sync.
    WriteLinearRun(TakeRun(rest, timing.scanPoints), timing.scanStart, timing.scanEnd, dwell, 0);
    WriteSamePoints(TakeRun(rest, timing.preFlybackPoints), RoundToDac(timing.scanEnd), dwell, kRasterBlank);
    WriteLinearRun(TakeRun(rest, timing.flybackPoints), timing.scanEnd, timing.scanStart, dwell,
                   kRasterBlank);
    WriteSamePoints(TakeRun(rest, timing.syncPoints), RoundToDac(timing.scanStart), dwell, 0);
    // After the runs are written, the acquire flag replaces the flags of the pixel points from
    // acqStartPoints on. Sync is ORed onto the first point last, so it survives.
    MarkAcquired(points, timing.acqStartPoints, timing.pixels);
    MarkFirst(points, lineSync);
}

void WriteSerpentineLine(std::span<PatternPoint> points, const LineTiming& timing, std::uint16_t dwell,
                         bool lineSync, bool forward) {
    if (forward)
        WriteLinearRun(points, timing.scanStart, timing.scanEnd, dwell, 0);
    else
        WriteLinearRun(points, timing.scanEnd, timing.scanStart, dwell, 0);
    // Acquisition starts after the wait points at the start of the run.
    MarkAcquired(points, timing.waitPoints, timing.pixels);
    MarkFirst(points, lineSync);
}

FrameFlyback PlanFrameFlyback(FloatPoint lastPoint, const AxisPlan& frame, const RasterClock& clock,
                              std::int32_t maximumDwellTimeFactor) {
    const FloatPoint step = PixelStep(frame);
    // a is the position for the first line and b for the end line, so the flyback runs from b back
    // to a.
    const FloatPoint a = frame.start + lastPoint + step * static_cast<float>(frame.first);
    const FloatPoint b = frame.start + lastPoint + step * static_cast<float>(frame.end);
    // Slew time in ticks over the distance. A result below 2 ticks, or NaN, becomes 1.
    double total = clock.Ticks(Length(b - a) / frame.alignment.slewRate);
    if (!(total >= 2.0))
        total = 1.0;
    // Each point dwells about one hundredth of the total, at least 1 and at most the dwell factor,
    // which is itself at least 1. With a total of 1000 and factor 4, floor(10) clamps to 4, giving
    // 250 points.
    const double perPoint =
        std::clamp(std::floor(total / 100.0), 1.0, static_cast<double>(std::max(1, maximumDwellTimeFactor)));
    const double count = std::ceil(total / perPoint);
    FrameFlyback flyback{b, a, 1, static_cast<std::uint16_t>(perPoint)};
    // The count is capped at kRasterCountCeiling, which CreateRasterList then checks against the
    // list limit.
    flyback.count = count < kRasterCountCeiling ? static_cast<std::int64_t>(count)
                                                : static_cast<std::int64_t>(kRasterCountCeiling);
    return flyback;
}

void WriteFrameFlyback(std::span<PatternPoint> points, const FrameFlyback& flyback, bool frameSync) {
    WriteLinearRun(points, flyback.from, flyback.to, flyback.dwell, kRasterBlank);
    MarkFirst(points, frameSync);
}

std::int64_t PlacementCount(const AxisPlan& frame, std::int64_t interlace) {
    const std::int64_t lines = std::max<std::int64_t>(0, frame.end - frame.first);
    // The lines plus one flyback per interlace pass, never more flybacks than lines. 100 lines
    // with interlace 4 give 104; zero lines give 0.
    return lines + std::min(lines, std::max<std::int64_t>(1, interlace));
}

} // namespace Norvane::Lumis::Scanning
