// Stream file points as scan points: positions, dwell ticks and beam states, written in place.
#pragma once

#include "core/pattern_base.h"
#include "sources/stream_file_format.h"

#include <span>

namespace Norvane::Lumis::Scanning {

// Where a stored point is played before any matrix: DAC values keep their low 16 bits; scaled values are
// relative x = x * scale and y = 1 - y * scale (y = 0 at the bottom of the field), through RelativeToDac,
// and keep the low 16 bits of the result, so values outside 0 .. 2^bits - 1 land outside the field.
DacPosition StreamPointPosition(const CPattern& pattern, const StreamFileHeader& header, double scale,
                                const StreamPoint& point);

// Writes one scan point per stored point into out (sized to the points): dwell trunc(count x unit /
// resolution) ticks, flags blank (0x02) for a blanked point, else acquire (0x01).
void WriteStreamPoints(std::span<PatternPoint> out, const CPattern& pattern,
                       const StreamFileContents& contents, double resolution);

} // namespace Norvane::Lumis::Scanning
