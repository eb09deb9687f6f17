// Point generation of the step pattern: plain values in, point records out.
//
// One line has N = max(1000, trunc(LineTime * 4e7)) points (one per 25 ns, at least 1000) of dwell
// d = max(LineTime / N, 2.5e-8) s. X ramps evenly from one corner to the other; Y holds the start
// corner's value for the first k = trunc((LineTime / 2 - Delay) / d) points and the end corner's after.
#pragma once

#include "core/pattern_base.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// The step's own properties; defaults are those of a new step.
struct StepValues {
    double lineTime = 1e-5;
    double delay = 0.0;
};

// The fixed corners of the two lines, in DAC units.
inline constexpr DacPosition kStepCornerA{16384, 16384};
inline constexpr DacPosition kStepCornerB{49152, 49152};

// N as a double: it may exceed what a point list holds, which only rendering refuses.
double StepPointCount(double lineTime);
// d, the dwell of every point in seconds.
double StepPointDwell(double lineTime);

struct StepLine {
    std::uint32_t points = 0;    // N
    double pointDwell = 0.0;     // d
    std::uint32_t jumpIndex = 0; // k held within 0..N: a negative (or NaN) k jumps at once, k >= N never
};

// The line of values. A LineTime whose N exceeds the 2147483647 points of a point list throws
// HResultException E_INVALIDARG "LineTime needs more than the 2147483647 points a point list holds".
StepLine ComputeStepLine(const StepValues& values);

// Writes one line from `from` to `to` into points (N of them): point i has X = floor(x_i + 0.5) with
// x_0 = from.x + sx / 2, x_(i+1) = x_i + sx and sx = (to.x - from.x) / N, all in 32-bit float, so long
// lines drift from the exact ramp by a few DAC steps (X is kept within 0..65535); Y is from.y for
// i < jumpIndex, else to.y; dwell ticks, no flags.
void WriteStepLine(std::span<PatternPoint> points, DacPosition from, DacPosition to, std::uint32_t jumpIndex,
                   std::uint16_t ticks);

} // namespace Norvane::Lumis::Scanning
