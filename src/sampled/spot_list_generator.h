// Point generation of the spot lists: plain values in, dwell ticks and template points out.
//
// A spot list renders one small point list per distinct dwell, the template (every sample of one position
// at offset (0, 0)), and places it at each position's DAC offset; the output grows with the number of
// positions, never with positions × samples.
#pragma once

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// A position of the second spot list with its own dwell time (seconds).
struct PatternSpotListItem {
    double x = 0.0;
    double y = 0.0;
    double dwellTime = 0.0;
};

// The collection's tick of the second list: the smallest item dwell / samples, so the shortest item plays
// one tick per sample. Throws std::invalid_argument "Item DwellTime out of range." when that dwell is not
// a positive, finite time (an item added without one has 0).
double SpotListTick(std::span<const PatternSpotListItem> items, std::int32_t samples);

// floor(dwellTime / samples / tick + 0.5): an item's ticks per sample, its dwell over the smallest one
// rounded to the nearest whole number (halves up). A count the 16-bit dwell field cannot carry (above
// 65535) throws std::invalid_argument "Item DwellTime out of range.".
std::uint16_t SampleTicks(double dwellTime, std::int32_t samples, double tick);

// Writes every point of a template: position (0, 0), dwell ticks, the acquire flag.
void WriteSpotTemplate(std::span<PatternPoint> points, std::uint16_t ticks);

} // namespace Norvane::Lumis::Scanning
