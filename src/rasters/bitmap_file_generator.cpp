/*
 * Turns a bitmap's pixels into scan points and the figures derived from them. Each pixel holds a
 * gray byte, a beam byte and a presence byte. Pixel indexes are spread evenly across the pattern
 * rectangle and mapped to DAC positions through the pattern. Gray levels become dwell ticks
 * interpolated between the minimum and maximum dwell time. Lines are visited in the order given by
 * the raster strategy. WriteBitmapPoints precomputes per-column and per-row DAC values and the
 * tick table, then emits one point per present pixel. The remaining functions give total pixel
 * time, first and last scan positions, and the DAC bounding box using the same mappings.
 */
#include "rasters/bitmap_file_generator.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

// One row of the lookup: an encoding together with an inclusive range of bit depths.
struct PixelTypeEntry {
    std::int32_t encoding;
    std::int32_t minimumBits;
    std::int32_t maximumBits;
    std::int32_t pixelType;
};

constexpr PixelTypeEntry kPixelTypes[] = {
    {0, 8, 8, 0},     {0, 9, 16, 1},      {0, 32, 32, 2},   {0, 64, 64, 3},   {1, 8, 8, 4},
    {1, 9, 16, 5},    {1, 32, 32, 6},     {1, 64, 64, 7},   {2, 32, 32, 8},   {2, 64, 64, 9},
    {3, 24, 24, 16},  {4, 32, 32, 17},    {5, 24, 24, 18},  {10, 64, 64, 10}, {10, 128, 128, 13},
    {12, 64, 64, 11}, {12, 128, 128, 14}, {13, 32, 32, 19}, {17, 64, 64, 12}, {17, 128, 128, 15},
};

// Byte offsets within each pixel: gray level, beam on or off, and whether the pixel belongs to the
// pattern at all.
constexpr int kGray = 0;
constexpr int kBeam = 1;
constexpr int kPresence = 2;

// Relative position of index along an axis of count pixels between low and high; a single pixel lies on
// low.
double PixelPosition(std::int32_t index, std::int32_t count, double low, double high) {
    if (count == 1)
        return low;
    // The first and last index land exactly on low and high. With count 5 over 0..1, index 2 gives
    // 2/4 = 0.5.
    return static_cast<double>(index) / static_cast<double>(count - 1) * (high - low) + low;
}

// One DAC x per column, computed once so that writing each line only indexes this table.
std::vector<std::uint16_t> ColumnDacX(const BitmapPixels& pixels, const BitmapGeometry& geometry,
                                      const CPattern& pattern) {
    std::vector<std::uint16_t> columns(static_cast<std::size_t>(pixels.width));
    for (std::int32_t i = 0; i < pixels.width; ++i) {
        const double x = PixelPosition(i, pixels.width, geometry.rectangle.left, geometry.rectangle.right);
        columns[static_cast<std::size_t>(i)] = ClampToDac(pattern.RelativeToDac(x, 0.0).x);
    }
    return columns;
}

std::vector<std::uint16_t> RowDacY(const BitmapPixels& pixels, const BitmapGeometry& geometry,
                                   const CPattern& pattern) {
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(pixels.height));
    for (std::int32_t j = 0; j < pixels.height; ++j) {
        const double y = PixelPosition(j, pixels.height, geometry.rectangle.top, geometry.rectangle.bottom);
        rows[static_cast<std::size_t>(j)] = ClampToDac(pattern.RelativeToDac(0.0, y).y);
    }
    return rows;
}

// One line of the scan: its pixels from first by step, their positions along the line from along (walked
// forwards or backwards with the pixels), the position across the line fixed.
// Line k of the scan order (0 the first visited): which line of the image it is, and whether it runs from
// the high end to the low end.
struct LineVisit {
    std::int32_t line;
    bool reversed;
};

LineVisit VisitOfLine(const RasterStrategy& strategy, std::int32_t k, std::int32_t lineCount) {
    const std::int32_t line = strategy.frameDirection == ScanDirection_Reverse ? lineCount - 1 - k : k;
    const bool serpentineTurn = strategy.scanType == ScanType_Serpentine && k % 2 == 1;
    // A serpentine turn flips whatever the line direction says, so a reverse line direction makes
    // the odd visits forward.
    return {line, (strategy.lineDirection == ScanDirection_Reverse) != serpentineTurn};
}

DacPosition PixelDac(std::int32_t column, std::int32_t row, const BitmapPixels& pixels,
                     const BitmapGeometry& geometry, const CPattern& pattern) {
    const RectangleFloat& r = geometry.rectangle;
    return pattern.RelativeToDac(PixelPosition(column, pixels.width, r.left, r.right),
                                 PixelPosition(row, pixels.height, r.top, r.bottom));
}

// One line ready to be walked: pixel pointer and byte step, matching pointer and step in the along
// table, the fixed DAC coordinate across the line, and the pixel count.
struct ScanLine {
    const std::uint8_t* first;
    std::ptrdiff_t step;
    const std::uint16_t* along;
    std::ptrdiff_t alongStep;
    std::uint16_t across;
    std::int32_t length;
};

template <bool Horizontal>
std::size_t WriteLine(PatternPoint* out, const ScanLine& line, const std::array<std::uint16_t, 256>& ticks) {
    std::size_t written = 0;
    const std::uint8_t* pixel = line.first;
    const std::uint16_t* along = line.along;
    for (std::int32_t p = 0; p < line.length; ++p, pixel += line.step, along += line.alongStep) {
        // Absent pixels produce no point, so a line yields at most length points.
        if (pixel[kPresence] == 0)
            continue;
        // A beam byte of zero makes a blank point, which still carries its position and gray
        // dwell.
        const std::uint8_t flags = pixel[kBeam] == 0 ? PointFlag_Blank : PointFlag_Acquire;
        const std::uint16_t x = Horizontal ? *along : line.across;
        const std::uint16_t y = Horizontal ? line.across : *along;
        StorePoint(out + written++, MakePoint(x, y, ticks[pixel[kGray]], flags));
    }
    return written;
}

} // namespace

// The first row whose encoding matches and whose bit range holds bitsPerPixel wins: encoding 0
// with 12 bits falls in the 9–16 row. Anything unmatched throws.
std::int32_t PixelTypeOf(std::int32_t encoding, std::int32_t bitsPerPixel) {
    for (const PixelTypeEntry& entry : kPixelTypes)
        if (entry.encoding == encoding && bitsPerPixel >= entry.minimumBits &&
            bitsPerPixel <= entry.maximumBits)
            return entry.pixelType;
    throw std::invalid_argument("Unsupported RawImage encoding/bits");
}

bool HasBitmapScanOrder(const RasterStrategy& strategy) {
    const bool orientation = strategy.orientation == ScanOrientation_Horizontal ||
                             strategy.orientation == ScanOrientation_Vertical;
    const bool type = strategy.scanType == ScanType_Raster || strategy.scanType == ScanType_Serpentine;
    return orientation && type;
}

// Each row starts from At(0, j), so any padding past a row's last pixel is never read.
std::uint32_t CountPresentPixels(const BitmapPixels& pixels) {
    std::uint32_t count = 0;
    for (std::int32_t j = 0; j < pixels.height; ++j) {
        const std::uint8_t* pixel = pixels.At(0, j);
        for (std::int32_t i = 0; i < pixels.width; ++i, pixel += pixels.pixelStride)
            count += pixel[kPresence] != 0 ? 1u : 0u;
    }
    return count;
}

std::array<std::uint16_t, 256> GrayLevelTicks(const BitmapGeometry& geometry, double resolution) {
    // Level 0 dwells the minimum and level 255 the maximum. With a minimum of 100, a maximum of
    // 355 and a resolution of 1, ToDwellTicks gets g + 100.
    const double levelTicks = (geometry.maxDwellTime - geometry.minDwellTime) / (resolution * 255.0);
    const double baseTicks = geometry.minDwellTime / resolution;
    std::array<std::uint16_t, 256> ticks{};
    for (int g = 0; g < 256; ++g)
        ticks[static_cast<std::size_t>(g)] = ToDwellTicks(g * levelTicks + baseTicks);
    return ticks;
}

// Counted per gray level first: the sum then takes 256 terms, whatever the image's size.
double BitmapPixelTime(const BitmapPixels& pixels, const BitmapGeometry& geometry) {
    // Every pixel is counted here, present or not; the result is in the same unit as the dwell
    // times.
    std::array<std::uint64_t, 256> counts{};
    for (std::int32_t j = 0; j < pixels.height; ++j) {
        const std::uint8_t* pixel = pixels.At(0, j);
        for (std::int32_t i = 0; i < pixels.width; ++i, pixel += pixels.pixelStride)
            ++counts[pixel[kGray]];
    }
    double total = 0.0;
    for (int g = 0; g < 256; ++g) {
        const double dwell =
            g * (geometry.maxDwellTime - geometry.minDwellTime) / 255.0 + geometry.minDwellTime;
        total += static_cast<double>(counts[static_cast<std::size_t>(g)]) * dwell;
    }
    return total;
}

// Points are written back to back from the start of the span, so it must hold at least
// CountPresentPixels(pixels) entries.
void WriteBitmapPoints(std::span<PatternPoint> points, const BitmapPixels& pixels,
                       const BitmapGeometry& geometry, const CPattern& pattern) {
    const std::vector<std::uint16_t> columns = ColumnDacX(pixels, geometry, pattern);
    const std::vector<std::uint16_t> rows = RowDacY(pixels, geometry, pattern);
    const std::array<std::uint16_t, 256> ticks = GrayLevelTicks(geometry, pattern.GetDwellTimeResolution());
    const RasterStrategy& strategy = geometry.strategy;
    const bool horizontal = strategy.orientation == ScanOrientation_Horizontal;
    const std::int32_t lineCount = horizontal ? pixels.height : pixels.width;
    const std::int32_t lineLength = horizontal ? pixels.width : pixels.height;
    // A vertical line moves down a column, so consecutive pixels along it are one row stride
    // apart.
    const std::ptrdiff_t pixelStep = horizontal ? pixels.pixelStride : pixels.rowStride;
    const std::vector<std::uint16_t>& along = horizontal ? columns : rows;
    const std::vector<std::uint16_t>& across = horizontal ? rows : columns;
    std::size_t written = 0;
    for (std::int32_t k = 0; k < lineCount; ++k) {
        const auto [line, reversed] = VisitOfLine(strategy, k, lineCount);
        // A reversed line starts at its last pixel and walks both the pixels and the along table
        // backwards.
        const std::int32_t start = reversed ? lineLength - 1 : 0;
        const ScanLine scan{horizontal ? pixels.At(start, line) : pixels.At(line, start),
                            reversed ? -pixelStep : pixelStep,
                            along.data() + start,
                            reversed ? -1 : 1,
                            across[static_cast<std::size_t>(line)],
                            lineLength};
        PatternPoint* out = points.data() + written;
        written += horizontal ? WriteLine<true>(out, scan, ticks) : WriteLine<false>(out, scan, ticks);
    }
}

BitmapScanEnds BitmapScanEndPixels(const BitmapPixels& pixels, const BitmapGeometry& geometry,
                                   const CPattern& pattern) {
    const bool horizontal = geometry.strategy.orientation == ScanOrientation_Horizontal;
    const std::int32_t lineCount = horizontal ? pixels.height : pixels.width;
    const std::int32_t lineLength = horizontal ? pixels.width : pixels.height;
    const auto end = [&](std::int32_t k, bool atLineEnd) {
        const LineVisit visit = VisitOfLine(geometry.strategy, k, lineCount);
        // The first call takes the start of the first visited line, the second the end of the
        // last. For a reversed last line the end is pixel 0. Presence is not consulted, so either
        // may be an absent pixel.
        const std::int32_t along = visit.reversed != atLineEnd ? lineLength - 1 : 0;
        return horizontal ? PixelDac(along, visit.line, pixels, geometry, pattern)
                          : PixelDac(visit.line, along, pixels, geometry, pattern);
    };
    return {end(0, false), end(lineCount - 1, true)};
}

RectangleInt BitmapDacBoundingBox(const BitmapPixels& pixels, const BitmapGeometry& geometry,
                                  const CPattern& pattern) {
    const TransformationMatrix& m = pattern.GetTransformationMatrix();
    const RectangleFloat& r = geometry.rectangle;
    // Starts inverted, so an image with no present pixel returns left greater than right.
    RectangleInt box{65535, 65535, 0, 0};
    for (std::int32_t j = 0; j < pixels.height; ++j) {
        const double y = PixelPosition(j, pixels.height, r.top, r.bottom);
        for (std::int32_t i = 0; i < pixels.width; ++i) {
            if (pixels.At(i, j)[kPresence] == 0)
                continue;
            const double x = PixelPosition(i, pixels.width, r.left, r.right);
            // Each present pixel's relative position is passed through the pattern's
            // transformation matrix before RelativeToDac.
            const DacPosition dac =
                pattern.RelativeToDac(m.m0 * x + m.m1 * y + m.m2, m.m3 * x + m.m4 * y + m.m5);
            box = {std::min(box.left, dac.x), std::min(box.top, dac.y), std::max(box.right, dac.x),
                   std::max(box.bottom, dac.y)};
        }
    }
    return box;
}

} // namespace Norvane::Lumis::Scanning
