/*
 * Implements the wobble pattern's COM methods on top of two atomic plain values and two axis
 * objects created in the constructor. Every method runs its body inside Guarded with the wobble's
 * interface ID, so the setters' invalid_argument exceptions come back as HRESULTs. Rendering takes
 * one snapshot of all values through Values() and hands it to WriteWobblePoints, which fills a
 * point list sized to Count. Clone and CopyTo share CopyWobblePropertiesTo, which writes through
 * the target's own setters and axis objects.
 */
#include "sampled/wobble_pattern.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "rasters/raster_scan_plan.h"
#include "sampled/wobble_axis.h"

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

CPatternWobble::CPatternWobble()
    : IPatternImpl<IPatternWobble>(CLSID_PatternWobble), x_(CreateWobbleAxis()), y_(CreateWobbleAxis()) {}

HRESULT CPatternWobble::get_DwellTime(double* value) {
    return Guarded(IID_IPatternWobble, value, [&] { *value = dwellTime_.load(); });
}

HRESULT CPatternWobble::put_DwellTime(double value) {
    return Guarded(IID_IPatternWobble, [&] {
        // Written as a negated test so that NaN, for which every comparison is false, is rejected
        // too; isfinite rejects infinity.
        if (!(value > 0.0 && std::isfinite(value)))
            throw std::invalid_argument("Invalid DwellTime");
        dwellTime_.store(value);
    });
}

HRESULT CPatternWobble::get_Count(std::int32_t* value) {
    return Guarded(IID_IPatternWobble, value, [&] { *value = count_.load(); });
}

HRESULT CPatternWobble::put_Count(std::int32_t value) {
    return Guarded(IID_IPatternWobble, [&] {
        if (value < 1)
            throw std::invalid_argument("Invalid Count");
        count_.store(value);
    });
}

HRESULT CPatternWobble::get_X(IWobbleAxis** value) {
    // CComPtr::CopyTo adds a reference to the same object, so changes made through the returned
    // axis change this pattern.
    return Guarded(IID_IPatternWobble, value, [&] { return x_.CopyTo(value); });
}

HRESULT CPatternWobble::get_Y(IWobbleAxis** value) {
    return Guarded(IID_IPatternWobble, value, [&] { return y_.CopyTo(value); });
}

HRESULT CPatternWobble::Render(IScanDefinition** scanDefinition) {
    return Guarded(IID_IPatternWobble, scanDefinition, [&] { *scanDefinition = RenderPattern().Detach(); });
}

HRESULT CPatternWobble::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternWobble, result, [&] { *result = MakeValidResult().Detach(); });
}

HRESULT CPatternWobble::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternWobble, loopTime,
                   [&] { *loopTime = static_cast<double>(count_.load()) * dwellTime_.load(); });
}

HRESULT CPatternWobble::GetMinDwellTime(double* dwellTime) {
    // Every point dwells exactly one DwellTime, so the minimum and maximum dwell are both
    // DwellTime.
    return Guarded(IID_IPatternWobble, dwellTime, [&] { *dwellTime = dwellTime_.load(); });
}

HRESULT CPatternWobble::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternWobble, dwellTime, [&] { *dwellTime = dwellTime_.load(); });
}

HRESULT CPatternWobble::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternWobble, boundingBox, [] { return E_NOTIMPL; });
}

HRESULT CPatternWobble::GetDwellTimeResolution(double* resolution) {
    return Guarded(IID_IPatternWobble, resolution,
                   [&] { *resolution = ResolutionFor(GetScanDeviceConfig(), dwellTime_.load()); });
}

HRESULT CPatternWobble::Clone(IPattern** clone) {
    return ClonePattern<IPatternWobble>(CLSID_PatternWobble, clone,
                                        [&](IPatternWobble* copy) { CopyWobblePropertiesTo(copy); });
}

HRESULT CPatternWobble::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternWobble>(target, "null pattern",
                                         [&](IPatternWobble* copy) { CopyWobblePropertiesTo(copy); });
}

// One tick is one sample: the collection counts in DwellTime over the whole field.
CComPtr<IScanDefinition> CPatternWobble::RenderPattern() {
    // One snapshot, so the list size, resolution and points all come from the same values.
    const WobbleValues values = Values();
    CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
    // The resolution equals DwellTime, so each point's single tick lasts one DwellTime.
    CheckResult(collection->put_DwellTimeResolution(values.dwellTime));
    // The field is the whole 16-bit DAC range, matching the 0..65535 values WriteWobblePoints
    // produces.
    CheckResult(collection->put_FieldOfView(CreateRectangleInt({0, 0, 65535, 65535})));
    CComPtr<IPatternPointList> list = CreatePointList(static_cast<std::uint32_t>(values.count));
    WriteWobblePoints(PointBufferView(list).Points(), values);
    CheckResult(collection->Add(list, 0, 0, 0, 1));
    return CreatePatternScanDefinition(collection, SynchronizationSource(), 0,
                                       PointsPerInterval(AcquisitionUpdateInterval(), values.dwellTime),
                                       false, false);
}

WobbleValues CPatternWobble::Values() const {
    // The axis values are read from the axis objects at call time, not cached in the pattern.
    return {dwellTime_.load(), count_.load(), ReadWobbleAxis(x_), ReadWobbleAxis(y_)};
}

void CPatternWobble::CopyWobblePropertiesTo(IPatternWobble* target) {
    // The shared acquisition properties go first; DwellTime and Count then go through the target's
    // setters, so its own validation applies.
    CopyAcquisitionPropertiesTo(target);
    CheckResult(target->put_DwellTime(dwellTime_.load()));
    CheckResult(target->put_Count(count_.load()));
    CComPtr<IWobbleAxis> targetX;
    CComPtr<IWobbleAxis> targetY;
    // The target keeps its own axis objects; only their values are overwritten.
    CheckResult(target->get_X(&targetX));
    CheckResult(target->get_Y(&targetY));
    WriteWobbleAxis(targetX, ReadWobbleAxis(x_));
    WriteWobbleAxis(targetY, ReadWobbleAxis(y_));
}

} // namespace Norvane::Lumis::Scanning
