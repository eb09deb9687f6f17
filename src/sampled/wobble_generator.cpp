/*
 * Turns wobble values into point records one block of kWobbleBlockSamples at a time. For each
 * block, WriteTurnedRecords writes both axes from their turned sines and reports whether it marked
 * any record. Only then does DecideMarked walk the block, replacing each marked axis with its
 * ExactDac value. The two deciders are built once per call and serve every block, and each
 * decider's turn is taken for the same first sample.
 */
#include "sampled/wobble_generator.h"

#include "sampled/wobble_axis_decider.h"

#include <algorithm>
#include <array>

namespace Norvane::Lumis::Scanning {

namespace {

// The records the turned sines left undecided, evaluated with std::sin on the marked axes; the reserved
// byte goes back to 0.
void DecideMarked(std::span<PatternPoint> points, std::size_t first, const WobbleAxisDecider& x,
                  const WobbleAxisDecider& y) {
    for (std::size_t j = 0; j < points.size(); ++j) {
        const PatternPoint point = points[j];
        if (point.reserved == 0) [[likely]]
            continue;
        // j is the offset within the block, so first + j is the sample's index across the whole
        // pattern, as ExactDac expects.
        const std::uint16_t dacX = (point.reserved & kUndecidedX) != 0 ? x.ExactDac(first + j) : point.x;
        const std::uint16_t dacY = (point.reserved & kUndecidedY) != 0 ? y.ExactDac(first + j) : point.y;
        // An unmarked axis keeps the turned value already in the record; the record is rebuilt
        // with one tick and the acquire flag.
        StorePoint(&points[j], MakePoint(dacX, dacY, 1, PointFlag_Acquire));
    }
}

} // namespace

WobbleKernel FastestWobbleKernel() {
#if defined(__x86_64__)
    // A function-local static runs the CPU check once per process, and its initialisation is
    // thread-safe.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? WobbleKernel::Fours : WobbleKernel::Pairs;
#else
    return WobbleKernel::Pairs;
#endif
}

// Whole blocks are written in place; the last, shorter one through a block of its own.
void WriteWobblePoints(std::span<PatternPoint> points, const WobbleValues& values, WobbleKernel kernel) {
    const WobbleAxisDecider x(values.x, values.dwellTime, kernel);
    const WobbleAxisDecider y(values.y, values.dwellTime, kernel);
    std::array<PatternPoint, kWobbleBlockSamples> partial{};
    for (std::size_t first = 0; first < points.size(); first += kWobbleBlockSamples) {
        const std::size_t count = std::min(kWobbleBlockSamples, points.size() - first);
        const std::span<PatternPoint> block = points.subspan(first, count);
        const WobbleAxisTurn xTurn = x.TurnFor(first, count);
        const WobbleAxisTurn yTurn = y.TurnFor(first, count);
        bool marked = false;
        if (count == kWobbleBlockSamples) {
            marked = WriteTurnedRecords(xTurn, yTurn, kernel, block.data());
        } else {
            // WriteTurnedRecords always fills a whole block, so a shorter tail goes through the
            // scratch array and only count records are copied. For example, 8000 points are 31
            // full blocks plus a tail of 64.
            marked = WriteTurnedRecords(xTurn, yTurn, kernel, partial.data());
            std::copy_n(partial.begin(), count, block.begin());
        }
        if (marked)
            DecideMarked(block, first, x, y);
    }
}

} // namespace Norvane::Lumis::Scanning
