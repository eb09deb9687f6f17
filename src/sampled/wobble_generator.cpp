#include "sampled/wobble_generator.h"

#include "sampled/wobble_axis_decider.h"

#include <algorithm>

namespace Norvane::Lumis::Scanning {

namespace {

// The records of one block: the decided DAC values, and std::sin for the rare samples the fast values
// leave undecided.
void WriteBlock(std::span<PatternPoint> points, std::size_t first, const WobbleAxisDecider& x,
                const WobbleAxisDecider& y, const WobbleBlockDacs& xDacs, const WobbleBlockDacs& yDacs) {
    for (std::size_t j = 0; j < points.size(); ++j) {
        std::int32_t dacX = xDacs[j];
        std::int32_t dacY = yDacs[j];
        if ((dacX | dacY) < 0) [[unlikely]] {
            if (dacX == kUndecidedDac)
                dacX = x.ExactDac(first + j);
            if (dacY == kUndecidedDac)
                dacY = y.ExactDac(first + j);
        }
        StorePoint(&points[j], MakePoint(static_cast<std::uint16_t>(dacX), static_cast<std::uint16_t>(dacY),
                                         1, PointFlag_Acquire));
    }
}

} // namespace

WobbleKernel FastestWobbleKernel() {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? WobbleKernel::Fours : WobbleKernel::Pairs;
#else
    return WobbleKernel::Pairs;
#endif
}

void WriteWobblePoints(std::span<PatternPoint> points, const WobbleValues& values, WobbleKernel kernel) {
    const WobbleAxisDecider x(values.x, values.dwellTime, kernel);
    const WobbleAxisDecider y(values.y, values.dwellTime, kernel);
    WobbleBlockDacs xDacs{};
    WobbleBlockDacs yDacs{};
    for (std::size_t first = 0; first < points.size(); first += kWobbleBlockSamples) {
        const std::size_t count = std::min(kWobbleBlockSamples, points.size() - first);
        x.DecideBlock(first, count, xDacs);
        y.DecideBlock(first, count, yDacs);
        WriteBlock(points.subspan(first, count), first, x, y, xDacs, yDacs);
    }
}

} // namespace Norvane::Lumis::Scanning
