// How the pattern factory hands a pattern it created its main values: one plain record per factory
// method, given through an internal interface that the pattern classes answer besides their public ones.
// The pattern stores the record's values as given, without the tests its property setters apply; only
// what a class's own construction tests (the spot, the EELS raster, the bitmap file pattern) is refused,
// with the construction's message. Values that cannot be rendered surface in Validate or Render.
#pragma once

#include "base/geometry_values.h"
#include "base/method_guard.h"
#include "core/scan_strategy_values.h"
#include "platform/unknown.h"

#include <beamweaver/dwellmap.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Norvane::Lumis::Scanning {

// RasterScan: ImageSize and DwellTime.
struct RasterFactoryValues {
    SizeInt imageSize;
    double dwellTime = 0.0;
};

// PatternRectangle: the rectangle, both pitches (the strategy's other values 0) and one dwell time for
// both ends of the ramp.
struct RectangleFactoryValues {
    RectangleFloat rectangle;
    double pitchX = 0.0;
    double pitchY = 0.0;
    double dwellTime = 0.0;
};

// PatternLine: both end points, the pitch and one dwell time for both ends.
struct LineFactoryValues {
    coordinate<double> begin;
    coordinate<double> end;
    double pitch = 0.0;
    double dwellTime = 0.0;
};

// PatternSpot: position and dwell time; the spot's construction tests both.
struct SpotFactoryValues {
    coordinate<double> position;
    double dwellTime = 0.0;
};

// PatternCircle: centre, radii, one dwell time for both radii and the circular strategy in force (the
// plain circle keeps the default fill, ring order and multi-pass; the circular-scan form is a frame).
struct CircleFactoryValues {
    coordinate<double> center;
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    double dwellTime = 0.0;
    CircularStrategy strategy;
};

// The circular-scan form of the circle: one frame ring on radius around center, every point with
// dwellTime, PitchR = radius and PitchT = radius × 2π / numberOfPoints, taken as computed (a count of 0
// gives an infinite pitch, a negative count a negative one).
CircleFactoryValues CircularScanValues(coordinate<double> center, double radius, std::int32_t numberOfPoints,
                                       double dwellTime);

// PatternBitmapFile: the file to load (none for a null name) and the two dwell times.
struct BitmapFileFactoryValues {
    std::optional<std::u16string> fileName;
    double minDwellTime = 0.0;
    double maxDwellTime = 0.0;
};

// PatternPolygon: three vertices in order, both pitches and one dwell time for both ends.
struct PolygonFactoryValues {
    std::array<coordinate<double>, 3> vertices{};
    double pitchX = 0.0;
    double pitchY = 0.0;
    double dwellTime = 0.0;
};

// What both cross sections take: the rectangle, both pitches, the dwell time and the scan order.
struct CrossSectionFactoryValues {
    RectangleFloat rectangle;
    double pitchX = 0.0;
    double pitchY = 0.0;
    double dwellTime = 0.0;
    ScanOrientation lineScanOrientation = ScanOrientation_Horizontal;
    ScanDirection frameScanDirection = ScanDirection_Forward;
};

// PatternRegularCrossSection.
struct RegularCrossSectionFactoryValues : CrossSectionFactoryValues {};

// PatternMultiPassCrossSection: the shared values and the passes.
struct MultiPassCrossSectionFactoryValues : CrossSectionFactoryValues {
    std::int32_t passCount = 0;
    double scanRatio = 0.0;
};

// EelsRaster: image size, selected area and dwell time; the raster's construction tests all three.
struct EelsRasterFactoryValues {
    SizeInt imageSize;
    RectangleFloat selectedArea;
    double dwellTime = 0.0;
};

using FactoryValues = std::variant<RasterFactoryValues, RectangleFactoryValues, LineFactoryValues,
                                   SpotFactoryValues, CircleFactoryValues, BitmapFileFactoryValues,
                                   PolygonFactoryValues, RegularCrossSectionFactoryValues,
                                   MultiPassCrossSectionFactoryValues, EelsRasterFactoryValues>;

// Answered by every class the factory fills; not part of the public type library.
struct IFactoryConstructed : IUnknown {
    static constexpr IID iid = MakeGuid("5E0B7C1A-93D4-4F2E-B8A6-2C71D9E04F35");

    // Stores the record's values. A null record, or one of a kind the class does not take, is
    // E_INVALIDARG; a value the class's construction tests fails with its message and leaves the object
    // as it was.
    virtual HRESULT StoreFactoryValues(const FactoryValues* values) = 0;

  protected:
    ~IFactoryConstructed() = default;
};

// The one shape of StoreFactoryValues: under the object's lock, the record of kind Values handed to store,
// any other kind refused.
template <class Values, class Store>
HRESULT StoreFactoryRecord(ObjectMutex& mutex, const FactoryValues* values, Store&& store) {
    return Guarded(IFactoryConstructed::iid, mutex, [&] {
        const Values* record = values == nullptr ? nullptr : std::get_if<Values>(values);
        if (record == nullptr)
            return E_INVALIDARG;
        store(*record);
        return S_OK;
    });
}

} // namespace Norvane::Lumis::Scanning
