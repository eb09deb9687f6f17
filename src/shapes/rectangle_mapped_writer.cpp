#include "shapes/rectangle_mapped_writer.h"

#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

// The terms of a line's points along the line, in the line's order, and the first and last DAC value
// along it before the map (where a pass's lead-in and post-blanking stand).
struct AlongTerms {
    std::vector<double> x;
    std::vector<double> y;
    std::uint16_t firstValue = 0;
    std::uint16_t lastValue = 0;
};

// The line's DAC values along it are the very ones AddPoints writes: the run is written into a scratch
// list of at most kMaxMappedLinePoints records and read back.
AlongTerms TermsAlong(const PassLines& lines, double lineStart, double lineStep, const CPattern& pattern,
                      const DacAffineMap& map) {
    const auto count = static_cast<std::int32_t>(lines.along.count);
    std::vector<PatternPoint> run(static_cast<std::size_t>(count));
    const DacPosition start =
        lines.vertical ? DacPosition{0, TruncToInt32(lineStart)} : DacPosition{TruncToInt32(lineStart), 0};
    const DacStep step = lines.vertical ? DacStep{0.0, lineStep} : DacStep{lineStep, 0.0};
    pattern.AddPoints(run, start, step, count, 0, 0, 0);
    AlongTerms terms;
    terms.x.reserve(run.size());
    terms.y.reserve(run.size());
    for (const PatternPoint& point : run) {
        const MapTerms t = lines.vertical ? map.TermsOfY(point.y) : map.TermsOfX(point.x);
        terms.x.push_back(t.x);
        terms.y.push_back(t.y);
    }
    terms.firstValue = lines.vertical ? run.front().y : run.front().x;
    terms.lastValue = lines.vertical ? run.back().y : run.back().x;
    return terms;
}

// A line's position across the lines as AddPoints clamps a run's start.
std::uint16_t AcrossValue(double linePosition) {
    return ClampToDac(static_cast<double>(TruncToInt32(linePosition)));
}

DacPosition PositionOf(const PassLines& lines, std::uint16_t along, std::uint16_t across) {
    return lines.vertical ? DacPosition{across, along} : DacPosition{along, across};
}

// The pattern points of one pass from firstIndex, line by line as WriteLinePass lays them; returns the
// positions before the map of the pass's first and last point.
struct PassEnds {
    DacPosition first;
    DacPosition last;
};

PassEnds WriteMappedLines(std::span<PatternPoint> points, std::int32_t firstIndex, const LinePass& pass,
                          const PassLines& lines, const CPattern& pattern, const DacAffineMap& map,
                          std::uint8_t flags) {
    const AlongTerms forward = TermsAlong(lines, lines.along.first, lines.along.step, pattern, map);
    const double endStart = lines.along.first + static_cast<double>(lines.along.count - 1) * lines.along.step;
    const AlongTerms backward =
        lines.serpentine ? TermsAlong(lines, endStart, -lines.along.step, pattern, map) : AlongTerms{};
    PatternPoint* out = points.data() + firstIndex;
    double linePosition = lines.across.first;
    PassEnds ends{};
    for (std::int64_t line = 0; line < lines.across.count; ++line) {
        const AlongTerms& along = lines.serpentine && line % 2 == 1 ? backward : forward;
        const std::uint16_t across = AcrossValue(linePosition);
        const MapTerms acrossTerms = lines.vertical ? map.TermsOfX(across) : map.TermsOfY(across);
        map.WriteLine({along.x, along.y, acrossTerms}, LineDwellTicks(pass, line), flags, out);
        if (line == 0)
            ends.first = PositionOf(lines, along.firstValue, across);
        ends.last = PositionOf(lines, along.lastValue, across);
        out += along.x.size();
        linePosition += lines.across.step;
    }
    return ends;
}

// Each pass as the solid fill writes it: lead-in, pattern points, post-blanking. The few blanking points
// are written at their places before the map and then mapped.
void WriteMappedSolid(std::span<PatternPoint> points, const RectangleGeometry& geometry,
                      const CPattern& pattern, const DacAffineMap& map, std::uint8_t flags) {
    const RectangleGrid grid = LayOutGrid(geometry, pattern);
    std::int32_t index = 0;
    for (const LinePass& pass : PlanLinePasses(geometry, grid, pattern.GetDwellTimeResolution())) {
        const PassLines lines = LayOutPassLines(pass, geometry, grid);
        const std::int32_t passStart = index;
        const std::int32_t patternStart = passStart + pattern.GetLeadInPointCount();
        const std::int32_t patternEnd =
            patternStart + static_cast<std::int32_t>(lines.along.count * lines.across.count);
        const PassEnds ends = WriteMappedLines(points, patternStart, pass, lines, pattern, map, flags);
        pattern.AddLeadInPoints(points, ends.first, passStart);
        index = pattern.AddPostBlankingPoints(points, ends.last, patternEnd);
        map.MapPoints(points.subspan(static_cast<std::size_t>(passStart),
                                     static_cast<std::size_t>(patternStart - passStart)));
        map.MapPoints(points.subspan(static_cast<std::size_t>(patternEnd),
                                     static_cast<std::size_t>(index - patternEnd)));
    }
}

} // namespace

bool WritesMappedInOnePass(const RectangleGeometry& geometry, const CPattern& pattern) {
    if (IsFrameFill(geometry.strategy))
        return false;
    const RectangleGrid grid = LayOutGrid(geometry, pattern);
    for (const LinePass& pass : PlanLinePasses(geometry, grid, pattern.GetDwellTimeResolution()))
        if (LayOutPassLines(pass, geometry, grid).along.count > kMaxMappedLinePoints)
            return false;
    return true;
}

void WriteMappedRectanglePoints(std::span<PatternPoint> points, const RectangleGeometry& geometry,
                                const CPattern& pattern, const DacAffineMap& map, std::uint8_t flags) {
    if (points.size() < static_cast<std::size_t>(RectangleListPointCount(geometry, pattern)))
        throw std::invalid_argument("Invalid arguments.");
    if (WritesMappedInOnePass(geometry, pattern)) {
        WriteMappedSolid(points, geometry, pattern, map, flags);
        return;
    }
    WriteRectanglePoints(points, geometry, pattern, flags);
    map.MapPoints(points);
}

} // namespace Norvane::Lumis::Scanning
