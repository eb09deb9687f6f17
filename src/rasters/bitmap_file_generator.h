// Point generation of the bitmap file pattern: plain values in, point records out.
//
// Every present pixel (byte 2 not 0) of a W × H image becomes one point. Pixel (i, j) lies at
// x = i / (W − 1) × (right − left) + left, y = j / (H − 1) × (bottom − top) + top (an image one pixel wide
// or high puts that column or row on the rectangle's left or top edge), converted to DAC by truncation.
// Its dwell is trunc(g × levelTicks + MinDwellTime / q) ticks of the resolution q, levelTicks =
// (MaxDwellTime − MinDwellTime) / (q × 255), g the pixel's byte 0; byte 1 = 0 blanks it.
#pragma once

#include "base/geometry_values.h"
#include "core/pattern_base.h"
#include "core/scan_strategy_values.h"

#include <beamweaver/dwellmap.h>

#include <array>
#include <cstdint>
#include <span>

namespace Norvane::Lumis::Scanning {

// The one pixel type a bitmap takes: three bytes per pixel (encoding 5, 24 bits).
inline constexpr std::int32_t kBitmapPixelType = 18;

// The pixel type of an (encoding, bits per pixel) pair; a pair outside the known ones throws
// std::invalid_argument "Unsupported RawImage encoding/bits".
std::int32_t PixelTypeOf(std::int32_t encoding, std::int32_t bitsPerPixel);

// Where the pixels of a decoded image lie: pixel (i, j) starts at first + j × rowStride + i × pixelStride.
struct BitmapPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pixelStride = 0;
    std::int32_t rowStride = 0;
    const std::uint8_t* first = nullptr;

    const std::uint8_t* At(std::int32_t column, std::int32_t row) const {
        return first + static_cast<std::ptrdiff_t>(row) * rowStride +
               static_cast<std::ptrdiff_t>(column) * pixelStride;
    }
};

// The pattern's own properties; defaults are those of a pattern created by class identifier.
struct BitmapGeometry {
    RectangleFloat rectangle{0.0, 0.0, 1.0, 1.0};
    double minDwellTime = 1e-7;
    double maxDwellTime = 1e-6;
    RasterStrategy strategy;
};

// Whether the strategy has a scan order: LineScanOrientation and ScanType 0 or 1.
bool HasBitmapScanOrder(const RasterStrategy& strategy);

std::uint32_t CountPresentPixels(const BitmapPixels& pixels);

// Dwell ticks of every gray level in the resolution q.
std::array<std::uint16_t, 256> GrayLevelTicks(const BitmapGeometry& geometry, double resolution);

// Σ over every pixel, present or not, of g × (MaxDwellTime − MinDwellTime) / 255 + MinDwellTime.
double BitmapPixelTime(const BitmapPixels& pixels, const BitmapGeometry& geometry);

// Writes one point per present pixel into points, from its start, in scan order. points holds at least
// CountPresentPixels points; the strategy has a scan order.
void WriteBitmapPoints(std::span<PatternPoint> points, const BitmapPixels& pixels,
                       const BitmapGeometry& geometry, const CPattern& pattern);

// The DAC positions of the first and the last pixel of the scan order, present or not.
struct BitmapScanEnds {
    DacPosition first;
    DacPosition last;
};
BitmapScanEnds BitmapScanEndPixels(const BitmapPixels& pixels, const BitmapGeometry& geometry,
                                   const CPattern& pattern);

// (min X, min Y, max X, max Y) in DAC of the present pixels mapped by the pattern's matrix, starting from
// (65535, 65535, 0, 0).
RectangleInt BitmapDacBoundingBox(const BitmapPixels& pixels, const BitmapGeometry& geometry,
                                  const CPattern& pattern);

} // namespace Norvane::Lumis::Scanning
