/*
 * Turns a rectangle's geometry and scan strategy into a DAC point list. LayOutGrid quantises the
 * corners and pitches into a grid. PlanLinePasses and LayOutPassLines turn that grid into line
 * walks with a dwell ramp. WriteRectanglePoints writes either the solid passes or the outline, and
 * puts lead-in and post-blanking around each one. RectangleListPointCount must size the span
 * first; the writer throws if the span is shorter than that count.
 */
#include "shapes/rectangle_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// Kept as a double because every list total is computed in doubles, so a total too large for int32
// still compares correctly here.
constexpr double kMaxListPoints = std::numeric_limits<std::int32_t>::max();

// Whole steps of size step within length, computed in doubles as the grid is defined.
std::int64_t StepsWithin(std::int32_t length, std::int32_t step) {
    // Truncates toward zero, so only whole steps count: length 1000 with step 300 gives 3.33,
    // which becomes 3.
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(length) / step));
}

// Works back from the end edge by count − 1 steps. For low 0, high 1000, step 300 and count 4, a
// forward walk gives 100, 400, 700, 1000 and a reversed one gives 900, 600, 300, 0. The leftover
// 100 stays on the start side.
AxisWalk WalkTowardsEnd(std::int32_t low, std::int32_t high, std::int32_t step, std::int64_t count,
                        bool reversed) {
    const double end = reversed ? low : high;
    const double signedStep = reversed ? -step : step;
    return {end - static_cast<double>(count - 1) * signedStep, signedStep, count};
}

// Any orientation value other than vertical gives horizontal lines.
ScanOrientation LineOrientation(const RectangularStrategy& strategy) {
    return strategy.orientation == ScanOrientation_Vertical ? ScanOrientation_Vertical
                                                            : ScanOrientation_Horizontal;
}

// Lines of an orientation: rows for horizontal lines, columns for vertical ones.
std::int64_t LineCount(ScanOrientation orientation, const RectangleGrid& grid) {
    return orientation == ScanOrientation_Vertical ? grid.columns : grid.rows;
}

// Dwell change per line in ticks: (End − Begin) / (n − 1) / r, none for a single line.
double DwellStep(const RectangleGeometry& geometry, std::int64_t lines, double resolution) {
    // A single line has no spacing to divide by. Example: begin 1e-6, end 3e-6, 3 lines and
    // resolution 1e-7 give 2e-6 / 2 / 1e-7 = 10 ticks per line.
    if (lines <= 1)
        return 0.0;
    return (geometry.endDwellTime - geometry.beginDwellTime) / static_cast<double>(lines - 1) / resolution;
}

// Every pass carries its own lead-in and post-blanking; a frame is one pass.
double ListPointTotal(const RectangleGeometry& geometry, const RectangleGrid& grid, const CPattern& pattern) {
    // Computed in doubles so that an oversized grid produces a large value instead of wrapping,
    // which RectangleGridProblems then rejects.
    const double framing =
        static_cast<double>(pattern.GetLeadInPointCount()) + pattern.GetPostBlankingPointCount();
    return RectanglePassCount(geometry.strategy) * (framing + RectanglePassPointCount(geometry, grid));
}

DacPosition PositionOf(const PatternPoint& point) {
    return {point.x, point.y};
}

void WriteSolid(std::span<PatternPoint> points, const RectangleGeometry& geometry, const RectangleGrid& grid,
                const CPattern& pattern, std::uint8_t flags) {
    std::int32_t index = 0;
    for (const LinePass& pass : PlanLinePasses(geometry, grid, pattern.GetDwellTimeResolution())) {
        const std::int32_t passStart = index;
        // Pattern points are written after a gap the size of the lead-in. The lead-in is filled in
        // afterwards because it needs the position of the pass's first pattern point.
        const std::int32_t patternStart = passStart + pattern.GetLeadInPointCount();
        const std::int32_t patternEnd =
            WriteLinePass(points, patternStart, pass, geometry, grid, pattern, flags);
        pattern.AddLeadInPoints(points, PositionOf(points[static_cast<std::size_t>(patternStart)]),
                                passStart);
        // Post-blanking ends at the pass's last pattern point, and its returned index becomes the
        // start of the next pass.
        index = pattern.AddPostBlankingPoints(
            points, PositionOf(points[static_cast<std::size_t>(patternEnd - 1)]), patternEnd);
    }
}

// The outline clockwise from the top-left corner: top edge, right side, bottom edge, left side, each run
// starting one step beyond the last point of the one before. Every point carries the begin dwell.
void WriteFrame(std::span<PatternPoint> points, const RectangleGeometry& geometry, const RectangleGrid& grid,
                const CPattern& pattern, std::uint8_t flags) {
    // At least one segment per side, so a single-column or single-row grid still writes a closed
    // outline of 2 × (segmentsX + segmentsY) points, matching RectanglePassPointCount.
    const auto segmentsX = static_cast<std::int32_t>(std::max<std::int64_t>(grid.columns - 1, 1));
    const auto segmentsY = static_cast<std::int32_t>(std::max<std::int64_t>(grid.rows - 1, 1));
    const std::uint16_t ticks = ToDwellTicks(geometry.beginDwellTime / pattern.GetDwellTimeResolution());
    const double sx = grid.stepX;
    const double sy = grid.stepY;

    // The lead-in occupies the first indices; its returned index is where the top edge starts.
    PointRunEnd run{grid.topLeft, pattern.AddLeadInPoints(points, grid.topLeft, 0)};
    run = pattern.AddPoints(points, run.endPosition, {sx, 0.0}, segmentsX, ticks, flags, run.nextIndex);
    run = pattern.AddPoints(points, run.endPosition, {0.0, sy}, segmentsY, ticks, flags, run.nextIndex);
    run = pattern.AddPoints(points, run.endPosition, {-sx, 0.0}, segmentsX, ticks, flags, run.nextIndex);
    run = pattern.AddPoints(points, run.endPosition, {0.0, -sy}, segmentsY, ticks, flags, run.nextIndex);
    pattern.AddPostBlankingPoints(points, PositionOf(points[static_cast<std::size_t>(run.nextIndex - 1)]),
                                  run.nextIndex);
}

} // namespace

RectangleGrid LayOutGrid(const RectangleGeometry& geometry, const CPattern& pattern) {
    const RectangleFloat& area = geometry.rectangle;
    RectangleGrid grid;
    grid.topLeft = pattern.RelativeToDac(area.left, area.top);
    grid.bottomRight = pattern.RelativeToDac(area.right, area.bottom);
    grid.stepX = pattern.RelativeToDacSpanX(geometry.strategy.pitchX);
    grid.stepY = pattern.RelativeToDacSpanY(geometry.strategy.pitchY);
    // A pitch below one DAC step truncates to 0 and leaves both counts at 0; RectangleGridProblems
    // reports that case.
    if (grid.stepX > 0 && grid.stepY > 0) {
        // Example: corners 0 and 1000 with step 300 give 3 whole steps, so 4 columns.
        grid.columns = StepsWithin(grid.bottomRight.x - grid.topLeft.x, grid.stepX) + 1;
        grid.rows = StepsWithin(grid.bottomRight.y - grid.topLeft.y, grid.stepY) + 1;
    }
    return grid;
}

bool IsFrameFill(const RectangularStrategy& strategy) {
    return strategy.fillStyle == FillStyle_Frame;
}

std::int32_t RectanglePassCount(const RectangularStrategy& strategy) {
    if (IsFrameFill(strategy))
        return 1;
    switch (strategy.multiPass) {
    case MultiPass_OneOrientation:
        return 2;
    case MultiPass_AllOrientations:
        return 4;
    default:
        return 1;
    }
}

double RectanglePassPointCount(const RectangleGeometry& geometry, const RectangleGrid& grid) {
    const auto columns = static_cast<double>(grid.columns);
    const auto rows = static_cast<double>(grid.rows);
    if (IsFrameFill(geometry.strategy))
        return (std::max(columns - 1.0, 1.0) + std::max(rows - 1.0, 1.0)) * 2.0;
    return columns * rows;
}

std::string RectangleGridProblems(const RectangleGeometry& geometry, const CPattern& pattern) {
    const RectangleFloat& area = geometry.rectangle;
    // Written as a negation so that a NaN edge, whose comparisons are all false, is rejected too.
    if (!(area.right >= area.left && area.bottom >= area.top))
        return "Rectangle values not correct. ";
    const RectangleGrid grid = LayOutGrid(geometry, pattern);
    std::string problems;
    if (grid.stepX <= 0)
        problems += "PitchX out of range. ";
    if (grid.stepY <= 0)
        problems += "PitchY out of range. ";
    // Sizing is checked only once both pitches are valid. The negated comparison also rejects a
    // NaN or infinite total.
    if (problems.empty() && !(ListPointTotal(geometry, grid, pattern) <= kMaxListPoints))
        problems += pattern.OversizedListProblem();
    return problems;
}

std::int32_t RectangleListPointCount(const RectangleGeometry& geometry, const CPattern& pattern) {
    const std::string problems = RectangleGridProblems(geometry, pattern);
    if (!problems.empty())
        throw std::invalid_argument(problems);
    // The grid check above limits the total to the int32 range before the cast.
    return static_cast<std::int32_t>(ListPointTotal(geometry, LayOutGrid(geometry, pattern), pattern));
}

double RectangleMeanDwellTime(const RectangleGeometry& geometry) {
    return (geometry.beginDwellTime + geometry.endDwellTime) * 0.5;
}

double RectangleEffectiveLoopTime(const RectangleGeometry& geometry, const CPattern& pattern) {
    // Uses the unquantised mean dwell, so tick rounding in the written list does not show up here.
    return RectanglePassPointCount(geometry, LayOutGrid(geometry, pattern)) *
           RectangleMeanDwellTime(geometry);
}

std::vector<LinePass> PlanLinePasses(const RectangleGeometry& geometry, const RectangleGrid& grid,
                                     double resolution) {
    // The start dwells are truncated to whole ticks, but the per-line step keeps its fraction;
    // each line's dwell is rounded only in LineDwellTicks.
    const double beginTicks = std::trunc(geometry.beginDwellTime / resolution);
    const double endTicks = std::trunc(geometry.endDwellTime / resolution);
    const auto forward = [&](ScanOrientation orientation, bool frameReversed) {
        return LinePass{orientation, frameReversed, beginTicks,
                        DwellStep(geometry, LineCount(orientation, grid), resolution)};
    };
    // A backward pass always runs from the far edge, starting at the end dwell and ramping down by
    // the same step.
    const auto backward = [&](ScanOrientation orientation) {
        return LinePass{orientation, true, endTicks,
                        -DwellStep(geometry, LineCount(orientation, grid), resolution)};
    };
    const RectangularStrategy& strategy = geometry.strategy;
    const ScanOrientation orientation = LineOrientation(strategy);
    switch (strategy.multiPass) {
    case MultiPass_OneOrientation:
        return {forward(orientation, false), backward(orientation)};
    case MultiPass_AllOrientations:
        // Writes horizontal then vertical, whatever the strategy's orientation is.
        return {forward(ScanOrientation_Horizontal, false), backward(ScanOrientation_Horizontal),
                forward(ScanOrientation_Vertical, false), backward(ScanOrientation_Vertical)};
    default:
        // The strategy's frame direction applies only in a single pass; multi-pass forward passes
        // always start at the near edge.
        return {forward(orientation, strategy.frameDirection == ScanDirection_Reverse)};
    }
}

PassLines LayOutPassLines(const LinePass& pass, const RectangleGeometry& geometry,
                          const RectangleGrid& grid) {
    const RectangularStrategy& strategy = geometry.strategy;
    const bool vertical = pass.orientation == ScanOrientation_Vertical;
    const bool lineReversed = strategy.lineDirection == ScanDirection_Reverse;
    // For vertical lines X is the axis across the lines, so the frame reversal steers X and the
    // line direction steers Y; horizontal lines swap the two.
    const AxisWalk walkX = WalkTowardsEnd(grid.topLeft.x, grid.bottomRight.x, grid.stepX, grid.columns,
                                          vertical ? pass.frameReversed : lineReversed);
    const AxisWalk walkY = WalkTowardsEnd(grid.topLeft.y, grid.bottomRight.y, grid.stepY, grid.rows,
                                          vertical ? lineReversed : pass.frameReversed);
    return {vertical, strategy.scanType == ScanType_Serpentine, vertical ? walkY : walkX,
            vertical ? walkX : walkY};
}

std::uint16_t LineDwellTicks(const LinePass& pass, std::int64_t line) {
    return ToDwellTicks(static_cast<double>(line) * pass.dwellStep + pass.startTicks);
}

std::int32_t WriteLinePass(std::span<PatternPoint> points, std::int32_t firstIndex, const LinePass& pass,
                           const RectangleGeometry& geometry, const RectangleGrid& grid,
                           const CPattern& pattern, std::uint8_t flags) {
    const PassLines lines = LayOutPassLines(pass, geometry, grid);
    const AxisWalk& along = lines.along;
    // The grid check keeps the point count within int32 for any grid that reaches this call.
    const auto pointsPerLine = static_cast<std::int32_t>(along.count);

    double lineStart = along.first;
    double lineStep = along.step;
    double linePosition = lines.across.first;
    std::int32_t index = firstIndex;
    for (std::int64_t line = 0; line < lines.across.count; ++line) {
        // Positions accumulate in doubles and are truncated per line, so the rounding error of
        // repeated steps does not build up.
        const DacPosition start = lines.vertical
                                      ? DacPosition{TruncToInt32(linePosition), TruncToInt32(lineStart)}
                                      : DacPosition{TruncToInt32(lineStart), TruncToInt32(linePosition)};
        const DacStep step = lines.vertical ? DacStep{0.0, lineStep} : DacStep{lineStep, 0.0};
        index =
            pattern.AddPoints(points, start, step, pointsPerLine, LineDwellTicks(pass, line), flags, index)
                .nextIndex;
        linePosition += lines.across.step;
        if (lines.serpentine) {
            lineStart += static_cast<double>(along.count - 1) * lineStep;
            lineStep = -lineStep;
        }
    }
    return index;
}

Dwellmap::DwellTickRange RectangleDwellTicks(const RectangleGeometry& geometry, const CPattern& pattern) {
    Dwellmap::DwellTickRange range;
    // Lead-in and post-blanking dwells count toward the range even when the pattern itself adds
    // nothing.
    pattern.IncludeFramingDwellTicks(range);
    const RectangleGrid grid = LayOutGrid(geometry, pattern);
    const double resolution = pattern.GetDwellTimeResolution();
    if (IsFrameFill(geometry.strategy)) {
        // The outline writes only the begin dwell, so no ramp applies.
        range.Include(ToDwellTicks(geometry.beginDwellTime / resolution));
        return range;
    }
    for (const LinePass& pass : PlanLinePasses(geometry, grid, resolution)) {
        const std::int64_t lines = LineCount(pass.orientation, grid);
        // An empty grid writes no pattern points, so it adds nothing beyond the framing dwells.
        if (lines > 0 && grid.columns > 0 && grid.rows > 0) {
            range.Include(LineDwellTicks(pass, 0));
            range.Include(LineDwellTicks(pass, lines - 1));
        }
    }
    return range;
}

void WriteRectanglePoints(std::span<PatternPoint> points, const RectangleGeometry& geometry,
                          const CPattern& pattern, std::uint8_t flags) {
    // RectangleListPointCount throws first when the grid is invalid; only a valid grid reaches the
    // span-size check.
    if (points.size() < static_cast<std::size_t>(RectangleListPointCount(geometry, pattern)))
        throw std::invalid_argument("Invalid arguments.");
    const RectangleGrid grid = LayOutGrid(geometry, pattern);
    if (IsFrameFill(geometry.strategy))
        WriteFrame(points, geometry, grid, pattern, flags);
    else
        WriteSolid(points, geometry, grid, pattern, flags);
}

} // namespace Norvane::Lumis::Scanning
