// The points of the EELS raster: one line template (a sync lead-in point and the line's pixels, every
// pixel marked for the detector) placed once per selected row. Plain C++ over plain values.
#pragma once

#include "base/geometry_values.h"
#include "core/rendering_settings.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

struct EelsRasterValues {
    PatternAlignment alignmentX;
    PatternAlignment alignmentY;
    SizeInt imageSize{64, 64};
    RectangleFloat selectedArea{0.0, 0.0, 1.0, 1.0};
    double dwellTime = 0.001;
    double gatePulseIdleTime = 1e-6;
    bool acqEnableWhileWaiting = true;
};

// The selected area in pixels (floor of the low ends, ceil of the high ends, in double), 64-bit.
struct EelsPixels {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

// What one rendering lays out: the pixel range, the pixel dwell D in ticks, and whether each pixel is
// split into an acquire part of D - 1 ticks and a one-tick sync point.
struct EelsLayout {
    EelsPixels pixels;
    std::int64_t dwellTicks = 0;
    bool splitPixels = false;
    std::int64_t TemplatePoints() const;
    std::int64_t Rows() const { return pixels.bottom - pixels.top; }
};

EelsPixels SelectedEelsPixels(const EelsRasterValues& values);

// The layout at the given resolution. An image size below one pixel throws std::invalid_argument
// "invalid ImageSize", an inverted selected area "invalid SelectedArea", a dwell shorter than half a tick
// "invalid dwelltime".
EelsLayout PlanEelsRaster(const EelsRasterValues& values, double resolution);

// (right - left + 1) * (bottom - top) * DwellTime; an impossible raster throws as PlanEelsRaster.
double EelsLoopTime(const EelsRasterValues& values, double resolution);

// Writes the template: points.size() is layout.TemplatePoints(). X positions accumulate in float.
void WriteEelsLine(std::span<PatternPoint> points, const EelsRasterValues& values, const EelsLayout& layout);

// The Y offset of row r: floor(Y low + (r + 0.5) * (Y high - Y low) / H + 0.5) in double, clamped.
std::uint16_t EelsRowOffset(const EelsRasterValues& values, std::int64_t row);

} // namespace Norvane::Lumis::Scanning
