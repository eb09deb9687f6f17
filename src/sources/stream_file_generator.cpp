/*
 * Turns parsed stream file points into scan points. StreamPointPosition maps one stored coordinate
 * pair to a 16-bit DAC position. WriteStreamPoints walks the points in file order and writes one
 * scan point per stored point into consecutive slots of out, each with its position, its dwell in
 * ticks and a blank or acquire flag.
 */
#include "sources/stream_file_generator.h"

namespace Norvane::Lumis::Scanning {

namespace {

// Keeps only the low 16 bits as a non-negative value, so -1 becomes 65535 and 65536 becomes 0.
constexpr std::int32_t Low16(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(value));
}

} // namespace

DacPosition StreamPointPosition(const CPattern& pattern, const StreamFileHeader& header, double scale,
                                const StreamPoint& point) {
    if (header.dac)
        return {Low16(point.x), Low16(point.y)};
    const DacPosition dac = pattern.RelativeToDac(point.x * scale, 1.0 - point.y * scale);
    return {Low16(dac.x), Low16(dac.y)};
}

void WriteStreamPoints(std::span<PatternPoint> out, const CPattern& pattern,
                       const StreamFileContents& contents, double resolution) {
    const double scale = StreamFileScale(contents.header.bitDepth);
    PatternPoint* at = out.data();
    for (const StreamPoint& point : contents.points) {
        const DacPosition position = StreamPointPosition(pattern, contents.header, scale, point);
        // Seconds divided by seconds per tick: 3 counts at a 1e-4 s unit with a 1e-7 s resolution
        // asks for 3000 ticks.
        const std::uint16_t ticks = ToDwellTicks(point.dwellCount * contents.header.dwellUnit / resolution);
        StorePoint(at++,
                   MakePoint(static_cast<std::uint16_t>(position.x), static_cast<std::uint16_t>(position.y),
                             ticks, point.blanked ? PointFlag_Blank : PointFlag_Acquire));
    }
}

} // namespace Norvane::Lumis::Scanning
