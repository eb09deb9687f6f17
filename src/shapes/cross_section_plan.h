// The geometry of the two cross sections over plain values: the section rectangles of a staircase, and
// the lines of a wedge with the passes each one gets. The patterns build their collections from these.
#pragma once

#include "base/geometry_values.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <vector>

namespace Norvane::Lumis::Scanning {

// What both cross sections hold. Relative coordinates and pitches, the dwell in seconds.
struct CrossSectionGeometry {
    RectangleFloat rectangle{0.0, 0.0, 1.0, 1.0};
    double dwellTime = 1e-6;
    double pitchX = 0.1;
    double pitchY = 0.1;
    ScanOrientation orientation = ScanOrientation_Horizontal;
    ScanDirection frameDirection = ScanDirection_Forward;
    ScanType scanType = ScanType_Raster;
};

// The most sections, and lines, a cross section is cut into: one per DAC step of the field.
inline constexpr std::int32_t kMaxCrossSectionParts = 65536;

// Section i (0 to count - 1) is the rectangle with one edge moved inwards by i sections of
// (extent / count): the top edge for orientation 0 and frame direction 0, the bottom for 0 and 1, the left
// for 1 and 0, the right for 1 and 1; any other orientation or direction moves no edge. Section 0 is the
// whole rectangle.
std::vector<RectangleFloat> RegularSections(const CrossSectionGeometry& geometry, std::int32_t count);

// The number of lines L: trunc(height / PitchY) + 1 for orientation 0, trunc(width / PitchX) + 1 for 1, 0
// for any other. A span that is a whole number of pitches counts every line although the division may
// round just below it (0.4 / 0.1 = 3.9999999999999996 gives 5 lines, not 4). More lines than
// kMaxCrossSectionParts throw E_INVALIDARG "Line count out of range.".
std::int32_t MultiPassLineCount(const CrossSectionGeometry& geometry);

// One line of a wedge: from begin to end (relative), points pitch apart, played repeats times.
struct PassLine {
    coordinate<double> begin;
    coordinate<double> end;
    double pitch = 0.0;
    std::int32_t repeats = 0;
};

// The lines with at least one pass, in scanning order. With first = trunc(max(2 PassCount / (ScanRatio +
// 1), 1)) and g = (trunc(first ScanRatio) - first) / (L - 1) (0 for one line), line k gets trunc(k g +
// first) passes, halved before truncating for ScanType 1 (each pass there and back). Lines advance by the
// line pitch from the top (left) edge, or from the bottom (right) edge for frame direction 1, whether or
// not they get passes. L below 1 throws E_UNEXPECTED "Section count is less than 1."; so does a wedge in
// which no line gets a pass. A line with more than 2147483647 passes throws E_INVALIDARG "PassCount out of
// range.".
std::vector<PassLine> MultiPassLines(const CrossSectionGeometry& geometry, std::int32_t passCount,
                                     double scanRatio);

} // namespace Norvane::Lumis::Scanning
