/*
 * Combines member rendering values into a collection's values. Dwell spans and DAC boxes grow as
 * each member is passed to Add, and member settings take the collection's shared fields. Repeat
 * counts are multiplied with an overflow check. Dwell tick counts are rescaled from one resolution
 * to another, and the merged output's update point count comes from its mean dwell.
 */
#include "composition/renderer_merge.h"

#include "base/hresult_exception.h"
#include "core/pattern_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::Lumis::Scanning {

void DwellSpan::Add(double memberMinimum, double memberMaximum) {
    // The minimum < 0 test makes the first Add always take the member's values. Example: (-1, -1)
    // after Add(2e-6, 5e-6) becomes (2e-6, 5e-6), and after Add(1e-6, 3e-6) becomes (1e-6, 5e-6).
    if (memberMinimum < minimum || minimum < 0.0)
        minimum = memberMinimum;
    if (memberMaximum > maximum)
        maximum = memberMaximum;
}

PatternRenderingSettings MemberRenderingSettings(const PatternRenderingSettings& member,
                                                 const PatternRenderingSettings& collection,
                                                 double resolution) {
    PatternRenderingSettings settings = member;
    settings.targetDwellTimeResolution = resolution;
    settings.generationStrategy = collection.generationStrategy;
    settings.alignmentX = collection.alignmentX;
    settings.alignmentY = collection.alignmentY;
    settings.patternStartAsymmetryTime = collection.patternStartAsymmetryTime;
    return settings;
}

std::string DwellSpanProblems(const DwellSpan& span, std::int32_t maximumDwellTimeFactor) {
    if (span.minimum > span.maximum)
        return "MinDwellTime greater than MaxDwellTime. ";
    // Example with factor 4: minimum 1e-6 and maximum 5e-6 give 5e-6 > 4e-6, so the span is out of
    // range.
    if (span.maximum > maximumDwellTimeFactor * span.minimum)
        return "MinDwellTime and MaxDwellTime out of range. ";
    return {};
}

void DacBox::Add(const RectangleInt& member) {
    // The start box is inverted, so the first member replaces each edge that lies inside 0..65535.
    box.left = std::min(box.left, member.left);
    box.top = std::min(box.top, member.top);
    box.right = std::max(box.right, member.right);
    box.bottom = std::max(box.bottom, member.bottom);
}

std::uint32_t MultiplyRepeats(std::uint32_t subPatternRepeats, std::int32_t elementRepeats) {
    // Two factors below 2^32 cannot overflow 64 bits. Example: 65535 × 65537 = 4294967295 just
    // fits, and 65536 × 65536 throws.
    const auto product = std::uint64_t{subPatternRepeats} * static_cast<std::uint64_t>(elementRepeats);
    if (elementRepeats < 0 || product > std::numeric_limits<std::uint32_t>::max())
        throw HResultException(
            E_INVALIDARG, "RepeatCount too large: the sub pattern would play more than 4294967295 times");
    return static_cast<std::uint32_t>(product);
}

namespace {

// The dwell in the new ticks; -1 for one that is not a whole number of them or does not fit 16 bits.
constexpr double kTickTolerance = 1e-6;

double ConvertedTicks(std::uint16_t dwell, double ratio) {
    // Example: from 100e-9 to 50e-9 gives ratio 2, so 300 ticks become 600; from 50e-9 to 100e-9,
    // 3 ticks give 1.5 and are refused. The tolerance absorbs the rounding in ratio.
    const double ticks = dwell * ratio;
    const double whole = std::round(ticks);
    return std::abs(ticks - whole) <= kTickTolerance && whole <= 65535.0 ? whole : -1.0;
}

} // namespace

void ConvertDwellTicks(std::span<PatternPoint> points, double from, double to) {
    const double ratio = from / to;
    // All points are checked before any is written, which is how a failure leaves them untouched.
    const bool fits = std::ranges::all_of(
        points, [&](const PatternPoint& p) { return ConvertedTicks(p.dwell, ratio) >= 0.0; });
    if (!fits)
        throw HResultException(E_INVALIDARG,
                               "Member dwell times do not fit the collection's dwell time resolution");
    for (PatternPoint& p : points)
        p.dwell = static_cast<std::uint16_t>(ConvertedTicks(p.dwell, ratio));
}

std::uint32_t MergedAcquisitionUpdatePoints(double interval, std::uint16_t minimumTicks,
                                            std::uint16_t maximumTicks, double resolution) {
    // The sum is made in int, so 65535 + 65535 does not wrap. Example: 2 and 4 ticks at 25e-9 give
    // 75e-9. The negated test below also refuses NaN.
    const double meanDwell = static_cast<double>(minimumTicks + maximumTicks) * resolution * 0.5;
    if (!(meanDwell > 0.0))
        return 0;
    return PointsPerInterval(interval, meanDwell);
}

} // namespace Norvane::Lumis::Scanning
