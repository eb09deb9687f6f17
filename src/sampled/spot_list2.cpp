/*
 * Implements the second spot list, whose items each carry their own dwell time, together with the
 * enumerator copy that hands items out as new item objects. Items are kept as plain
 * PatternSpotListItem records. Add reads an item object's Position and DwellTime and passes them
 * to AddItem, the same method Clone and CopyTo call on their target. Validate checks only that the
 * list holds items. Dwell times are refused while rendering: SpotListTick takes the tick from the
 * smallest dwell, and SampleTicks turns each dwell into a tick count. No dwell time resolution is
 * kept for this list, so the gate pulse counts in the rendering tick.
 */
#include "sampled/spot_list2.h"

#include "base/create_instance.h"
#include "sampled/spot_list_item.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

// Every enumerated element becomes a new item object; Detach hands its reference to the VARIANT as
// VT_DISPATCH.
HRESULT ItemToVariant::Copy(VARIANT* destination, const PatternSpotListItem& item) noexcept {
    return Guarded(IEnumVARIANT::iid, [&] {
        CComPtr<IPatternSpotListItem> object = CreateSpotListItem(item);
        destination->vt = VT_DISPATCH;
        destination->pdispVal = object.Detach();
    });
}

// Unlike the first list, no resolution is set here, because rendering derives its tick from the
// items.
CPatternSpotList2::CPatternSpotList2() : SpotListImpl<IPatternSpotList2>(CLSID_PatternSpotList2) {}

HRESULT CPatternSpotList2::get__NewEnum(IUnknown** value) {
    return Guarded(IID_IPatternSpotList2, value, [&] {
        *value = CreateEnumVariant<ItemToVariant>(static_cast<IPatternSpotList2*>(this), items_).Detach();
    });
}

HRESULT CPatternSpotList2::Item(std::int32_t index, IPatternSpotListItem** item) {
    return Guarded(IID_IPatternSpotList2, item,
                   [&] { *item = CreateSpotListItem(ElementAt(items_, index)).Detach(); });
}

HRESULT CPatternSpotList2::get_Count(std::int32_t* value) {
    return Guarded(IID_IPatternSpotList2, value, [&] { *value = static_cast<std::int32_t>(items_.size()); });
}

HRESULT CPatternSpotList2::Add(IPatternSpotListItem* item) {
    return Guarded(IID_IPatternSpotList2, [&] {
        // A null item is refused with E_POINTER before any property is read.
        if (item == nullptr)
            throw HResultException(E_POINTER, "null IPatternSpotListItem");
        CComPtr<ICoordinateFloat> position;
        double dwellTime = 0.0;
        CheckResult(item->get_Position(&position));
        CheckResult(item->get_DwellTime(&dwellTime));
        // AddItem's own result becomes the result of Add, so its failures come back unchanged.
        return AddItem(position, dwellTime);
    });
}

HRESULT CPatternSpotList2::AddItem(ICoordinateFloat* position, double dwellTime) {
    return Guarded(IID_IPatternSpotList2, [&] {
        const coordinate<double> at = ReadCoordinate(position);
        // The dwell time is stored unchecked; 0, negative or NaN values stay until Render refuses
        // them.
        AppendElement(items_, PatternSpotListItem{at.x, at.y, dwellTime});
    });
}

HRESULT CPatternSpotList2::Clear() {
    return Guarded(IID_IPatternSpotList2, [&] { items_.clear(); });
}

// Item dwell times are checked by Render, which is where they become tick counts.
HRESULT CPatternSpotList2::Validate(IPatternValidationResult** result) {
    // An empty list is the only case refused here; a list with unplayable dwell times still
    // validates.
    return Guarded(IID_IPatternSpotList2, result, [&] {
        *result =
            (items_.empty() ? MakeValidationResult(false, u"Empty SpotList.") : MakeValidResult()).Detach();
    });
}

HRESULT CPatternSpotList2::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternSpotList2, loopTime, [&] {
        // The loop time is the sum of the item dwells: items of 1e-6 s and 3e-6 s give 4e-6 s.
        double total = 0.0;
        for (const PatternSpotListItem& item : items_)
            total += item.dwellTime;
        *loopTime = total;
    });
}

HRESULT CPatternSpotList2::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternSpotList2, dwellTime, [&] {
        // An empty list reports 0.0 rather than dereferencing end().
        const auto smallest =
            std::min_element(items_.begin(), items_.end(),
                             [](const auto& a, const auto& b) { return a.dwellTime < b.dwellTime; });
        *dwellTime = smallest == items_.end() ? 0.0 : smallest->dwellTime;
    });
}

HRESULT CPatternSpotList2::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternSpotList2, dwellTime, [&] {
        // The same less-than comparator as the minimum, so max_element returns the first of any
        // equal largest dwells.
        const auto largest = std::max_element(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
            return a.dwellTime < b.dwellTime;
        });
        *dwellTime = largest == items_.end() ? 0.0 : largest->dwellTime;
    });
}

HRESULT CPatternSpotList2::GetDacBoundingBox(IRectangleInt** boundingBox) {
    // SpotsBoundingBox throws E_UNEXPECTED when the list holds no items.
    return Guarded(IID_IPatternSpotList2, boundingBox,
                   [&] { *boundingBox = CreateRectangleInt(SpotsBoundingBox(items_)).Detach(); });
}

HRESULT CPatternSpotList2::Clone(IPattern** clone) {
    return Guarded(IID_ICloneablePattern, clone, [&] {
        // The fresh instance is empty, so the copy's AddItem calls rebuild exactly these items.
        CComPtr<IPatternSpotList2> copy = CreateInstance<IPatternSpotList2>(CLSID_PatternSpotList2);
        CopySpotListPropertiesTo(copy);
        *clone = copy.Detach();
    });
}

HRESULT CPatternSpotList2::CopyTo(IPattern* target) {
    return Guarded(IID_ICloneablePattern, [&] {
        // A null target is refused by throwing, which Guarded turns into the method's result.
        if (target == nullptr)
            throw std::invalid_argument("pIPattern object is null");
        CComPtr<IPatternSpotList2> list;
        const HRESULT hr = target->QueryInterface(IPatternSpotList2::iid, reinterpret_cast<void**>(&list));
        // A target that is not an IPatternSpotList2 gets the QueryInterface failure back
        // unchanged, with nothing copied.
        if (FAILED(hr))
            return hr;
        CopySpotListPropertiesTo(list);
        return S_OK;
    });
}

// Each item's template holds SamplesPerPosition points of its own tick count; a template is built on the
// first item that needs its count and shared by every later one.
CComPtr<IScanDefinition> CPatternSpotList2::RenderPattern() {
    // An empty list is refused here, before SpotListTick sees it.
    ValidateOrThrow();
    const std::int32_t samples = Samples();
    // Items of 2e-6 s and 6e-6 s with 2 samples give a tick of 1e-6 s, and that value also becomes
    // the collection's resolution.
    const double tick = SpotListTick(items_, samples);
    CComPtr<ISubPatternCollection> collection = CreateSpotCollection(tick);
    std::map<std::uint16_t, CComPtr<IPatternPointList>> templates;
    for (const PatternSpotListItem& item : items_) {
        // With that tick the items get 1 and 3 ticks per sample; a count outside 1..65535 throws
        // and ends the render.
        const std::uint16_t ticks = SampleTicks(item.dwellTime, samples, tick);
        // operator[] inserts an empty pointer on the first lookup of a count, which the next test
        // fills.
        CComPtr<IPatternPointList>& spotTemplate = templates[ticks];
        if (!spotTemplate)
            spotTemplate = CreateSpotTemplate(samples, ticks);
        // Each item is placed at its own DAC offset, with positions outside the field held on its
        // edge.
        PlaceSpot(collection, spotTemplate, item.x, item.y);
    }
    return PackageSpots(collection, GatePulseTicks(tick), tick);
}

// max(1, ceil(GatePulseIdleTime / tick)) when the gate pulse is on: counted in the rendering's own
// tick, as Validate computes no resolution for this list.
std::uint32_t CPatternSpotList2::GatePulseTicks(double tick) const {
    // A disabled gate pulse gives 0 ticks.
    if (!GatePulseEnabled())
        return 0;
    // An idle time of 2.5e-6 s with a 1e-6 s tick gives ceil(2.5) = 3 ticks.
    const double ticks = std::ceil(GetRenderingSettings().gatePulseIdleTime / tick);
    // An idle time of 0 would give 0 ticks, and the floor of 1 turns it into one tick.
    return static_cast<std::uint32_t>(std::max(1, TruncToInt32(ticks)));
}

// Items go through the target's AddItem (after any it already holds), then SamplesPerPosition. One
// coordinate object carries every position: AddItem reads its values, never keeps it.
void CPatternSpotList2::CopySpotListPropertiesTo(IPatternSpotList2* target) {
    CopyCommonPatternProperties(this, target);
    CComPtr<ICoordinateFloat> carrier = CreateCoordinate({});
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
        CheckResult(carrier->put_X(items_[i].x));
        CheckResult(carrier->put_Y(items_[i].y));
        // Each dwell goes through AddItem as it is, so items that Render would refuse copy
        // unchanged.
        CheckResult(target->AddItem(carrier, items_[i].dwellTime));
    }
    // SamplesPerPosition follows the items; this list has no shared DwellTime to copy.
    CheckResult(target->put_SamplesPerPosition(Samples()));
}

} // namespace Norvane::Lumis::Scanning
