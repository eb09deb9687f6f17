// Point generation of the wobble pattern: plain values in, point records out.
//
// Sample i at t = i * DwellTime lies at (vX(t), vY(t)) over the whole DAC field 0..65535, where an axis
// with amplitude A, frequency f (Hz) and phase p (radians) gives v(t) = sin(2 pi f t + p) * A + 0.5
// (relative units, 0.5 the centre). Every point dwells one tick (one DwellTime) with the acquire flag.
#pragma once

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

struct WobbleAxisValues {
    double amplitude = 0.0;
    double frequency = 0.0;
    double phase = 0.0;
};

// The wobble's own properties; defaults are those of a new wobble. Count is at least 1 and, being a
// 32-bit count, never more than the 2147483647 points a point list holds.
struct WobbleValues {
    double dwellTime = 4e-4;
    std::int32_t count = 8000;
    WobbleAxisValues x;
    WobbleAxisValues y;
};

// How many samples the vector arithmetic carries at a time: two in the 128-bit registers every x86-64
// processor has, four in the 256-bit registers of processors with AVX2. Both give the same points.
enum class WobbleKernel { Pairs, Fours };

// Fours where the processor offers AVX2, else Pairs (checked once).
WobbleKernel FastestWobbleKernel();

// Writes the samples of values into points, one per point from t = 0. Each axis lands on
// floor(v * 65535 + 0.5) held within 0..65535, so amplitudes above 0.5 flatten on the field's edges
// instead of wrapping; a v that is not a number (from an infinite or NaN amplitude, frequency or phase)
// parks the beam at the centre, 32768, where an axis without amplitude is. Every point is the one the
// plain formula gives with std::sin, whichever the kernel.
void WriteWobblePoints(std::span<PatternPoint> points, const WobbleValues& values,
                       WobbleKernel kernel = FastestWobbleKernel());

} // namespace Norvane::Lumis::Scanning
