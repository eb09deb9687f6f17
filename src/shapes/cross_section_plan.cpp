/*
 * Computes cross-section geometry from plain values: the shrinking section rectangles of a
 * staircase and the lines of a wedge with their pass counts. MultiPassLines counts lines through
 * MultiPassLineCount, sets the pass ramp from FirstPasses and RepeatsOf, and steps line positions
 * from LayOutLines, clamping each line to the rectangle.
 */
#include "shapes/cross_section_plan.h"

#include "base/hresult_exception.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::Lumis::Scanning {

namespace {

// Room for the rounding of a division whose exact quotient is whole.
constexpr double kWholeTolerance = 1e-9;

// Only the edge the frame starts from moves, so each later section is smaller on that side and
// they all keep the far edge.
void MoveSectionEdge(RectangleFloat& section, const CrossSectionGeometry& geometry, double by) {
    const bool fromNear = geometry.frameDirection == ScanDirection_Forward;
    const bool fromFar = geometry.frameDirection == ScanDirection_Reverse;
    if (geometry.orientation == ScanOrientation_Horizontal && fromNear)
        section.top += by;
    else if (geometry.orientation == ScanOrientation_Horizontal && fromFar)
        section.bottom -= by;
    else if (geometry.orientation == ScanOrientation_Vertical && fromNear)
        section.left += by;
    else if (geometry.orientation == ScanOrientation_Vertical && fromFar)
        section.right -= by;
}

[[noreturn]] void ThrowNoLines() {
    throw HResultException(E_UNEXPECTED, "Section count is less than 1.");
}

double FirstPasses(std::int32_t passCount, double scanRatio) {
    return std::trunc(std::max(2.0 * passCount / (scanRatio + 1.0), 1.0));
}

// The negated test also throws for NaN; a negative count becomes 0 repeats, so MultiPassLines
// skips that line.
std::int32_t RepeatsOf(double passes) {
    if (!(passes <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw HResultException(E_INVALIDARG, "PassCount out of range.");
    return static_cast<std::int32_t>(std::max(std::trunc(passes), 0.0));
}

// Line 0's begin and end, and the advance per line, as the orientation and frame direction give them.
struct LineLayout {
    coordinate<double> begin;
    coordinate<double> end;
    coordinate<double> advance;
    double pitch;
};

// Any orientation other than horizontal is laid out as vertical, with PitchY along the line and
// PitchX between lines.
LineLayout LayOutLines(const CrossSectionGeometry& g) {
    const RectangleFloat& r = g.rectangle;
    const bool reversed = g.frameDirection == ScanDirection_Reverse;
    if (g.orientation == ScanOrientation_Horizontal) {
        const double y = reversed ? r.bottom : r.top;
        return {{r.left, y}, {r.right, y}, {0.0, reversed ? -g.pitchY : g.pitchY}, g.pitchX};
    }
    const double x = reversed ? r.right : r.left;
    return {{x, r.top}, {x, r.bottom}, {reversed ? -g.pitchX : g.pitchX, 0.0}, g.pitchY};
}

} // namespace

std::vector<RectangleFloat> RegularSections(const CrossSectionGeometry& geometry, std::int32_t count) {
    const RectangleFloat& r = geometry.rectangle;
    const double extent =
        geometry.orientation == ScanOrientation_Vertical ? r.right - r.left : r.bottom - r.top;
    // A count of 0 or below gives an empty list, since the loop does not run.
    const double section = extent / count;
    std::vector<RectangleFloat> sections;
    sections.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        RectangleFloat moved = r;
        MoveSectionEdge(moved, geometry, i * section);
        sections.push_back(moved);
    }
    return sections;
}

std::int32_t MultiPassLineCount(const CrossSectionGeometry& geometry) {
    const RectangleFloat& r = geometry.rectangle;
    double pitches = 0.0;
    if (geometry.orientation == ScanOrientation_Horizontal)
        pitches = (r.bottom - r.top) / geometry.pitchY;
    else if (geometry.orientation == ScanOrientation_Vertical)
        pitches = (r.right - r.left) / geometry.pitchX;
    else
        return 0;
    const double lines = std::trunc(pitches + kWholeTolerance) + 1.0;
    if (!(lines <= kMaxCrossSectionParts))
        throw HResultException(E_INVALIDARG, "Line count out of range.");
    return static_cast<std::int32_t>(lines);
}

std::vector<PassLine> MultiPassLines(const CrossSectionGeometry& geometry, std::int32_t passCount,
                                     double scanRatio) {
    const std::int32_t count = MultiPassLineCount(geometry);
    if (count < 1)
        ThrowNoLines();
    const double first = FirstPasses(passCount, scanRatio);
    // With 5 lines, first 5 and ScanRatio 3, the increment is (15 - 5) / 4 = 2.5, so the lines get
    // 5, 7, 10, 12 and 15 passes, or 2, 3, 5, 6 and 7 under serpentine.
    const double increment = count > 1 ? (std::trunc(first * scanRatio) - first) / (count - 1) : 0.0;
    const double share = geometry.scanType == ScanType_Serpentine ? 0.5 : 1.0;
    const LineLayout layout = LayOutLines(geometry);
    const RectangleFloat& r = geometry.rectangle;
    std::vector<PassLine> lines;
    coordinate<double> begin = layout.begin;
    coordinate<double> end = layout.end;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t repeats = RepeatsOf((k * increment + first) * share);
        // The tolerance in the line count can let the last line land a rounding step past the far
        // edge, and the clamp puts it back on the rectangle.
        const auto inside = [&](coordinate<double> p) {
            return coordinate<double>{std::clamp(p.x, r.left, r.right), std::clamp(p.y, r.top, r.bottom)};
        };
        if (repeats > 0)
            lines.push_back({inside(begin), inside(end), layout.pitch, repeats});
        begin = {begin.x + layout.advance.x, begin.y + layout.advance.y};
        end = {end.x + layout.advance.x, end.y + layout.advance.y};
    }
    // This is reached, for example, under serpentine with PassCount 1 and ScanRatio 1, where every
    // line gets 0.5 passes, truncated to 0.
    if (lines.empty())
        ThrowNoLines();
    return lines;
}

} // namespace Norvane::Lumis::Scanning
