/*
 * Fills the circle record for the circular-scan form: the radius serves as both radii and as the
 * radial pitch. For example, radius 0.1 over 100 points gives an angular pitch of 0.1 × 2π / 100 ≈
 * 0.00628.
 */
#include "core/factory_construction.h"

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 6.283185307179586;

} // namespace

CircleFactoryValues CircularScanValues(coordinate<double> center, double radius, std::int32_t numberOfPoints,
                                       double dwellTime) {
    CircleFactoryValues values{center, radius, radius, dwellTime, {}};
    values.strategy.pitchR = radius;
    values.strategy.pitchT = radius * kTwoPi / numberOfPoints;
    values.strategy.fillStyle = FillStyle_Frame;
    values.strategy.multiPass = MultiPass_None;
    return values;
}

} // namespace Norvane::Lumis::Scanning
