/*
 * Turns a line's plain geometry into a point list. LinePointCount and LineListPointCount size the
 * list. LayOutLine converts pitch and anchor into a DAC step and a first point, and LineDwellRamp
 * gives the dwell ticks at each index. WriteLinePoints checks the buffer, then advances one
 * running index through four stages in order: lead-in, forward pass, optional return pass and
 * post-blanking. The return pass reads back the forward points just written, so it has to follow
 * the forward pass directly.
 */
#include "shapes/line_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// Held as int64 so that sums of lead-in, passes and post-blanking can be compared against it
// without overflowing.
constexpr std::int64_t kMaxListPoints = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void ThrowPitchOutOfRange() {
    throw std::invalid_argument("Pitch out of range. ");
}

double LineLength(const LineGeometry& line) {
    const double dx = line.end.x - line.begin.x;
    const double dy = line.end.y - line.begin.y;
    return std::sqrt(dx * dx + dy * dy);
}

DacPosition PositionAt(const LineLayout& layout, std::int32_t index) {
    // Each position is computed from first, not by adding step to the previous position, so
    // rounding does not build up along the pass.
    const double steps = index;
    return {TruncToInt32(layout.first.x + steps * layout.step.x),
            TruncToInt32(layout.first.y + steps * layout.step.y)};
}

// The forward pass in runs of equal dwell through the pattern's writer: one run when the dwell is
// constant, short runs along a ramp. Returns the next free index.
std::int32_t WriteForwardPass(std::span<PatternPoint> points, std::int32_t index, const LineLayout& layout,
                              const DwellRamp& ramp, const CPattern& pattern) {
    // Consecutive indices with equal ticks go into one AddPoints call. For example, ticks 5, 5, 6,
    // 6, 6 give two runs: start 0 with 2 points at 5 ticks, and start 2 with 3 points at 6 ticks.
    std::int32_t runStart = 0;
    while (runStart < layout.count) {
        const std::uint16_t ticks = ramp.TicksAt(runStart);
        std::int32_t runEnd = runStart + 1;
        // The run stops at count, so the last run ends on the pass's final point.
        while (runEnd < layout.count && ramp.TicksAt(runEnd) == ticks)
            ++runEnd;
        // Each run starts at its own computed position and is given layout.step. The returned
        // nextIndex chains one run to the next.
        index = pattern
                    .AddPoints(points, PositionAt(layout, runStart), layout.step, runEnd - runStart, ticks,
                               PointFlag_Acquire, index)
                    .nextIndex;
        runStart = runEnd;
    }
    return index;
}

// The return pass visits the forward positions in reverse order, each with its forward dwell: the
// forward pass mirrored. Returns the next free index.
std::int32_t WriteReturnPass(std::span<PatternPoint> points, std::int32_t index, std::int32_t count) {
    // The forward pass is taken as the last count points before index, which holds only when the
    // return pass is written right after it.
    const auto forward =
        points.subspan(static_cast<std::size_t>(index - count), static_cast<std::size_t>(count));
    // Whole point records are copied, so each point keeps its forward dwell and flags. Forward
    // points A B C D come back as D C B A, so the return begins where the forward pass ended.
    std::reverse_copy(forward.begin(), forward.end(), points.begin() + index);
    return index + count;
}

} // namespace

std::uint16_t DwellRamp::TicksAt(std::int32_t index) const {
    // For example, first 10 and increment 0.5 give 11.5 at index 3 before ToDwellTicks.
    return ToDwellTicks(static_cast<double>(index) * increment + first);
}

std::int32_t LinePointCount(const LineGeometry& line) {
    // For example, length 1.0 and pitch 0.3 give trunc(3.33) + 1 = 4 points, and a zero-length
    // line gives 1 point.
    const double count = std::trunc(LineLength(line) / line.pitch) + 1.0;
    // The comparison is negated so that a NaN count (0 / 0 on a zero-length line with zero pitch)
    // also throws, as does an infinite one.
    if (!(count <= static_cast<double>(kMaxListPoints)))
        ThrowPitchOutOfRange();
    return static_cast<std::int32_t>(count);
}

std::int32_t LinePassCount(const LineGeometry& line) {
    return line.multiPass == MultiPass_OneOrientation ? 2 : 1;
}

double LineMeanDwellTime(const LineGeometry& line) {
    return (line.beginDwellTime + line.endDwellTime) / 2.0;
}

double LineEffectiveLoopTime(const LineGeometry& line) {
    return LinePointCount(line) * LineMeanDwellTime(line);
}

LineLayout LayOutLine(const LineGeometry& line, const CPattern& pattern) {
    const double angle = std::atan2(line.end.y - line.begin.y, line.end.x - line.begin.x);
    const bool reverse = line.scanDirection == ScanDirection_Reverse;
    // Reverse scanning negates the step and anchors at begin, so the points run from end toward
    // begin.
    const double sign = reverse ? -1.0 : 1.0;
    const coordinate<double> anchor = reverse ? line.begin : line.end;

    LineLayout layout;
    layout.count = LinePointCount(line);
    layout.step = {sign * pattern.RelativeToDacSpanX(std::cos(angle) * line.pitch),
                   sign * pattern.RelativeToDacSpanY(std::sin(angle) * line.pitch)};
    layout.anchor = pattern.RelativeToDac(anchor.x, anchor.y);
    // Stepping count - 1 times back from the anchor puts the last point on it. For example,
    // anchor.x 1000, step.x 30 and count 4 give first.x 910.
    const double stepsBack = layout.count - 1;
    layout.first = {TruncToInt32(layout.anchor.x - stepsBack * layout.step.x),
                    TruncToInt32(layout.anchor.y - stepsBack * layout.step.y)};
    return layout;
}

DwellRamp LineDwellRamp(const LineGeometry& line, std::int32_t count, double resolution) {
    DwellRamp ramp;
    ramp.first = std::trunc(line.beginDwellTime / resolution);
    // A single point keeps increment 0 and avoids dividing by zero. Dwells of 10 and 20
    // resolutions over 11 points give first 10 and increment 1.
    if (count > 1)
        ramp.increment = (line.endDwellTime - line.beginDwellTime) / (count - 1) / resolution;
    return ramp;
}

std::int32_t LineListPointCount(const LineGeometry& line, const CPattern& pattern) {
    // Summed in int64 so that a per-pass count near the limit, times two passes, cannot overflow
    // before the check.
    const std::int64_t total = std::int64_t{pattern.GetLeadInPointCount()} +
                               std::int64_t{LinePassCount(line)} * LinePointCount(line) +
                               pattern.GetPostBlankingPointCount();
    if (total > kMaxListPoints)
        throw std::invalid_argument(pattern.OversizedListProblem());
    return static_cast<std::int32_t>(total);
}

void WriteLinePoints(std::span<PatternPoint> points, const LineGeometry& line, const CPattern& pattern) {
    // The buffer must hold the whole list before anything is written.
    if (points.size() < static_cast<std::size_t>(LineListPointCount(line, pattern)))
        throw std::invalid_argument("Invalid arguments.");
    const LineLayout layout = LayOutLine(line, pattern);
    const DwellRamp ramp = LineDwellRamp(line, layout.count, pattern.GetDwellTimeResolution());

    std::int32_t index = pattern.AddLeadInPoints(points, layout.first, 0);
    index = WriteForwardPass(points, index, layout, ramp, pattern);
    if (LinePassCount(line) == 2)
        index = WriteReturnPass(points, index, layout.count);
    // Post-blanking starts from the last point written: the forward pass's last point, or after a
    // return pass the forward pass's first point.
    const PatternPoint& last = points[static_cast<std::size_t>(index - 1)];
    pattern.AddPostBlankingPoints(points, {last.x, last.y}, index);
}

} // namespace Norvane::Lumis::Scanning
