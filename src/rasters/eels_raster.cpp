/*
 * Implements the EELS acquisition raster. Setters store into values_ under the object's lock, and
 * the dwell-time resolution is derived from the scan device config and the dwell time at each use
 * rather than stored. RenderRaster plans the layout from values_ and that resolution and writes
 * one template line. It places that line once per selected row into a sub-pattern collection whose
 * field of view is the X and Y alignment ranges. It then wraps the collection in a raster scan
 * definition with the gate-pulse idle count and the acquisition update count. Clone and CopyTo
 * rebuild the copy through the target's setters.
 */
#include "rasters/eels_raster.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "core/rendering_conversions.h"
#include "rasters/raster_output.h"
#include "rasters/raster_scan_plan.h"

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Norvane::Lumis::Scanning {

namespace {

PatternAlignment ReadScanAlignments(IScanAlignments* value, const char* name) {
    // The message carries the property name, for example "ScanAlignmentsX object is null".
    if (value == nullptr)
        throw std::invalid_argument(std::string(name) + " object is null");
    CComPtr<IRangeInt> range;
    // The range is read first, then the slew rate; the first failing getter throws through
    // CheckResult, and nothing is returned.
    CheckResult(value->get_Range(&range));
    PatternAlignment alignment;
    alignment.range = ReadRange(range);
    CheckResult(value->get_SlewRate(&alignment.slewRate));
    return alignment;
}

RectangleInt ToRectangleInt(const EelsPixels& p) {
    // Each 64-bit edge goes through double and TruncToInt32 to fit the 32-bit rectangle.
    const auto toInt = [](std::int64_t v) { return TruncToInt32(static_cast<double>(v)); };
    return {toInt(p.left), toInt(p.top), toInt(p.right), toInt(p.bottom)};
}

} // namespace

CEelsRaster::CEelsRaster() : AcquisitionRasterImpl<IEelsRaster>(CLSID_EelsRaster) {}

HRESULT CEelsRaster::get_ScanAlignmentsX(IScanAlignments** value) {
    return GetAlignment(values_.alignmentX, value);
}

HRESULT CEelsRaster::put_ScanAlignmentsX(IScanAlignments* value) {
    return PutAlignment(values_.alignmentX, value, "ScanAlignmentsX");
}

HRESULT CEelsRaster::get_ScanAlignmentsY(IScanAlignments** value) {
    return GetAlignment(values_.alignmentY, value);
}

HRESULT CEelsRaster::put_ScanAlignmentsY(IScanAlignments* value) {
    return PutAlignment(values_.alignmentY, value, "ScanAlignmentsY");
}

HRESULT CEelsRaster::get_ImageSize(ISize2DInt** value) {
    return Guarded(IID_IEelsRaster, Mutex(), value, [&] { *value = CreateSize(values_.imageSize).Detach(); });
}

// Stored as given; Render refuses a size without pixels.
HRESULT CEelsRaster::put_ImageSize(ISize2DInt* value) {
    return Guarded(IID_IEelsRaster, Mutex(), [&] { values_.imageSize = ReadSize(value); });
}

HRESULT CEelsRaster::get_SelectedArea(IRectangleFloat** value) {
    return Guarded(IID_IEelsRaster, Mutex(), value,
                   [&] { *value = CreateRectangleFloat(values_.selectedArea).Detach(); });
}

// Stored as given; Render refuses an inverted area, and DAC positions outside the field are clamped.
HRESULT CEelsRaster::put_SelectedArea(IRectangleFloat* value) {
    return Guarded(IID_IEelsRaster, Mutex(), [&] { values_.selectedArea = ReadRectangleFloat(value); });
}

HRESULT CEelsRaster::get_DwellTime(double* value) {
    return Guarded(IID_IEelsRaster, Mutex(), value, [&] { *value = values_.dwellTime; });
}

HRESULT CEelsRaster::put_DwellTime(double value) {
    return Guarded(IID_IEelsRaster, Mutex(), [&] {
        // Written as a negated test so that NaN is refused together with zero, negatives and
        // infinity.
        if (!(value > 0.0 && std::isfinite(value)))
            throw std::invalid_argument("invalid dwelltime");
        values_.dwellTime = value;
    });
}

HRESULT CEelsRaster::get_GatePulseIdleTime(double* value) {
    return Guarded(IID_IEelsRaster, Mutex(), value, [&] { *value = values_.gatePulseIdleTime; });
}

HRESULT CEelsRaster::put_GatePulseIdleTime(double value) {
    return Guarded(IID_IEelsRaster, Mutex(), [&] {
        // The negated test refuses NaN and negatives; zero and infinity are accepted and stored.
        if (!(value >= 0.0))
            return E_INVALIDARG;
        values_.gatePulseIdleTime = value;
        return S_OK;
    });
}

HRESULT CEelsRaster::get_AcqEnableWhileWaiting(VARIANT_BOOL* value) {
    return Guarded(IID_IEelsRaster, Mutex(), value,
                   [&] { *value = values_.acqEnableWhileWaiting ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT CEelsRaster::put_AcqEnableWhileWaiting(VARIANT_BOOL value) {
    // Any nonzero VARIANT_BOOL counts as true.
    return Guarded(IID_IEelsRaster, Mutex(), [&] { values_.acqEnableWhileWaiting = value != VARIANT_FALSE; });
}

HRESULT CEelsRaster::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IEelsRaster, Mutex(), result, [&] { *result = MakeValidResult().Detach(); });
}

HRESULT CEelsRaster::GetLoopTime(double* loopTime) {
    return Guarded(IID_IEelsRaster, Mutex(), loopTime,
                   [&] { *loopTime = EelsLoopTime(values_, Resolution()); });
}

HRESULT CEelsRaster::GetDwellTimeResolution(double* resolution) {
    return Guarded(IID_IEelsRaster, Mutex(), resolution, [&] { *resolution = Resolution(); });
}

HRESULT CEelsRaster::GetDacBoundingBox(IRectangleInt** boundingBox) {
    // No lock is taken, and the result is E_NOTIMPL on every call.
    return Guarded(IID_IEelsRaster, boundingBox, [] { return E_NOTIMPL; });
}

HRESULT CEelsRaster::Clone(IPattern** clone) {
    return ClonePattern<IEelsRaster>(Mutex(), CLSID_EelsRaster, clone,
                                     [&](IEelsRaster* copy) { CopyEelsPropertiesTo(copy); });
}

HRESULT CEelsRaster::CopyTo(IPattern* target) {
    return CopyPatternTo<IEelsRaster>(Mutex(), target, "pIPattern object is null",
                                      [&](IEelsRaster* copy) { CopyEelsPropertiesTo(copy); });
}

CComPtr<IScanDefinition> CEelsRaster::RenderRaster(IPatternPointFilter* filter) {
    boost::unique_lock<ObjectMutex> lock(Mutex());
    // The resolution is read once, so the layout, the collection and the gate-pulse count all use
    // the same value.
    const double resolution = Resolution();
    const EelsLayout layout = PlanEelsRaster(values_, resolution);
    // The number of placements (one per row) and the points they play are checked before any list
    // is built.
    CheckPlacementCount(layout.Rows(), PlayedPoints(layout.Rows(), layout.TemplatePoints(), 0));
    CComPtr<IPatternPointList> line = CreateRasterList(layout.TemplatePoints());
    WriteEelsLine(PointBufferView(line).Points(), values_, layout);

    CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
    CheckResult(collection->put_DwellTimeResolution(resolution));
    const RangeInt x = values_.alignmentX.range;
    const RangeInt y = values_.alignmentY.range;
    // The field of view spans the X and Y alignment ranges, not the selected area.
    CheckResult(
        collection->put_FieldOfView(CreateRectangleInt({x.minimum, y.minimum, x.maximum, y.maximum})));
    TemplatePlacer placer(collection, filter);
    // Rows run from pixels.top up to, but not including, pixels.bottom. With top 2 and bottom 5,
    // the line is placed three times, each shifted only in Y by EelsRowOffset.
    for (std::int64_t row = layout.pixels.top; row < layout.pixels.bottom; ++row)
        placer.Add(line, {0, EelsRowOffset(values_, row)}, 1);

    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    CheckResult(get_ScanSynchronizationSource(&source));
    // The update count is floor(interval / dwell), saturated to 32 bits. An interval 2.5 times the
    // dwell time gives 2.
    return CreateRasterScanDefinition(
        collection, source, GatePulseIdleCount(GatePulseEnabled(), values_.gatePulseIdleTime, resolution),
        SaturatedUint32(std::floor(AcquisitionUpdateInterval() / values_.dwellTime)), values_.imageSize, 1, 0,
        0, 0, 0, ToRectangleInt(layout.pixels));
}

HRESULT CEelsRaster::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<
        EelsRasterFactoryValues>(Mutex(), values, [&](const EelsRasterFactoryValues& record) {
        const RectangleFloat& area = record.selectedArea;
        // Both bounds require at least one pixel. All three tests run before any value is stored,
        // so a refused record changes nothing.
        if (!(record.imageSize.width >= 1 && record.imageSize.height > 0))
            throw std::invalid_argument("invalid ImageSize");
        if (!(IsRelativeCoordinate({area.left, area.top}) && IsRelativeCoordinate({area.right, area.bottom})))
            throw std::invalid_argument("coordinates must be in 0..1 range");
        if (!(record.dwellTime > 0.0 && std::isfinite(record.dwellTime)))
            throw std::invalid_argument("invalid dwelltime");
        // Only the size, the area and the dwell time come from the record; the alignments, the
        // gate-pulse idle time and the acquire mode keep their current values.
        values_.imageSize = record.imageSize;
        values_.selectedArea = area;
        values_.dwellTime = record.dwellTime;
    });
}

HRESULT CEelsRaster::GetAlignment(const PatternAlignment& alignment, IScanAlignments** value) {
    return Guarded(IID_IEelsRaster, Mutex(), value,
                   [&] { *value = MakePatternAlignments(alignment).Detach(); });
}

HRESULT CEelsRaster::PutAlignment(PatternAlignment& alignment, IScanAlignments* value, const char* name) {
    // ReadScanAlignments throws before the assignment, so a null or unreadable value leaves the
    // alignment unchanged.
    return Guarded(IID_IEelsRaster, Mutex(), [&] { alignment = ReadScanAlignments(value, name); });
}

double CEelsRaster::Resolution() const {
    // Derived on each call from the device config and the current dwell time, so a new DwellTime
    // takes effect at once.
    return ResolutionFor(GetScanDeviceConfig(), values_.dwellTime);
}

// Through the target's setters; the alignments and the acquire mode are copied too, so a clone renders
// what the original does.
void CEelsRaster::CopyEelsPropertiesTo(IEelsRaster* target) {
    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    // The first setter that fails ends the copy through CheckResult, leaving the later properties
    // of the target uncopied.
    CheckResult(get_ScanSynchronizationSource(&source));
    CheckResult(target->put_AcquisitionUpdateInterval(AcquisitionUpdateInterval()));
    CheckResult(target->put_EnableGatePulse(GatePulseEnabled() ? VARIANT_TRUE : VARIANT_FALSE));
    CheckResult(target->put_ScanSynchronizationSource(source));
    CheckResult(target->put_ImageSize(CreateSize(values_.imageSize)));
    CheckResult(target->put_SelectedArea(CreateRectangleFloat(values_.selectedArea)));
    CheckResult(target->put_DwellTime(values_.dwellTime));
    CheckResult(target->put_GatePulseIdleTime(values_.gatePulseIdleTime));
    CheckResult(target->put_ScanAlignmentsX(MakePatternAlignments(values_.alignmentX)));
    CheckResult(target->put_ScanAlignmentsY(MakePatternAlignments(values_.alignmentY)));
    CheckResult(
        target->put_AcqEnableWhileWaiting(values_.acqEnableWhileWaiting ? VARIANT_TRUE : VARIANT_FALSE));
}

} // namespace Norvane::Lumis::Scanning
