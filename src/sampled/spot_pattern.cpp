/*
 * Implements the single spot pattern: one position and one dwell time held in a SpotValues. Every
 * COM method takes the object's mutex through Guarded or the copy helpers, and RenderPointList
 * locks it itself. Setting the dwell time, storing factory values and validating all call
 * UpdateDwellTimeResolution, so the resolution follows the stored dwell. Rendering writes one
 * exposure point SpotRepeatCount times into a single point list and returns it with the resolution
 * and the dwell time.
 */
#include "sampled/spot_pattern.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

CPatternSpot::CPatternSpot() : IPatternShapeImpl<IPatternSpot>(CLSID_PatternSpot) {
    // The resolution is set from the default 1e-6 s dwell before any property is touched.
    UpdateDwellTimeResolution(spot_.dwellTime);
}

HRESULT CPatternSpot::get_Position(ICoordinateFloat** value) {
    return Guarded(IID_IPatternSpot, Mutex(), value,
                   [&] { *value = CreateCoordinate(spot_.position).Detach(); });
}

// Any position is stored; one outside the field renders on its nearest edge.
HRESULT CPatternSpot::put_Position(ICoordinateFloat* value) {
    return Guarded(IID_IPatternSpot, Mutex(), [&] { spot_.position = ReadCoordinate(value); });
}

HRESULT CPatternSpot::get_DwellTime(double* value) {
    return Guarded(IID_IPatternSpot, Mutex(), value, [&] { *value = spot_.dwellTime; });
}

HRESULT CPatternSpot::put_DwellTime(double value) {
    return Guarded(IID_IPatternSpot, Mutex(), [&] {
        // Zero, negative, NaN and infinite times are refused with E_INVALIDARG, leaving the stored
        // dwell and the resolution unchanged.
        if (!(value > 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        UpdateDwellTimeResolution(value);
        spot_.dwellTime = value;
        return S_OK;
    });
}

HRESULT CPatternSpot::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternSpot, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

// The time the rendered points take, from the stored dwell time; the spot is not validated for it.
HRESULT CPatternSpot::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternSpot, Mutex(), loopTime, [&] {
        *loopTime = SpotRepeatCount(AcquisitionUpdateInterval(), spot_.dwellTime) * spot_.dwellTime;
    });
}

HRESULT CPatternSpot::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternSpot, Mutex(), dwellTime, [&] { *dwellTime = spot_.dwellTime; });
}

HRESULT CPatternSpot::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternSpot, Mutex(), dwellTime, [&] { *dwellTime = spot_.dwellTime; });
}

// The one DAC position the spot renders at, as a 1 x 1 rectangle.
HRESULT CPatternSpot::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternSpot, Mutex(), boundingBox, [&] {
        // The position is clamped, so a spot outside the field reports its box on the field's
        // edge.
        const DacPosition dac = ClampedDacPosition(*this, spot_.position.x, spot_.position.y);
        *boundingBox = CreateRectangleInt({dac.x, dac.y, dac.x + 1, dac.y + 1}).Detach();
    });
}

HRESULT CPatternSpot::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternSpot, Mutex(), [&] {
        // A null visitor is refused with E_POINTER.
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternSpot(this);
    });
}

HRESULT CPatternSpot::Clone(IPattern** clone) {
    return ClonePattern<IPatternSpot>(Mutex(), CLSID_PatternSpot, clone,
                                      [&](IPatternSpot* copy) { CopySpotPropertiesTo(copy); });
}

HRESULT CPatternSpot::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternSpot>(Mutex(), target, "pIPattern object is null",
                                       [&](IPatternSpot* copy) { CopySpotPropertiesTo(copy); });
}

HRESULT CPatternSpot::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<SpotFactoryValues>(Mutex(), values, [&](const SpotFactoryValues& record) {
        // A factory record must lie in the 0..1 range, a rule put_Position does not apply.
        if (!IsRelativeCoordinate(record.position))
            throw std::invalid_argument("coordinates must be in 0..1 range");
        if (!(record.dwellTime > 0.0 && std::isfinite(record.dwellTime)))
            throw std::invalid_argument("invalid dwelltime");
        // Fields change only after both checks pass, so a refused record leaves the spot as it
        // was.
        spot_.position = record.position;
        spot_.dwellTime = record.dwellTime;
        UpdateDwellTimeResolution(record.dwellTime);
    });
}

ListRendering CPatternSpot::RenderPointList() {
    // The lock is held through validation and the whole fill, so the dwell cannot change between
    // counting and writing.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    const std::int32_t count = SpotRepeatCount(AcquisitionUpdateInterval(), spot_.dwellTime);
    CComPtr<IPatternPointList> list = CreatePointList(static_cast<std::uint32_t>(count));
    // SpotPoint rounds the dwell to whole resolution ticks, and every entry receives that same
    // point.
    FillSpotPoints(PointBufferView(list).Points(), SpotPoint(spot_, *this));
    return {list, CPattern::GetDwellTimeResolution(), spot_.dwellTime};
}

CComPtr<IPatternValidationResult> CPatternSpot::MakeValidation() {
    // The resolution is refreshed first, so the comparison uses the one for the current dwell.
    UpdateDwellTimeResolution(spot_.dwellTime);
    // A dwell equal to the resolution passes; only a shorter one is refused.
    if (CPattern::GetDwellTimeResolution() > spot_.dwellTime)
        return MakeValidationResult(false, u"DwellTime out of range.");
    return MakeValidResult();
}

void CPatternSpot::CopySpotPropertiesTo(IPatternSpot* target) {
    CopyCommonPatternProperties(this, target);
    CheckResult(target->put_Position(CreateCoordinate(spot_.position)));
    // The stored dwell is set only through the checks of put_DwellTime and StoreFactoryValues, so
    // the target's put_DwellTime accepts it.
    CheckResult(target->put_DwellTime(spot_.dwellTime));
}

} // namespace Norvane::Lumis::Scanning
