/*
 * Exposes the SQT raster's properties as a COM object and renders them into a scan definition.
 * Accessors check their input and change values_ under the object mutex through Guarded, which
 * returns the HRESULT. Rendering computes one SQT line timing and writes one line template and one
 * frame-flyback template. It places the flyback once, then one line per image row. Clone and
 * CopyTo go through the target's own setters, so the copy passes the same checks.
 */
#include "rasters/sqt_raster.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "rasters/raster_output.h"
#include "rasters/raster_scan_plan.h"

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

CSqtRaster::CSqtRaster() : AcquisitionRasterImpl<ISqtRaster>(CLSID_SqtRaster) {}

HRESULT CSqtRaster::get_ImageSize(ISize2DInt** value) {
    return Guarded(IID_ISqtRaster, Mutex(), value, [&] { *value = CreateSize(values_.imageSize).Detach(); });
}

HRESULT CSqtRaster::put_ImageSize(ISize2DInt* value) {
    return Guarded(IID_ISqtRaster, Mutex(), [&] {
        const SizeInt size = ReadSize(value);
        // values_ is assigned only after the check, so a rejected size leaves the stored size
        // unchanged.
        if (size.width < 1 || size.height < 1)
            throw std::invalid_argument("Invalid ImageSize");
        values_.imageSize = size;
    });
}

HRESULT CSqtRaster::get_DwellTime(double* value) {
    return GetValue(&SqtRasterValues::dwellTime, value);
}

HRESULT CSqtRaster::put_DwellTime(double value) {
    return Guarded(IID_ISqtRaster, Mutex(), [&] {
        // The negated form rejects NaN, zero, negatives and infinity.
        if (!(value > 0.0 && std::isfinite(value)))
            throw std::invalid_argument("Invalid DwellTime");
        values_.dwellTime = value;
    });
}

HRESULT CSqtRaster::get_Sync(double* value) {
    return GetValue(&SqtRasterValues::sync, value);
}

HRESULT CSqtRaster::put_Sync(double value) {
    // The fraction setters accept any non-negative value, including values above 1.
    return PutFraction(&SqtRasterValues::sync, value, "Invalid Sync");
}

HRESULT CSqtRaster::get_PreScan(double* value) {
    return GetValue(&SqtRasterValues::preScan, value);
}

HRESULT CSqtRaster::put_PreScan(double value) {
    return PutFraction(&SqtRasterValues::preScan, value, "Invalid PreScan");
}

HRESULT CSqtRaster::get_Flyback(double* value) {
    return GetValue(&SqtRasterValues::flyback, value);
}

HRESULT CSqtRaster::put_Flyback(double value) {
    return PutFraction(&SqtRasterValues::flyback, value, "Invalid Flyback");
}

HRESULT CSqtRaster::Validate(IPatternValidationResult** result) {
    return Guarded(IID_ISqtRaster, Mutex(), result, [&] { *result = MakeValidResult().Detach(); });
}

HRESULT CSqtRaster::GetLoopTime(double* loopTime) {
    return Guarded(IID_ISqtRaster, Mutex(), loopTime, [&] { *loopTime = SqtLoopTime(values_); });
}

// The resolution comes from the device config and the dwell, while RenderRaster sets the
// collection's resolution to the dwell itself.
HRESULT CSqtRaster::GetDwellTimeResolution(double* resolution) {
    return Guarded(IID_ISqtRaster, Mutex(), resolution,
                   [&] { *resolution = ResolutionFor(GetScanDeviceConfig(), values_.dwellTime); });
}

HRESULT CSqtRaster::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_ISqtRaster, boundingBox, [] { return E_NOTIMPL; });
}

HRESULT CSqtRaster::Clone(IPattern** clone) {
    return ClonePattern<ISqtRaster>(Mutex(), CLSID_SqtRaster, clone,
                                    [&](ISqtRaster* copy) { CopySqtPropertiesTo(copy); });
}

HRESULT CSqtRaster::CopyTo(IPattern* target) {
    return CopyPatternTo<ISqtRaster>(Mutex(), target, "null pattern",
                                     [&](ISqtRaster* copy) { CopySqtPropertiesTo(copy); });
}

// One tick is one point: the collection's resolution is the dwell time itself.
CComPtr<IScanDefinition> CSqtRaster::RenderRaster(IPatternPointFilter* filter) {
    // The lock is held for the whole render, so values_ cannot change between computing the timing
    // and placing the rows.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    const SqtLineTiming timing = ComputeSqtTiming(values_);
    // The count is one placement per row plus the leading frame flyback, matching the Add calls
    // below.
    CheckPlacementCount(std::int64_t{values_.imageSize.height} + 1,
                        PlayedPoints(values_.imageSize.height, timing.PointsPerLine(), timing.flybackPoints));
    CComPtr<IPatternPointList> line = CreateRasterList(timing.PointsPerLine());
    CComPtr<IPatternPointList> frameFlyback = CreateRasterList(timing.flybackPoints);
    // Each template list is created with exactly the point count its writer expects, so the
    // writers fill the whole buffer.
    WriteSqtLine(PointBufferView(line).Points(), timing);
    WriteSqtFrameFlyback(PointBufferView(frameFlyback).Points());

    CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
    CheckResult(collection->put_DwellTimeResolution(values_.dwellTime));
    CheckResult(collection->put_FieldOfView(CreateRectangleInt({0, 0, 65535, 65535})));
    TemplatePlacer placer(collection, filter);
    // The frame flyback comes first at zero offset, then rows 0 to H-1, each with X offset 0 and a
    // Y offset from SqtRowOffset.
    placer.Add(frameFlyback, {}, 1);
    for (std::int64_t row = 0; row < values_.imageSize.height; ++row)
        placer.Add(line, {0, SqtRowOffset(values_, row)}, 1);

    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    CheckResult(get_ScanSynchronizationSource(&source));
    const SizeInt size = values_.imageSize;
    return CreateRasterScanDefinition(
        collection, source, 0, SaturatedUint32(std::floor(AcquisitionUpdateInterval() / values_.dwellTime)),
        size, 1, 0, 0, 0, 0, {0, 0, size.width, size.height});
}

HRESULT CSqtRaster::GetValue(double SqtRasterValues::*field, double* value) {
    return Guarded(IID_ISqtRaster, Mutex(), value, [&] { *value = values_.*field; });
}

HRESULT CSqtRaster::PutFraction(double SqtRasterValues::*field, double value, const char* message) {
    return Guarded(IID_ISqtRaster, Mutex(), [&] {
        // The negated comparison rejects NaN as well as negatives.
        if (!(value >= 0.0))
            throw std::invalid_argument(message);
        values_.*field = value;
    });
}

// The acquisition settings are copied first, then ImageSize before DwellTime and the three
// fractions; each target setter applies its own checks.
void CSqtRaster::CopySqtPropertiesTo(ISqtRaster* target) {
    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    CheckResult(get_ScanSynchronizationSource(&source));
    CheckResult(target->put_AcquisitionUpdateInterval(AcquisitionUpdateInterval()));
    CheckResult(target->put_EnableGatePulse(GatePulseEnabled() ? VARIANT_TRUE : VARIANT_FALSE));
    CheckResult(target->put_ScanSynchronizationSource(source));
    CheckResult(target->put_ImageSize(CreateSize(values_.imageSize)));
    CheckResult(target->put_DwellTime(values_.dwellTime));
    CheckResult(target->put_Sync(values_.sync));
    CheckResult(target->put_PreScan(values_.preScan));
    CheckResult(target->put_Flyback(values_.flyback));
}

} // namespace Norvane::Lumis::Scanning
