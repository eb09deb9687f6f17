/*
 * Turns the item dwell times of the second spot list into the collection tick and per-sample tick
 * counts, and fills template points. SampleTicks divides by the tick, so SpotListTick must run
 * first. Both functions throw the same message through one helper.
 */
#include "sampled/spot_list_generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

[[noreturn]] void ThrowItemDwellOutOfRange() {
    throw std::invalid_argument("Item DwellTime out of range.");
}

} // namespace

double SpotListTick(std::span<const PatternSpotListItem> items, std::int32_t samples) {
    // An empty span starts at 0, which the check below refuses.
    double smallest = items.empty() ? 0.0 : items.front().dwellTime;
    for (const PatternSpotListItem& item : items)
        smallest = std::min(smallest, item.dwellTime);
    if (!(smallest > 0.0 && std::isfinite(smallest)))
        ThrowItemDwellOutOfRange();
    return smallest / samples;
}

std::uint16_t SampleTicks(double dwellTime, std::int32_t samples, double tick) {
    const double ticks = std::floor(dwellTime / samples / tick + 0.5);
    // The negated test also refuses NaN; an item 70000 times the smallest dwell with one sample is
    // refused.
    if (!(ticks >= 1.0 && ticks <= 65535.0))
        ThrowItemDwellOutOfRange();
    return static_cast<std::uint16_t>(ticks);
}

void WriteSpotTemplate(std::span<PatternPoint> points, std::uint16_t ticks) {
    const PatternPoint point = MakePoint(0, 0, ticks, PointFlag_Acquire);
    for (PatternPoint& entry : points)
        StorePoint(&entry, point);
}

} // namespace Norvane::Lumis::Scanning
