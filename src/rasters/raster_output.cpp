/*
 * Shared helpers for raster render steps. TemplatePlacer adds line templates to a sub-pattern
 * collection, filtering a private copy when a filter is given. The other helpers create point
 * lists with a size check and run count checks before anything is allocated. PlayedPoints computes
 * the point total that CheckPlacementCount then tests against the rendering limit.
 */
#include "rasters/raster_output.h"

#include "base/error_reporting.h"
#include "base/hresult_exception.h"
#include "core/point_buffer_view.h"
#include "core/rendering_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::Lumis::Scanning {

namespace {

// The same int32 limit bounds both the points in one list and the placements in one collection.
constexpr std::int64_t kMaxListCount = std::numeric_limits<std::int32_t>::max();

// Copies the points through buffer views. An empty source gives an empty list and copies nothing.
CComPtr<IPatternPointList> CopyOf(IPatternPointList* list) {
    const std::uint32_t count = PointCount(list);
    CComPtr<IPatternPointList> copy = CreatePointList(count);
    if (count > 0) {
        const auto from = PointBufferView(list).Points();
        std::copy(from.begin(), from.end(), PointBufferView(copy).Points().begin());
    }
    return copy;
}

} // namespace

TemplatePlacer::TemplatePlacer(ISubPatternCollection* collection, IPatternPointFilter* filter)
    : collection_(collection), filter_(filter) {}

void TemplatePlacer::Add(IPatternPointList* list, DacPosition offset, std::uint32_t repeatCount) {
    // Offsets are truncated to the 16-bit fields the collection takes.
    const auto x = static_cast<std::uint16_t>(offset.x);
    const auto y = static_cast<std::uint16_t>(offset.y);
    if (filter_ == nullptr) {
        CheckResult(collection_->Add(list, 0, x, y, repeatCount));
        return;
    }
    // The filter changes only the copy, so the shared template stays whole for every other
    // placement.
    CComPtr<IPatternPointList> copy = CopyOf(list);
    CheckResult(filter_->FilterListWithOffset(copy, x, y));
    CheckResult(collection_->Add(copy, 0, x, y, repeatCount));
}

CComPtr<IPatternPointList> CreateRasterList(std::int64_t count) {
    if (count < 0 || count > kMaxListCount)
        throw HResultException(E_INVALIDARG, "Raster line has too many points");
    return CreatePointList(static_cast<std::uint32_t>(count));
}

void CheckPlacementCount(std::int64_t placements, double playedPoints) {
    if (placements > kMaxListCount)
        throw HResultException(E_INVALIDARG, "Raster has too many lines");
    // The literal is the uint64 maximum, which rounds to 2^64 as a double. Values at or above it
    // saturate instead of overflowing the cast.
    CheckRenderingPointCount(playedPoints >= 18446744073709551615.0
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : static_cast<std::uint64_t>(playedPoints));
}

double PlayedPoints(std::int64_t lines, std::int64_t pointsPerLine, std::int64_t otherPoints) {
    // A line longer than a list holds is refused where its list is made, with its own message.
    if (pointsPerLine > kMaxListCount)
        return 0.0;
    // Negative line counts count as zero. The product is formed in double, so large counts cannot
    // overflow int64.
    return static_cast<double>(std::max<std::int64_t>(lines, 0)) * static_cast<double>(pointsPerLine) +
           static_cast<double>(otherPoints);
}

std::uint32_t GatePulseIdleCount(bool enabled, double idleTime, double resolution) {
    if (!enabled)
        return 0;
    // Rounds up and saturates, and gives at least one tick whenever enabled, even for zero idle
    // time. With idle 1e-6 and resolution 1e-7, the result is 10.
    return std::max<std::uint32_t>(1, SaturatedUint32(std::ceil(idleTime / resolution)));
}

std::uint32_t SaturatedUint32(double value) {
    // Zero, negatives and NaN all fail this test and give 0.
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

} // namespace Norvane::Lumis::Scanning
