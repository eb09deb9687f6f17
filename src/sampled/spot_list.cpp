/*
 * Implements the first spot list: positions that share one DwellTime, each played as
 * SamplesPerPosition samples of one tick. The atomic dwell time and the inherited sample count
 * meet in SampleDwellTime, the tick that the constructor, validation and rendering all work from.
 * Positions are stored as plain coordinates and handed out as new coordinate objects. Render
 * validates first, then places one shared one-tick template at every position. Clone and CopyTo
 * replay positions, DwellTime and SamplesPerPosition through the target's own public methods.
 */
#include "sampled/spot_list.h"

#include "base/create_instance.h"

#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

CPatternSpotList::CPatternSpotList() : SpotListImpl<IPatternSpotList>(CLSID_PatternSpotList) {
    // The resolution starts from the default sample dwell: 1e-6 s over 1 sample gives 1e-6 s.
    UpdateDwellTimeResolution(SampleDwellTime());
}

HRESULT CPatternSpotList::get__NewEnum(IUnknown** value) {
    return Guarded(IID_IPatternSpotList, value, [&] {
        *value =
            CreateEnumVariant<CoordinateToVariant>(static_cast<IPatternSpotList*>(this), positions_).Detach();
    });
}

HRESULT CPatternSpotList::Item(std::int32_t index, ICoordinateFloat** item) {
    // ElementAt throws std::out_of_range for a negative index or one at or past the size.
    return Guarded(IID_IPatternSpotList, item,
                   [&] { *item = CreateCoordinate(ElementAt(positions_, index)).Detach(); });
}

HRESULT CPatternSpotList::get_Count(std::int32_t* value) {
    return Guarded(IID_IPatternSpotList, value,
                   [&] { *value = static_cast<std::int32_t>(positions_.size()); });
}

HRESULT CPatternSpotList::Add(ICoordinateFloat* position) {
    // AppendElement refuses a 2147483648th position with E_OUTOFMEMORY, so Count always fits an
    // int32.
    return Guarded(IID_IPatternSpotList, [&] { AppendElement(positions_, ReadCoordinate(position)); });
}

HRESULT CPatternSpotList::Clear() {
    return Guarded(IID_IPatternSpotList, [&] { positions_.clear(); });
}

HRESULT CPatternSpotList::get_DwellTime(double* value) {
    return Guarded(IID_IPatternSpotList, value, [&] { *value = dwellTime_.load(); });
}

HRESULT CPatternSpotList::put_DwellTime(double value) {
    // Unlike the single spot, the resolution is not refreshed here; MakeValidation recomputes it
    // from the new value on the next Validate.
    return Guarded(IID_IPatternSpotList, [&] { dwellTime_.store(value); });
}

HRESULT CPatternSpotList::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternSpotList, result, [&] { *result = MakeValidation().Detach(); });
}

HRESULT CPatternSpotList::GetLoopTime(double* loopTime) {
    // Samples split each dwell but do not lengthen it: 3 positions at 2e-6 s give 6e-6 s whatever
    // SamplesPerPosition is.
    return Guarded(IID_IPatternSpotList, loopTime,
                   [&] { *loopTime = static_cast<double>(positions_.size()) * dwellTime_.load(); });
}

// Minimum and maximum are both the shared DwellTime, since every position plays it.
HRESULT CPatternSpotList::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternSpotList, dwellTime, [&] { *dwellTime = dwellTime_.load(); });
}

HRESULT CPatternSpotList::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternSpotList, dwellTime, [&] { *dwellTime = dwellTime_.load(); });
}

HRESULT CPatternSpotList::GetDacBoundingBox(IRectangleInt** boundingBox) {
    // SpotsBoundingBox throws E_UNEXPECTED on an empty list, so an empty list reports an error
    // rather than a box.
    return Guarded(IID_IPatternSpotList, boundingBox,
                   [&] { *boundingBox = CreateRectangleInt(SpotsBoundingBox(positions_)).Detach(); });
}

HRESULT CPatternSpotList::Clone(IPattern** clone) {
    return Guarded(IID_ICloneablePattern, clone, [&] {
        // A fresh instance holds no positions, so the copy's Add calls build exactly this list.
        CComPtr<IPatternSpotList> copy = CreateInstance<IPatternSpotList>(CLSID_PatternSpotList);
        CopySpotListPropertiesTo(copy);
        *clone = copy.Detach();
    });
}

HRESULT CPatternSpotList::CopyTo(IPattern* target) {
    return Guarded(IID_ICloneablePattern, [&] {
        if (target == nullptr)
            throw std::invalid_argument("pIPattern object is null");
        CComPtr<IPatternSpotList> list;
        const HRESULT hr = target->QueryInterface(IPatternSpotList::iid, reinterpret_cast<void**>(&list));
        // A target that is not an IPatternSpotList gets the QueryInterface failure back unchanged,
        // with nothing copied.
        if (FAILED(hr))
            return hr;
        CopySpotListPropertiesTo(list);
        return S_OK;
    });
}

// One template of SamplesPerPosition one-tick points, placed at every position; the collection's tick is
// the sample dwell, and the gate pulse counts in the resolution Validate computed for it.
CComPtr<IScanDefinition> CPatternSpotList::RenderPattern() {
    // An invalid list stops here, before any template or collection is built.
    ValidateOrThrow();
    // DwellTime 4e-6 s with 4 samples gives a 1e-6 s tick; each template point plays one tick, so
    // a position lasts 4 ticks, its DwellTime.
    const double sample = SampleDwellTime();
    // One template serves every position, since all share one dwell and so one tick count.
    CComPtr<IPatternPointList> spotTemplate = CreateSpotTemplate(Samples(), 1);
    CComPtr<ISubPatternCollection> collection = CreateSpotCollection(sample);
    for (const coordinate<double>& position : positions_)
        PlaceSpot(collection, spotTemplate, position.x, position.y);
    // The gate pulse counts in the resolution the last validation set; 0 ticks turn it off.
    const auto gateTicks = GatePulseEnabled() ? static_cast<std::uint32_t>(GetGatePulseIdleTicks()) : 0u;
    return PackageSpots(collection, gateTicks, sample);
}

double CPatternSpotList::SampleDwellTime() const {
    // put_SamplesPerPosition keeps Samples at 1 or more, so this never divides by zero.
    return dwellTime_.load() / Samples();
}

CComPtr<IPatternValidationResult> CPatternSpotList::MakeValidation() {
    const double sample = SampleDwellTime();
    // The resolution is refreshed before any check, so it follows the current sample dwell even
    // when the list is then refused as empty.
    UpdateDwellTimeResolution(sample);
    if (positions_.empty())
        return MakeValidationResult(false, u"Empty SpotList.");
    // Written as a negated test so NaN and infinity are refused too: DwellTime 1e-6 s with 10
    // samples gives 1e-7 s, refused if the resolution is above that.
    if (!(std::isfinite(sample) && sample >= CPattern::GetDwellTimeResolution()))
        return MakeValidationResult(false, u"DwellTime out of range.");
    return MakeValidResult();
}

// Positions go through the target's Add (after any it already holds), then DwellTime and
// SamplesPerPosition. One coordinate object carries every position: Add reads its values, never keeps it.
void CPatternSpotList::CopySpotListPropertiesTo(IPatternSpotList* target) {
    // Common pattern properties go first, then the list's own.
    CopyCommonPatternProperties(this, target);
    // The carrier is overwritten for each position before it is passed to Add.
    CComPtr<ICoordinateFloat> carrier = CreateCoordinate({});
    const std::size_t count = positions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        CheckResult(carrier->put_X(positions_[i].x));
        CheckResult(carrier->put_Y(positions_[i].y));
        CheckResult(target->Add(carrier));
    }
    // DwellTime and SamplesPerPosition follow the positions; the target's put_DwellTime stores any
    // value, as this one does.
    CheckResult(target->put_DwellTime(dwellTime_.load()));
    CheckResult(target->put_SamplesPerPosition(Samples()));
}

} // namespace Norvane::Lumis::Scanning
