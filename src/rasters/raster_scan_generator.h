// The points of the raster scan: line templates (one for a raster, a forward and a backward one for a
// serpentine), the frame-flyback segments, and the order in which the lines are placed. Plain C++ over
// spans of point records; every run writes only within the span it is given.
#pragma once

#include "core/pattern_base.h"
#include "rasters/raster_scan_plan.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

inline constexpr std::uint8_t kRasterAcquire = 0x01;
inline constexpr std::uint8_t kRasterBlank = 0x02;
inline constexpr std::uint8_t kRasterSync = 0x80;

// The next n points of rest (fewer where rest ends), which then starts after them.
std::span<PatternPoint> TakeRun(std::span<PatternPoint>& rest, std::int64_t n);

// floor(v + 0.5) per coordinate, clamped to the DAC field.
DacPosition RoundToDac(FloatPoint position);

// Writes points.size() points from "from" towards "to": point i at from + (i + 0.5) * (to - from) / n,
// accumulated in float, each rounded to the DAC field.
void WriteLinearRun(std::span<PatternPoint> points, FloatPoint from, FloatPoint to, std::uint16_t dwell,
                    std::uint8_t flags);

// Scan, pre-flyback, flyback and sync points of one raster line; points.size() is the timing's points per
// line. The acquired pixels are marked from acqStartPoints; line sync marks the first point.
void WriteRasterLine(std::span<PatternPoint> points, const LineTiming& timing, std::uint16_t dwell,
                     bool lineSync);

// The scan points of one serpentine line, from the scan start to its end when forward, else back;
// points.size() is the timing's scan points. Pixels are marked from waitPoints, never past the span.
void WriteSerpentineLine(std::span<PatternPoint> points, const LineTiming& timing, std::uint16_t dwell,
                         bool lineSync, bool forward);

// The return from the frame's last line to its first: count points from "from" to "to", each of dwell
// ticks.
struct FrameFlyback {
    FloatPoint from;
    FloatPoint to;
    std::int64_t count = 1;
    std::uint16_t dwell = 1;
};

// The flyback for a template whose last point is at lastPoint, over the frame axis's selected lines.
FrameFlyback PlanFrameFlyback(FloatPoint lastPoint, const AxisPlan& frame, const RasterClock& clock,
                              std::int32_t maximumDwellTimeFactor);
// Blanked points; frame sync marks the first.
void WriteFrameFlyback(std::span<PatternPoint> points, const FrameFlyback& flyback, bool frameSync);

// One entry of the collection: a frame flyback or a line, from the first or the second template.
struct LinePlacement {
    bool isFlyback = false;
    bool useFirst = true;
    DacPosition offset;
};

// Lines and frame flybacks added for the frame axis's selected lines: every pass of the interlace opens
// with a frame flyback.
std::int64_t PlacementCount(const AxisPlan& frame, std::int64_t interlace);

// Calls place(LinePlacement) for every entry in playing order: passes f, f+k, f+2k, …, then f+1, …,
// templates alternating from one line to the next. Positions accumulate in float.
template <class Place>
void ForEachLinePlacement(const AxisPlan& frame, std::int64_t interlace, Place&& place) {
    const FloatPoint step = PixelStep(frame);
    const FloatPoint firstPosition = frame.start + step * 0.5F;
    const FloatPoint interlaceStep = step * static_cast<float>(interlace);
    FloatPoint position = firstPosition;
    std::int64_t current = frame.first;
    std::int64_t passStart = frame.first;
    bool useFirst = true;
    for (std::int64_t n = frame.first; n < frame.end; ++n) {
        if (n == frame.first || current >= frame.end) {
            place(LinePlacement{true, useFirst, {}});
            current = passStart;
            position = firstPosition + step * static_cast<float>(passStart);
            ++passStart;
        }
        const DacPosition at{ClampToDac(static_cast<double>(position.x)),
                             ClampToDac(static_cast<double>(position.y))};
        place(LinePlacement{false, useFirst, at});
        current += interlace;
        position = position + interlaceStep;
        useFirst = !useFirst;
    }
}

} // namespace Norvane::Lumis::Scanning
