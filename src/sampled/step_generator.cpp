/*
 * Turns a step's LineTime and Delay into the shape of one line and writes that line as point
 * records. StepPointCount and StepPointDwell give N and d. ComputeStepLine puts them together with
 * the jump index k, and refuses any N that a point list cannot hold. WriteStepLine then fills N
 * points in two runs, the first on the start row and the second on the end row. The float X ramp
 * carries on across the jump, so X does not restart at the row change.
 */
#include "sampled/step_generator.h"

#include "base/hresult_exception.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kPointsPerSecond = 4e7;
constexpr double kMinimumPoints = 1000.0;
constexpr double kShortestDwell = 2.5e-8;
constexpr double kMostListPoints = std::numeric_limits<std::int32_t>::max();

// trunc(value) held within 0..limit; NaN gives 0.
std::uint32_t IndexWithin(double value, std::uint32_t limit) {
    // Written as a negated comparison so that NaN, zero and negative values all land on 0.
    if (!(value > 0.0))
        return 0;
    // The limit is tested before the cast, so the conversion to uint32 never sees an out-of-range
    // double.
    if (value >= static_cast<double>(limit))
        return limit;
    return static_cast<std::uint32_t>(value);
}

// One run of points at row y, continuing the float ramp x by step sx.
float WriteRun(std::span<PatternPoint> points, float x, float sx, std::uint16_t y, std::uint16_t ticks) {
    for (PatternPoint& point : points) {
        // The rounding is done in float on the drifting ramp, and ClampToDac then keeps the result
        // a valid DAC value.
        StorePoint(&point, MakePoint(ClampToDac(static_cast<double>(std::floor(x + 0.5f))), y, ticks, 0));
        x += sx;
    }
    return x;
}

} // namespace

double StepPointCount(double lineTime) {
    return std::max(kMinimumPoints, std::trunc(lineTime * kPointsPerSecond));
}

double StepPointDwell(double lineTime) {
    return std::max(lineTime / StepPointCount(lineTime), kShortestDwell);
}

StepLine ComputeStepLine(const StepValues& values) {
    const double count = StepPointCount(values.lineTime);
    // Also refuses an infinite LineTime, whose N is infinite.
    if (!(count <= kMostListPoints))
        throw HResultException(E_INVALIDARG,
                               "LineTime needs more than the 2147483647 points a point list holds");
    StepLine line;
    line.points = static_cast<std::uint32_t>(count);
    line.pointDwell = StepPointDwell(values.lineTime);
    // For the default LineTime of 1e-5 and Delay 0: N = max(1000, 400) = 1000 and d = max(1e-8,
    // 2.5e-8) = 2.5e-8, so the line lasts 2.5e-5 s. k = trunc(5e-6 / 2.5e-8), which is 200 up to
    // rounding.
    line.jumpIndex = IndexWithin((values.lineTime * 0.5 - values.delay) / line.pointDwell, line.points);
    return line;
}

void WriteStepLine(std::span<PatternPoint> points, DacPosition from, DacPosition to, std::uint32_t jumpIndex,
                   std::uint16_t ticks) {
    // From corner A to corner B over 1000 points: sx = 32768 / 1000 = 32.768. The first x is then
    // 16400.384, which rounds to 16400.
    const float sx = static_cast<float>(to.x - from.x) / static_cast<float>(points.size());
    const float x = static_cast<float>(from.x) + 0.5f * sx;
    // Clamped so that a jumpIndex of N or more leaves the second run empty.
    const std::size_t jump = std::min<std::size_t>(jumpIndex, points.size());
    const float next = WriteRun(points.first(jump), x, sx, static_cast<std::uint16_t>(from.y), ticks);
    WriteRun(points.subspan(jump), next, sx, static_cast<std::uint16_t>(to.y), ticks);
}

} // namespace Norvane::Lumis::Scanning
