// Point generation of the rectangle pattern: plain values in, point records out.
//
// The rectangle is laid out on a grid of whole DAC steps: sx = trunc(span × PitchX) and likewise sy,
// kx = trunc((X2 − X1) / sx) and ky = trunc((Y2 − Y1) / sy) steps, so nx = kx + 1 points per row and
// ny = ky + 1 rows. The grid is anchored at the edges where the scan ends; whatever of the width or height
// is not a whole pitch stays unscanned on the side where the scan starts. A solid fill writes the grid
// row by row (or column by column) with the dwell ramping linearly over the lines, once per pass; a frame
// fill writes only the outline at the begin dwell.
#pragma once

#include "base/geometry_values.h"
#include "core/pattern_base.h"
#include "core/scan_strategy_values.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {

// The rectangle's own properties; defaults are those of a new rectangle pattern.
struct RectangleGeometry {
    RectangleFloat rectangle{0.0, 0.0, 1.0, 1.0};
    double beginDwellTime = 1e-6;
    double endDwellTime = 1e-6;
    RectangularStrategy strategy;
};

// The grid in DAC units: corners (X1, Y1) and (X2, Y2), steps sx and sy, and the points per row (nx) and
// rows (ny). Counts are 0 when a step is not at least one DAC unit.
struct RectangleGrid {
    DacPosition topLeft;
    DacPosition bottomRight;
    std::int32_t stepX = 0;
    std::int32_t stepY = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
};

// One pass of lines: their orientation, whether the frame runs from the far edge back (reversed), the
// dwell of the first line in ticks and the change per line.
struct LinePass {
    ScanOrientation orientation = ScanOrientation_Horizontal;
    bool frameReversed = false;
    double startTicks = 0.0;
    double dwellStep = 0.0;
};

// Points along one axis of a pass: count points from first by step, so that the last one falls on the
// edge where the scan along that axis ends (high for a forward scan, low for a reverse one).
struct AxisWalk {
    double first = 0.0;
    double step = 0.0;
    std::int64_t count = 0;
};

// The lines of one pass: the walk along every line and the walk across the lines. Serpentine lines start
// where the line before ended and run the other way.
struct PassLines {
    bool vertical = false;
    bool serpentine = false;
    AxisWalk along;
    AxisWalk across;
};

RectangleGrid LayOutGrid(const RectangleGeometry& geometry, const CPattern& pattern);

// Whether the outline is written (FillStyle_Frame); every other value fills the area.
bool IsFrameFill(const RectangularStrategy& strategy);
// Passes of a solid fill: 2 for MultiPass_OneOrientation, 4 for MultiPass_AllOrientations, else 1.
// A frame is always one pass.
std::int32_t RectanglePassCount(const RectangularStrategy& strategy);

// Points of one pass without lead-in or post-blanking: nx × ny for a solid fill,
// (max(kx, 1) + max(ky, 1)) × 2 for a frame. A double, so that no grid overflows it; exact for every grid
// that passes RectangleGridProblems.
double RectanglePassPointCount(const RectangleGeometry& geometry, const RectangleGrid& grid);

// What keeps the grid from being rendered, as validation text: "Rectangle values not correct. " alone for
// an inverted rectangle or one with a not-a-number edge (a rectangle reaching past the field is laid out
// as it is), else "PitchX out of range. " and/or
// "PitchY out of range. " for a pitch below one DAC step, "Pitch out of range. " for a point list that
// would hold more than 2147483647 points. Empty when it can be rendered.
std::string RectangleGridProblems(const RectangleGeometry& geometry, const CPattern& pattern);

// Lead-in + passes × (pattern points) + post-blanking for a solid fill (lead-in and post-blanking in every
// pass), lead-in + outline + post-blanking for a frame. Throws std::invalid_argument with the grid
// problems when the grid cannot be rendered.
std::int32_t RectangleListPointCount(const RectangleGeometry& geometry, const CPattern& pattern);

// (BeginDwellTime + EndDwellTime) / 2: the mean dwell of a point.
double RectangleMeanDwellTime(const RectangleGeometry& geometry);
// Points of one pass × mean dwell, from the unquantised dwell times.
double RectangleEffectiveLoopTime(const RectangleGeometry& geometry, const CPattern& pattern);

// The passes of a solid fill in the order they are written, with their dwell ramps in ticks of
// resolution.
std::vector<LinePass> PlanLinePasses(const RectangleGeometry& geometry, const RectangleGrid& grid,
                                     double resolution);

// Horizontal lines run along X and are stepped in Y; vertical lines run along Y and are stepped in X. The
// line direction reverses the axis along the lines, the frame reversal the axis across them.
PassLines LayOutPassLines(const LinePass& pass, const RectangleGeometry& geometry, const RectangleGrid& grid);

// The dwell of a pass's line (counted from 0) in ticks: the pass's ramp at that line.
std::uint16_t LineDwellTicks(const LinePass& pass, std::int64_t line);

// Writes one pass of lines at points[firstIndex, firstIndex + nx × ny), one run per line, every point of a
// line with the same dwell and the given flags. Returns the next free index.
std::int32_t WriteLinePass(std::span<PatternPoint> points, std::int32_t firstIndex, const LinePass& pass,
                           const RectangleGeometry& geometry, const RectangleGrid& grid,
                           const CPattern& pattern, std::uint8_t flags);

// The range of the dwells WriteRectanglePoints writes, without writing them: a pass's ramp changes the
// dwell by the same step from line to line, so its first and last lines carry the pass's extremes; an
// outline carries the begin dwell; every pass adds the lead-in and post-blanking dwells.
Dwellmap::DwellTickRange RectangleDwellTicks(const RectangleGeometry& geometry, const CPattern& pattern);

// Writes the whole list (which holds RectangleListPointCount points): for each pass its lead-in at the
// pass's first point, its pattern points, and its post-blanking at its last point; or the outline framed
// the same way. Pattern points carry flags (the acquire flag, or the blank flag for an exclusion).
void WriteRectanglePoints(std::span<PatternPoint> points, const RectangleGeometry& geometry,
                          const CPattern& pattern, std::uint8_t flags);

} // namespace Norvane::Lumis::Scanning
