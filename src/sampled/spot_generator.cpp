#include "sampled/spot_generator.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// ceil(a / b), where a quotient within 1e-12 (relative) of a whole number counts as that number: an
// interval of 1e-3 s at 2e-6 s divides to 500.00000000000006 in binary and must give 500 points, not 501.
double CeilOfQuotient(double a, double b) {
    const double quotient = a / b;
    const double nearest = std::round(quotient);
    return std::abs(quotient - nearest) <= std::abs(quotient) * 1e-12 ? nearest : std::ceil(quotient);
}

} // namespace

std::int32_t SpotRepeatCount(double interval, double dwellTime) {
    if (!(interval > 0.0))
        throw std::invalid_argument("AcquisitionUpdateInterval must be greater than 0 to render a spot");
    const double count = CeilOfQuotient(interval, dwellTime);
    if (!(count <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw std::invalid_argument(
            "AcquisitionUpdateInterval / DwellTime exceeds the 2147483647 points of a point list");
    return static_cast<std::int32_t>(count);
}

DacPosition ClampedDacPosition(const CPattern& pattern, double x, double y) {
    const DacPosition dac = pattern.RelativeToDac(x, y);
    return {ClampToDac(dac.x), ClampToDac(dac.y)};
}

PatternPoint SpotPoint(const SpotValues& spot, const CPattern& pattern) {
    const DacPosition dac = ClampedDacPosition(pattern, spot.position.x, spot.position.y);
    const double ticks = std::floor(spot.dwellTime / pattern.GetDwellTimeResolution() + 0.5);
    return MakePoint(static_cast<std::uint16_t>(dac.x), static_cast<std::uint16_t>(dac.y),
                     ToDwellTicks(ticks), PointFlag_Acquire);
}

void FillSpotPoints(std::span<PatternPoint> points, PatternPoint point) {
    for (PatternPoint& entry : points)
        StorePoint(&entry, point);
}

} // namespace Norvane::Lumis::Scanning
