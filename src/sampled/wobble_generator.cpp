#include "sampled/wobble_generator.h"

#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kFullScale = 65535.0;
constexpr std::uint16_t kCentre = 32768;

double WobbleAxisValue(const WobbleAxisValues& axis, double t) {
    return std::sin(t * axis.frequency * kTwoPi + axis.phase) * axis.amplitude + 0.5;
}

std::uint16_t WobbleDac(double v) {
    if (std::isnan(v))
        return kCentre;
    const double dac = std::floor(v * kFullScale + 0.5);
    if (dac <= 0.0)
        return 0;
    if (dac >= kFullScale)
        return 65535;
    return static_cast<std::uint16_t>(dac);
}

} // namespace

void WriteWobblePoints(std::span<PatternPoint> points, const WobbleValues& values) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = static_cast<double>(i) * values.dwellTime;
        StorePoint(&points[i], MakePoint(WobbleDac(WobbleAxisValue(values.x, t)),
                                         WobbleDac(WobbleAxisValue(values.y, t)), 1, PointFlag_Acquire));
    }
}

} // namespace Norvane::Lumis::Scanning
