/*
 * Converts the three scan-strategy interfaces to their plain records and back. Each reader checks
 * for null and then calls the getters one at a time through ReadValue into a default-constructed
 * record. Each maker creates the library's own strategy object from a record. Raster and
 * rectangular share orientation, line and frame direction and scan type; rectangular adds pitches,
 * fill style and multi-pass, while circular has its own pitches and no line settings.
 */
#include "core/scan_strategy_conversions.h"

#include "base/property_read.h"
#include "core/scan_strategy_circular.h"
#include "core/scan_strategy_raster.h"
#include "core/scan_strategy_rectangular.h"

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// One message serves all three strategy kinds, so the error does not say which kind was null.
void RequireStrategy(const void* value) {
    if (value == nullptr)
        throw std::invalid_argument("ScanStrategy object is null");
}

} // namespace

RasterStrategy ReadScanStrategyRaster(IScanStrategyRaster* value) {
    RequireStrategy(value);
    using I = IScanStrategyRaster;
    // Fields are read in this order, and a getter that fails ends the read before the remaining
    // ones are called.
    RasterStrategy result;
    result.orientation = ReadValue(value, &I::get_LineScanOrientation);
    result.lineDirection = ReadValue(value, &I::get_LineScanDirection);
    result.frameDirection = ReadValue(value, &I::get_FrameScanDirection);
    result.scanType = ReadValue(value, &I::get_ScanType);
    return result;
}

CComPtr<IScanStrategyRaster> MakeScanStrategyRaster(const RasterStrategy& value) {
    return CComObjectEx<CScanStrategyRaster>::CreateInstance<IScanStrategyRaster>(value);
}

RectangularStrategy ReadScanStrategyRectangular(IScanStrategyRectangular* value) {
    RequireStrategy(value);
    using I = IScanStrategyRectangular;
    // The first four reads match the raster reader; the pitches, fill style and multi-pass follow.
    RectangularStrategy result;
    result.orientation = ReadValue(value, &I::get_LineScanOrientation);
    result.lineDirection = ReadValue(value, &I::get_LineScanDirection);
    result.frameDirection = ReadValue(value, &I::get_FrameScanDirection);
    result.scanType = ReadValue(value, &I::get_ScanType);
    result.pitchX = ReadValue(value, &I::get_PitchX);
    result.pitchY = ReadValue(value, &I::get_PitchY);
    result.fillStyle = ReadValue(value, &I::get_FillStyle);
    result.multiPass = ReadValue(value, &I::get_MultiPass);
    return result;
}

CComPtr<IScanStrategyRectangular> MakeScanStrategyRectangular(const RectangularStrategy& value) {
    return CComObjectEx<CScanStrategyRectangular>::CreateInstance<IScanStrategyRectangular>(value);
}

CircularStrategy ReadScanStrategyCircular(IScanStrategyCircular* value) {
    RequireStrategy(value);
    using I = IScanStrategyCircular;
    // Circular starts with its two pitches and has no orientation or directions to read.
    CircularStrategy result;
    result.pitchT = ReadValue(value, &I::get_PitchT);
    result.pitchR = ReadValue(value, &I::get_PitchR);
    result.fillStyle = ReadValue(value, &I::get_FillStyle);
    result.scanType = ReadValue(value, &I::get_ScanType);
    result.multiPass = ReadValue(value, &I::get_MultiPass);
    return result;
}

// Like the other makers, this builds the library's own object from the record through CComObjectEx
// and returns it as the interface.
CComPtr<IScanStrategyCircular> MakeScanStrategyCircular(const CircularStrategy& value) {
    return CComObjectEx<CScanStrategyCircular>::CreateInstance<IScanStrategyCircular>(value);
}

} // namespace Norvane::Lumis::Scanning
