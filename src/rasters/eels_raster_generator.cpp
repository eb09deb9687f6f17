/*
 * Turns the EELS raster settings into a pixel layout, one line template and a Y offset for each
 * row. PlanEelsRaster checks the values and builds the layout from SelectedEelsPixels and the
 * dwell in ticks. TemplatePoints gives the span size that WriteEelsLine fills. EelsRowOffset gives
 * where each row's placement of that template goes. EelsLoopTime runs the same plan, so it throws
 * exactly where rendering would.
 */
#include "rasters/eels_raster_generator.h"

#include "core/pattern_base.h"
#include "rasters/raster_scan_generator.h"
#include "rasters/raster_scan_plan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// NaN maps to 0. Other values are clamped to plus or minus kRasterCountCeiling before truncation,
// so infinities and huge products still fit in int64.
std::int64_t ToPixel(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(value, -kRasterCountCeiling, kRasterCountCeiling));
}

// Rounds half up in float by adding 0.5 and flooring, so 10.5 gives 11 and -0.5 gives 0, then
// clamps to the DAC range.
std::uint16_t RoundToField(float value) {
    return ClampToDac(static_cast<double>(std::floor(value + 0.5F)));
}

} // namespace

// One sync lead-in point, plus one point per pixel, or two per pixel when split. With left 3,
// right 7 and splitting on, that is 2 * 4 + 1 = 9.
std::int64_t EelsLayout::TemplatePoints() const {
    const std::int64_t pixelCount = pixels.right - pixels.left;
    return splitPixels ? 2 * pixelCount + 1 : pixelCount + 1;
}

EelsPixels SelectedEelsPixels(const EelsRasterValues& values) {
    const auto w = static_cast<double>(values.imageSize.width);
    const auto h = static_cast<double>(values.imageSize.height);
    const RectangleFloat& a = values.selectedArea;
    // Low ends floor and high ends ceil, so partial pixels are included. With width 64, left 0.1
    // gives floor(6.4) = 6 and right 0.5 gives 32.
    return {ToPixel(std::floor(w * a.left)), ToPixel(std::floor(h * a.top)), ToPixel(std::ceil(w * a.right)),
            ToPixel(std::ceil(h * a.bottom))};
}

EelsLayout PlanEelsRaster(const EelsRasterValues& values, double resolution) {
    if (values.imageSize.width < 1 || values.imageSize.height < 1)
        throw std::invalid_argument("invalid ImageSize");
    EelsLayout layout;
    layout.pixels = SelectedEelsPixels(values);
    // Equal ends pass this check and give zero pixels or zero rows.
    if (layout.pixels.right < layout.pixels.left || layout.pixels.bottom < layout.pixels.top)
        throw std::invalid_argument("invalid SelectedArea");
    // Rounds half up. A NaN result fails the test below because every comparison with NaN is
    // false. A dwell of 0.4 ticks gives floor(0.9) = 0 and throws.
    const double ticks = std::floor(values.dwellTime / resolution + 0.5);
    if (!(ticks >= 1.0))
        throw std::invalid_argument("invalid dwelltime");
    // Capped at 65535 because WriteEelsLine narrows the dwell to a 16-bit field.
    layout.dwellTicks = ticks < 65535.0 ? static_cast<std::int64_t>(ticks) : 65535;
    // Splitting needs at least 2 ticks, so the acquire part of D - 1 ticks is never zero.
    layout.splitPixels = layout.dwellTicks >= 2 && !values.acqEnableWhileWaiting;
    return layout;
}

double EelsLoopTime(const EelsRasterValues& values, double resolution) {
    const EelsLayout layout = PlanEelsRaster(values, resolution);
    // Counts one column more than the pixels between left and right.
    const auto columns = static_cast<double>(layout.pixels.right - layout.pixels.left + 1);
    return columns * static_cast<double>(layout.Rows()) * values.dwellTime;
}

void WriteEelsLine(std::span<PatternPoint> points, const EelsRasterValues& values, const EelsLayout& layout) {
    const RangeInt range = values.alignmentX.range;
    const float step = static_cast<float>(range.maximum - static_cast<double>(range.minimum)) /
                       static_cast<float>(values.imageSize.width);
    // Starts at the centre of the pixel before left. Each loop pass adds a step first, so the
    // point for pixel i sits at the centre of pixel i.
    float x = static_cast<float>(range.minimum) + (static_cast<float>(layout.pixels.left - 1) + 0.5F) * step;
    const auto dwell = static_cast<std::uint16_t>(layout.dwellTicks);
    std::size_t at = 0;
    // Once the span is full, further points are dropped silently, so a short span truncates the
    // template.
    const auto put = [&](std::uint16_t ticks, std::uint8_t flags) {
        if (at < points.size())
            StorePoint(&points[at++], PatternPoint{RoundToField(x), 0, ticks, flags, 0});
    };
    put(dwell, kRasterSync);
    for (std::int64_t i = layout.pixels.left; i < layout.pixels.right; ++i) {
        x += step;
        if (layout.splitPixels) {
            // The acquire part and the one-tick sync point share the same x.
            put(static_cast<std::uint16_t>(dwell - 1), kRasterAcquire);
            put(1, kRasterSync);
        } else {
            put(dwell, kRasterSync | kRasterAcquire);
        }
    }
}

std::uint16_t EelsRowOffset(const EelsRasterValues& values, std::int64_t row) {
    const RangeInt range = values.alignmentY.range;
    const double step = (range.maximum - static_cast<double>(range.minimum)) / values.imageSize.height;
    // With minimum 0, maximum 1000, height 10 and row 2: 0 + 2.5 * 100 = 250, then plus 0.5 and
    // floor gives 250.
    return ClampToDac(std::floor(range.minimum + (static_cast<double>(row) + 0.5) * step + 0.5));
}

} // namespace Norvane::Lumis::Scanning
