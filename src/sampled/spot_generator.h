// Point generation of the spot pattern: plain values in, point records out.
//
// A spot is one exposure point repeated N = ceil(AcquisitionUpdateInterval / DwellTime) times, so that
// the exposure lasts at least one update of the acquiring side.
#pragma once

#include "base/geometry_values.h"
#include "core/pattern_base.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// The spot's own properties; defaults are those of a new spot.
struct SpotValues {
    coordinate<double> position{0.5, 0.5};
    double dwellTime = 1e-6;
};

// ceil(interval / dwellTime), a quotient that misses a whole number only by rounding taken as that
// number. An interval that is not positive gives no count, and a count beyond what a
// point list holds (2147483647 points) would not fit: both throw std::invalid_argument with the reason.
std::int32_t SpotRepeatCount(double interval, double dwellTime);

// The exposure point: the position in DAC units (kept within 0..65535), DwellTime in whole ticks of
// resolution rounded to the nearest (halves up, saturating at 65535), the acquire flag.
PatternPoint SpotPoint(const SpotValues& spot, const CPattern& pattern);

// The position in DAC units, kept within 0..65535 as the point is written.
DacPosition ClampedDacPosition(const CPattern& pattern, double x, double y);

// Writes point into every entry of points.
void FillSpotPoints(std::span<PatternPoint> points, PatternPoint point);

} // namespace Norvane::Lumis::Scanning
