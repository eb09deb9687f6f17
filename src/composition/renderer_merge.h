// The arithmetic of rendering a collection, over plain values: how member dwell times, bounding boxes,
// descriptions and repeat counts combine into the collection's.
#pragma once

#include "base/geometry_values.h"
#include "core/rendering_settings.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>
#include <string>

namespace Norvane::Lumis::Scanning {

// The shortest and longest dwell over the members (seconds); both -1 while no member has been added.
struct DwellSpan {
    double minimum = -1.0;
    double maximum = -1.0;

    // A member's dwell replaces the minimum when it is shorter or no minimum is known yet (below 0), and
    // the maximum when it is longer.
    void Add(double memberMinimum, double memberMaximum);
};

// A member's settings inside the collection: its own gate-pulse and blanking times, with the collection's
// target resolution (its effective one, passed as resolution), generation strategy, both alignments and
// start asymmetry.
PatternRenderingSettings MemberRenderingSettings(const PatternRenderingSettings& member,
                                                 const PatternRenderingSettings& collection,
                                                 double resolution);

// "MinDwellTime greater than MaxDwellTime. " when minimum > maximum, else "MinDwellTime and MaxDwellTime
// out of range. " when maximum > factor × minimum (an empty span, -1 and -1, is out of range for any factor
// above 1), else empty.
std::string DwellSpanProblems(const DwellSpan& span, std::int32_t maximumDwellTimeFactor);

// The box over every member's DAC box: starts from (65535, 65535, 0, 0), widened by each added box.
struct DacBox {
    RectangleInt box{65535, 65535, 0, 0};

    void Add(const RectangleInt& member);
};

// A member sub pattern's repeat count times its element's. A product beyond 32 bits throws E_INVALIDARG
// "RepeatCount too large: the sub pattern would play more than 4294967295 times" instead of wrapping.
std::uint32_t MultiplyRepeats(std::uint32_t subPatternRepeats, std::int32_t elementRepeats);

// Re-expresses every dwell counted in ticks of `from` seconds in ticks of `to` seconds. A dwell that is
// no whole number of the new ticks, or more than 65535 of them, throws E_INVALIDARG "Member dwell times do
// not fit the collection's dwell time resolution" and leaves every point as it was.
void ConvertDwellTicks(std::span<PatternPoint> points, double from, double to);

// Points per acquisition update of the merged output: trunc(interval / meanDwell) with meanDwell =
// (minimumTicks + maximumTicks) × resolution × 0.5; an output without points (both 0) gives 0.
std::uint32_t MergedAcquisitionUpdatePoints(double interval, std::uint16_t minimumTicks,
                                            std::uint16_t maximumTicks, double resolution);

} // namespace Norvane::Lumis::Scanning
