/*
 * Implements the raster scan definition. The shared values go to IScanDefinitionImpl, and the
 * raster-only values are copied once into the const record raster_. The five integer getters all
 * go through Load with a member pointer naming their field. The image size and the selected area
 * are built as new value objects on each call. Every getter runs inside Guarded under the raster
 * interface's IID.
 */
#include "core/raster_scan_definition.h"

#include "base/rectangle_int_impl.h"
#include "base/size_int.h"

namespace Norvane::Lumis::Scanning {

// raster is copied into raster_, so later changes to the caller's record do not reach this
// definition.
CRasterScanDefinition::CRasterScanDefinition(ISubPatternCollection* subPatterns,
                                             ScanSynchronizationSource scanSynchronizationSource,
                                             std::uint32_t gatePulseIdleTicks,
                                             std::uint32_t acquisitionUpdatePoints,
                                             const RasterScanValues& raster)
    : IScanDefinitionImpl(subPatterns, scanSynchronizationSource, gatePulseIdleTicks,
                          acquisitionUpdatePoints),
      raster_(raster) {}

HRESULT CRasterScanDefinition::get_ImageSize(ISizeInt** value) {
    return Guarded(IID_IRasterScanDefinition, value, [&] {
        *value = nullptr;
        *value = Common::CreateSizeInt(raster_.imageSize).Detach();
    });
}

HRESULT CRasterScanDefinition::get_LineInterlace(std::int32_t* value) {
    // The member pointer picks the field, so each integer getter is a single call; a further
    // integer property needs only its member and a getter like this one.
    return Load(&RasterScanValues::lineInterlace, value);
}

HRESULT CRasterScanDefinition::get_ScanType(std::int32_t* value) {
    return Load(&RasterScanValues::scanType, value);
}

HRESULT CRasterScanDefinition::get_LineScanOrientation(std::int32_t* value) {
    return Load(&RasterScanValues::lineScanOrientation, value);
}

HRESULT CRasterScanDefinition::get_LineScanDirection(std::int32_t* value) {
    return Load(&RasterScanValues::lineScanDirection, value);
}

HRESULT CRasterScanDefinition::get_FrameScanDirection(std::int32_t* value) {
    return Load(&RasterScanValues::frameScanDirection, value);
}

HRESULT CRasterScanDefinition::get_SelectedArea(IRectangleInt** value) {
    return Guarded(IID_IRasterScanDefinition, value, [&] {
        *value = nullptr;
        *value = Common::CreateRectangleIntImpl(raster_.selectedArea).Detach();
    });
}

// field points to an int32 member of RasterScanValues, and raster_.*field reads that member of
// this object's own copy. The method is const because raster_ never changes after construction.
HRESULT CRasterScanDefinition::Load(std::int32_t RasterScanValues::*field, std::int32_t* out) const {
    return Guarded(IID_IRasterScanDefinition, out, [&] { *out = raster_.*field; });
}

} // namespace Norvane::Lumis::Scanning
