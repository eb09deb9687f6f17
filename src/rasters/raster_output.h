// The pieces every acquisition raster's render step shares: placing line templates in the collection
// (through a private copy when an exclusion filter applies), the counts of the scan definition, and the
// size checks that keep a count inside its field.
#pragma once

#include "core/pattern_base.h"
#include "platform/com_ptr.h"

#include <beamweaver/dwellmap.h>
#include <beamweaver/pattern.h>

#include <cstdint>

namespace Norvane::Lumis::Scanning {

// Adds templates to a collection. Without a filter every placement shares its template; with one, each
// placement gets its own filtered copy, so removing points at one offset never changes another line.
class TemplatePlacer {
  public:
    TemplatePlacer(ISubPatternCollection* collection, IPatternPointFilter* filter);
    void Add(IPatternPointList* list, DacPosition offset, std::uint32_t repeatCount);

  private:
    ISubPatternCollection* collection_;
    IPatternPointFilter* filter_;
};

// A new point list of count points; a count beyond what a list holds throws E_INVALIDARG
// "Raster line has too many points".
CComPtr<IPatternPointList> CreateRasterList(std::int64_t count);
// Throws E_INVALIDARG "Raster has too many lines" when the placements do not fit a collection, and
// E_OUTOFMEMORY "Rendering needs N points; the limit is M" when the raster plays more points, its line
// templates repeated, than one rendering may ask for: both before anything is allocated, since every
// placement (sub pattern) takes memory of its own however small its template.
void CheckPlacementCount(std::int64_t placements, double playedPoints);
// lines x pointsPerLine + otherPoints, without the lines when one line alone is more than a list holds.
double PlayedPoints(std::int64_t lines, std::int64_t pointsPerLine, std::int64_t otherPoints);

// 0 when disabled, else max(1, ceil(idleTime / resolution)), saturating at the 32-bit field.
std::uint32_t GatePulseIdleCount(bool enabled, double idleTime, double resolution);
// value as a count of the 32-bit field: negative or NaN gives 0, too large the field's maximum.
std::uint32_t SaturatedUint32(double value);

} // namespace Norvane::Lumis::Scanning
