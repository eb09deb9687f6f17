/*
 * The raster scan pattern object. Its getters and setters check and store RasterScanValues under
 * the object lock, and it also answers timing queries, clones itself and renders. RenderRaster
 * builds axis plans and line timing from the values and the clock, and checks the counts before
 * allocating. It then writes one or two line templates and two frame flybacks, and places them
 * through TemplatePlacer into a new collection that goes into the scan definition. put_DwellTime
 * and StoreFactoryValues recompute resolution_ together with dwellTime, and Clock derives from
 * both.
 */
#include "rasters/raster_scan.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"
#include "rasters/raster_output.h"
#include "rasters/raster_scan_generator.h"

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// The area must be non-empty and inside 0..1 on both axes. NaN fails every comparison, so it is
// refused.
bool IsSelectedArea(const RelativeAreaFloat& a) {
    return a.left >= 0.0F && a.top >= 0.0F && a.left < a.right && a.top < a.bottom && a.right <= 1.0F &&
           a.bottom <= 1.0F;
}

// An empty list gives a default point. Otherwise only the last point is read, through a one-point
// view.
FloatPoint LastPointOf(IPatternPointList* list) {
    const std::uint32_t count = PointCount(list);
    if (count == 0)
        return {};
    const PatternPoint last = PointBufferView(list, count - 1, count).Points().front();
    return {static_cast<float>(last.x), static_cast<float>(last.y)};
}

// The plan starts from the last point of the given template, and the list is sized by the plan's
// count.
CComPtr<IPatternPointList> MakeFrameFlyback(IPatternPointList* lineTemplate, const AxisPlan& frame,
                                            const RasterClock& clock, std::int32_t maximumDwellTimeFactor,
                                            bool frameSync) {
    const FrameFlyback flyback =
        PlanFrameFlyback(LastPointOf(lineTemplate), frame, clock, maximumDwellTimeFactor);
    CComPtr<IPatternPointList> list = CreateRasterList(flyback.count);
    WriteFrameFlyback(PointBufferView(list).Points(), flyback, frameSync);
    return list;
}

// The raster's line templates: the same list twice for a raster, forward and backward for a serpentine.
struct LineTemplates {
    CComPtr<IPatternPointList> first;
    CComPtr<IPatternPointList> second;
};

// A raster writes one template of scan, flyback and sync runs and uses it for both slots. A
// serpentine writes two lists of scan points only, one forward and one backward, with no flyback
// inside the line.
LineTemplates MakeLineTemplates(const RasterScanValues& values, const LineTiming& line, std::uint16_t dwell) {
    const bool lineSync = values.synchronization == ScanSynchronization_Line;
    LineTemplates templates;
    if (values.strategy.scanType == ScanType_Raster) {
        templates.first = CreateRasterList(line.pointsPerLine);
        WriteRasterLine(PointBufferView(templates.first).Points(), line, dwell, lineSync);
        templates.second = templates.first;
        return templates;
    }
    templates.first = CreateRasterList(line.scanPoints);
    templates.second = CreateRasterList(line.scanPoints);
    WriteSerpentineLine(PointBufferView(templates.first).Points(), line, dwell, lineSync, true);
    WriteSerpentineLine(PointBufferView(templates.second).Points(), line, dwell, lineSync, false);
    return templates;
}

// Left and top come from the range minima, right and bottom from the maxima.
RectangleInt FieldOfView(const RasterRenderingSettings& rendering) {
    return {rendering.alignmentX.range.minimum, rendering.alignmentY.range.minimum,
            rendering.alignmentX.range.maximum, rendering.alignmentY.range.maximum};
}

} // namespace

// resolution_ is computed from values_.dwellTime, which works because values_ is declared before
// resolution_ and so is initialised first.
CRasterScan::CRasterScan()
    : AcquisitionRasterImpl<IRasterScan>(CLSID_RasterScan),
      resolution_(ResolutionFor(GetScanDeviceConfig(), values_.dwellTime)) {}

HRESULT CRasterScan::get_RenderingProperties(IRasterRenderingProperties** value) {
    // Detach hands the new object's reference to the caller.
    return Guarded(IID_IRasterScan, Mutex(), value,
                   [&] { *value = MakeRasterRenderingProperties(values_.rendering).Detach(); });
}

HRESULT CRasterScan::put_RenderingProperties(IRasterRenderingProperties* value) {
    return Guarded(IID_IRasterScan, Mutex(),
                   [&] { values_.rendering = ReadRasterRenderingProperties(value); });
}

HRESULT CRasterScan::get_ImageSize(ISize2DInt** value) {
    return Guarded(IID_IRasterScan, Mutex(), value, [&] { *value = CreateSize(values_.imageSize).Detach(); });
}

HRESULT CRasterScan::put_ImageSize(ISize2DInt* value) {
    return Guarded(IID_IRasterScan, Mutex(), [&] {
        const SizeInt size = ReadSize(value);
        // A refused size throws, and the stored size stays unchanged.
        if (size.width <= 0 || size.height <= 0)
            throw std::invalid_argument("ImageSize <= 0");
        values_.imageSize = size;
    });
}

HRESULT CRasterScan::get_SelectedArea(IRectangleFloat** value) {
    return Guarded(IID_IRasterScan, Mutex(), value, [&] {
        const RelativeAreaFloat& a = values_.selectedArea;
        *value = CreateRectangleFloat({static_cast<double>(a.left), static_cast<double>(a.top),
                                       static_cast<double>(a.right), static_cast<double>(a.bottom)})
                     .Detach();
    });
}

HRESULT CRasterScan::put_SelectedArea(IRectangleFloat* value) {
    return Guarded(IID_IRasterScan, Mutex(), [&] {
        const RectangleFloat r = ReadRectangleFloat(value);
        // The values are narrowed to float before the check, so the check applies to exactly what
        // gets stored.
        const RelativeAreaFloat area{static_cast<float>(r.left), static_cast<float>(r.top),
                                     static_cast<float>(r.right), static_cast<float>(r.bottom)};
        if (!IsSelectedArea(area))
            throw std::invalid_argument("SelectedArea values not correct");
        values_.selectedArea = area;
    });
}

HRESULT CRasterScan::get_DwellTime(double* value) {
    return Guarded(IID_IRasterScan, Mutex(), value, [&] { *value = values_.dwellTime; });
}

// A dwell that is not a positive, finite time, or whose resolution is not one, is refused unstored.
HRESULT CRasterScan::put_DwellTime(double value) {
    return Guarded(IID_IRasterScan, Mutex(), [&] {
        // NaN fails this comparison and is refused.
        if (!(value > 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        // The resolution is checked before either field is written, so dwellTime and resolution_
        // never get out of step through this setter.
        const double resolution = ResolutionFor(GetScanDeviceConfig(), value);
        if (!(resolution > 0.0 && std::isfinite(resolution)))
            return E_INVALIDARG;
        values_.dwellTime = value;
        resolution_ = resolution;
        return S_OK;
    });
}

HRESULT CRasterScan::get_ScanStrategy(IScanStrategyRaster** value) {
    return Guarded(IID_IRasterScan, Mutex(), value,
                   [&] { *value = MakeScanStrategyRaster(values_.strategy).Detach(); });
}

HRESULT CRasterScan::put_ScanStrategy(IScanStrategyRaster* value) {
    return Guarded(IID_IRasterScan, Mutex(), [&] { values_.strategy = ReadScanStrategyRaster(value); });
}

HRESULT CRasterScan::get_LineInterlace(std::int32_t* value) {
    return Guarded(IID_IRasterScan, Mutex(), value, [&] { *value = values_.lineInterlace; });
}

HRESULT CRasterScan::put_LineInterlace(std::int32_t value) {
    return PutCount(value, &RasterScanValues::lineInterlace);
}

HRESULT CRasterScan::get_LineIntegrate(std::int32_t* value) {
    return Guarded(IID_IRasterScan, Mutex(), value, [&] { *value = values_.lineIntegrate; });
}

HRESULT CRasterScan::put_LineIntegrate(std::int32_t value) {
    return PutCount(value, &RasterScanValues::lineIntegrate);
}

HRESULT CRasterScan::get_ScanSynchronization(ScanSynchronizationType* value) {
    return Guarded(IID_IRasterScan, Mutex(), value, [&] { *value = values_.synchronization; });
}

// Pixel synchronization has no rendering.
HRESULT CRasterScan::put_ScanSynchronization(ScanSynchronizationType value) {
    return Guarded(IID_IRasterScan, Mutex(), [&] {
        // Pixel synchronization returns E_NOTIMPL, which keeps it apart from unknown values that
        // get E_INVALIDARG.
        if (value == ScanSynchronization_Pixel)
            return E_NOTIMPL;
        if (value != ScanSynchronization_None && value != ScanSynchronization_Line &&
            value != ScanSynchronization_Frame)
            return E_INVALIDARG;
        values_.synchronization = value;
        return S_OK;
    });
}

HRESULT CRasterScan::GetLineTime(double* lineTime) {
    return Guarded(IID_IRasterScan, Mutex(), lineTime, [&] {
        // Invalid settings are refused before any timing is computed.
        ValidateOrThrow();
        *lineTime = RasterLineTime(values_, Clock());
    });
}

HRESULT CRasterScan::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IRasterScan, Mutex(), result, [&] {
        // Validation reports its result through an object instead of a failing HRESULT.
        const bool valid = IsValid();
        *result =
            MakeValidationResult(valid, valid ? u"Raster parameters are valid" : u"Invalid raster parameters")
                .Detach();
    });
}

HRESULT CRasterScan::GetLoopTime(double* loopTime) {
    return Guarded(IID_IRasterScan, Mutex(), loopTime, [&] {
        ValidateOrThrow();
        *loopTime = RasterLoopTime(values_, Clock());
    });
}

HRESULT CRasterScan::GetDwellTimeResolution(double* resolution) {
    return Guarded(IID_IRasterScan, Mutex(), resolution, [&] { *resolution = resolution_; });
}

HRESULT CRasterScan::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IRasterScan, Mutex(), boundingBox, [&] {
        *boundingBox = CreateRectangleInt(RasterDacBoundingBox(values_, Clock())).Detach();
    });
}

HRESULT CRasterScan::Clone(IPattern** clone) {
    // The clone gets its settings through its own setters, so it re-checks every value.
    return ClonePattern<IRasterScan>(Mutex(), CLSID_RasterScan, clone,
                                     [&](IRasterScan* copy) { CopyRasterPropertiesTo(copy); });
}

HRESULT CRasterScan::CopyTo(IPattern* target) {
    return CopyPatternTo<IRasterScan>(Mutex(), target, "pIPattern object is null",
                                      [&](IRasterScan* copy) { CopyRasterPropertiesTo(copy); });
}

CComPtr<IScanDefinition> CRasterScan::RenderRaster(IPatternPointFilter* filter) {
    // The lock is held for the whole render, so no setter can change values_ between planning and
    // writing.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    const RasterClock clock = Clock();
    const AxisPlans plans = BuildAxisPlans(values_);
    const LineTiming line = ComputeLineTiming(plans.line, clock);
    const std::int64_t placements = PlacementCount(plans.frame, values_.lineInterlace);
    // Placements and played points are checked before any template or flyback list is allocated.
    CheckPlacementCount(placements, PlayedPoints(plans.frame.end - plans.frame.first, line.pointsPerLine, 0));
    const LineTemplates templates =
        MakeLineTemplates(values_, line, ToDwellTicks(static_cast<double>(clock.dwellTicks)));
    const std::int32_t factor = GetScanDeviceConfig().maximumDwellTimeFactor;
    const bool frameSync = values_.synchronization == ScanSynchronization_Frame;
    // flybackFirst is planned from the end of templates.second, and flybackSecond from
    // templates.first. For a plain raster both come from the same list.
    const CComPtr<IPatternPointList> flybackFirst =
        MakeFrameFlyback(templates.second, plans.frame, clock, factor, frameSync);
    const CComPtr<IPatternPointList> flybackSecond =
        MakeFrameFlyback(templates.first, plans.frame, clock, factor, frameSync);

    CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
    CheckResult(collection->put_DwellTimeResolution(resolution_));
    CheckResult(collection->put_FieldOfView(CreateRectangleInt(FieldOfView(values_.rendering))));
    TemplatePlacer placer(collection, filter);
    // put_LineIntegrate only stores values of at least 1, so the cast gives a positive repeat
    // count.
    const auto repeat = static_cast<std::uint32_t>(values_.lineIntegrate);
    ForEachLinePlacement(plans.frame, values_.lineInterlace, [&](const LinePlacement& placement) {
        // Flybacks go once at zero offset. Lines go at their offset, repeated for line
        // integration.
        if (placement.isFlyback)
            placer.Add(placement.useFirst ? flybackFirst : flybackSecond, {}, 1);
        else
            placer.Add(placement.useFirst ? templates.first : templates.second, placement.offset, repeat);
    });

    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    // The source is only asked for when synchronization is on; otherwise None is passed.
    if (values_.synchronization != ScanSynchronization_None)
        CheckResult(get_ScanSynchronizationSource(&source));
    // Points per update equal the interval divided by the time one pixel takes with its repeats.
    // With interval 0.1, integrate 2 and dwell 0.001, that is ceil(50) = 50. SaturatedUint32 then
    // turns NaN or negative results into 0.
    const double updatePoints = std::ceil(AcquisitionUpdateInterval() /
                                          (static_cast<double>(values_.lineIntegrate) * values_.dwellTime));
    const RasterStrategy& s = values_.strategy;
    return CreateRasterScanDefinition(
        collection, source,
        GatePulseIdleCount(GatePulseEnabled(), values_.rendering.gatePulseIdleTime, resolution_),
        SaturatedUint32(updatePoints), values_.imageSize, values_.lineInterlace, s.scanType, s.orientation,
        s.lineDirection, s.frameDirection, SelectedPixels(values_.imageSize, values_.selectedArea));
}

// The member pointer selects which int32 field of RasterScanValues is stored. Zero and negative
// values are refused unstored.
HRESULT CRasterScan::PutCount(std::int32_t value, std::int32_t RasterScanValues::*field) {
    return Guarded(IID_IRasterScan, Mutex(), [&] {
        if (value < 1)
            return E_INVALIDARG;
        values_.*field = value;
        return S_OK;
    });
}

RasterClock CRasterScan::Clock() const {
    return MakeRasterClock(resolution_, values_.dwellTime);
}

HRESULT CRasterScan::StoreFactoryValues(const FactoryValues* values) {
    // The record is stored without the setters' checks, and the recomputed resolution is not
    // tested here; IsValid catches bad values later.
    return StoreFactoryRecord<RasterFactoryValues>(Mutex(), values, [&](const RasterFactoryValues& record) {
        values_.imageSize = record.imageSize;
        values_.dwellTime = record.dwellTime;
        resolution_ = ResolutionFor(GetScanDeviceConfig(), record.dwellTime);
    });
}

// Besides the axis plans: an image with pixels and a dwell time with a usable resolution, which the setters
// ensure and only the factory can store otherwise.
bool CRasterScan::IsValid() const {
    // The && chain short-circuits, so IsRenderableRaster and Clock run only once the image and
    // dwell have passed.
    const bool hasPixels = values_.imageSize.width > 0 && values_.imageSize.height > 0;
    const bool playable = values_.dwellTime > 0.0 && std::isfinite(values_.dwellTime) && resolution_ > 0.0 &&
                          std::isfinite(resolution_);
    return hasPixels && playable && IsRenderableRaster(values_, Clock());
}

// Through the target's setters in a fixed order; the first failing setter ends the copy with its error.
void CRasterScan::CopyRasterPropertiesTo(IRasterScan* target) {
    // The source is read first, so a failure there ends the copy before the target changes.
    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    CheckResult(get_ScanSynchronizationSource(&source));
    CheckResult(target->put_AcquisitionUpdateInterval(AcquisitionUpdateInterval()));
    CheckResult(target->put_EnableGatePulse(GatePulseEnabled() ? VARIANT_TRUE : VARIANT_FALSE));
    CheckResult(target->put_ScanSynchronizationSource(source));
    CheckResult(target->put_RenderingProperties(MakeRasterRenderingProperties(values_.rendering)));
    // Each target setter re-checks its value, so a factory-stored value the setter refuses ends
    // the copy at that point, with the earlier properties already copied.
    CheckResult(target->put_ImageSize(CreateSize(values_.imageSize)));
    const RelativeAreaFloat& a = values_.selectedArea;
    CheckResult(target->put_SelectedArea(
        CreateRectangleFloat({static_cast<double>(a.left), static_cast<double>(a.top),
                              static_cast<double>(a.right), static_cast<double>(a.bottom)})));
    CheckResult(target->put_DwellTime(values_.dwellTime));
    CheckResult(target->put_ScanStrategy(MakeScanStrategyRaster(values_.strategy)));
    CheckResult(target->put_LineInterlace(values_.lineInterlace));
    CheckResult(target->put_LineIntegrate(values_.lineIntegrate));
    // Pixel synchronization can never be stored, so this setter accepts whatever value is held.
    CheckResult(target->put_ScanSynchronization(values_.synchronization));
}

} // namespace Norvane::Lumis::Scanning
