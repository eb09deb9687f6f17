/*
 * COM face of the step pattern. Each accessor and query runs inside Guarded under
 * IID_IPatternStep, so any failure is reported against the step's interface. Only the two atomics
 * hold state. GetLoopTime, the dwell queries and rendering all derive N and d from LineTime
 * through the generator functions, so they agree with one another. Rendering takes a snapshot of
 * both values and computes one StepLine. It then builds a sub-pattern collection whose field of
 * view is the corner square, holding line A to B followed by B to A. That collection is wrapped
 * into a scan definition together with the pattern's synchronisation source. Clone and CopyTo
 * share CopyStepPropertiesTo.
 */
#include "sampled/step_pattern.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "rasters/raster_scan_plan.h"

#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

// A new list holding one line from `from` to `to`, played once at offset (0, 0).
void AddStepLine(ISubPatternCollection* collection, const StepLine& line, DacPosition from, DacPosition to,
                 std::uint16_t ticks) {
    // Sized to N, so WriteStepLine fills every point of the list.
    CComPtr<IPatternPointList> list = CreatePointList(line.points);
    WriteStepLine(PointBufferView(list).Points(), from, to, line.jumpIndex, ticks);
    CheckResult(collection->Add(list, 0, 0, 0, 1));
}

} // namespace

CPatternStep::CPatternStep() : IPatternImpl<IPatternStep>(CLSID_PatternStep) {}

HRESULT CPatternStep::get_LineTime(double* value) {
    return Guarded(IID_IPatternStep, value, [&] { *value = lineTime_.load(); });
}

HRESULT CPatternStep::put_LineTime(double value) {
    return Guarded(IID_IPatternStep, [&] {
        // The negated comparison also refuses NaN. Positive infinity is accepted here and only
        // fails later, when ComputeStepLine runs at render.
        if (!(value > 0.0))
            return E_INVALIDARG;
        lineTime_.store(value);
        return S_OK;
    });
}

HRESULT CPatternStep::get_Delay(double* value) {
    return Guarded(IID_IPatternStep, value, [&] { *value = delay_.load(); });
}

HRESULT CPatternStep::put_Delay(double value) {
    // Not checked against LineTime. With LineTime 1e-5 (so d = 2.5e-8), a Delay of -2e-5 gives k =
    // 25e-6 / 2.5e-8 = 1000 = N, and Y never jumps. Any Delay above 5e-6 makes k negative, and Y
    // jumps at the first point.
    return Guarded(IID_IPatternStep, [&] { delay_.store(value); });
}

HRESULT CPatternStep::Render(IScanDefinition** scanDefinition) {
    return Guarded(IID_IPatternStep, scanDefinition, [&] { *scanDefinition = RenderPattern().Detach(); });
}

HRESULT CPatternStep::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternStep, result, [&] { *result = MakeValidResult().Detach(); });
}

HRESULT CPatternStep::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternStep, loopTime, [&] {
        // LineTime is loaded once, so N and d come from the same value. For 1e-5 this gives 1000 *
        // 2.5e-8 = 2.5e-5 s.
        const double lineTime = lineTime_.load();
        *loopTime = StepPointCount(lineTime) * StepPointDwell(lineTime);
    });
}

HRESULT CPatternStep::GetMinDwellTime(double* dwellTime) {
    // Every point has the same dwell d, so the minimum and the maximum agree.
    return Guarded(IID_IPatternStep, dwellTime, [&] { *dwellTime = PointDwell(); });
}

HRESULT CPatternStep::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternStep, dwellTime, [&] { *dwellTime = PointDwell(); });
}

HRESULT CPatternStep::GetDacBoundingBox(IRectangleInt** boundingBox) {
    // No bounding box is produced; the call reports E_NOTIMPL.
    return Guarded(IID_IPatternStep, boundingBox, [] { return E_NOTIMPL; });
}

HRESULT CPatternStep::GetDwellTimeResolution(double* resolution) {
    return Guarded(IID_IPatternStep, resolution,
                   [&] { *resolution = ResolutionFor(GetScanDeviceConfig(), PointDwell()); });
}

HRESULT CPatternStep::Clone(IPattern** clone) {
    return ClonePattern<IPatternStep>(CLSID_PatternStep, clone,
                                      [&](IPatternStep* copy) { CopyStepPropertiesTo(copy); });
}

HRESULT CPatternStep::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternStep>(target, "pIPattern object is null",
                                       [&](IPatternStep* copy) { CopyStepPropertiesTo(copy); });
}

// Two lines, A to B and back, counting in the device tick that fits the point dwell; one tick per point
// while the dwell is the device's unit.
CComPtr<IScanDefinition> CPatternStep::RenderPattern() {
    // N, d and k all come from one StepLine, so both lines share the same length, dwell and jump.
    const StepLine line = ComputeStepLine(Values());
    const double resolution = ResolutionFor(GetScanDeviceConfig(), line.pointDwell);
    // The dwell expressed in device ticks, rounded to the nearest tick. When the resolution equals
    // d, each point gets one tick.
    const std::uint16_t ticks = ToDwellTicks(std::floor(line.pointDwell / resolution + 0.5));
    CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
    CheckResult(collection->put_DwellTimeResolution(resolution));
    CheckResult(collection->put_FieldOfView(
        CreateRectangleInt({kStepCornerA.x, kStepCornerA.y, kStepCornerB.x, kStepCornerB.y})));
    AddStepLine(collection, line, kStepCornerA, kStepCornerB, ticks);
    AddStepLine(collection, line, kStepCornerB, kStepCornerA, ticks);
    // Starts at None, so the value passed on is defined before the query fills it in.
    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    CheckResult(get_ScanSynchronizationSource(&source));
    return CreatePatternScanDefinition(
        collection, source, 0, PointsPerInterval(AcquisitionUpdateInterval(), line.pointDwell), false, false);
}

StepValues CPatternStep::Values() const {
    // Each atomic is loaded once; the client serialising its calls is what keeps the pair
    // consistent.
    return {lineTime_.load(), delay_.load()};
}

double CPatternStep::PointDwell() const {
    return StepPointDwell(lineTime_.load());
}

void CPatternStep::CopyStepPropertiesTo(IPatternStep* target) {
    CopyAcquisitionPropertiesTo(target);
    CheckResult(target->put_LineTime(lineTime_.load()));
}

} // namespace Norvane::Lumis::Scanning
