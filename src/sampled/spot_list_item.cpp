/*
 * Implements the item object of the second spot list as three atomic doubles, copied from and into
 * PatternSpotListItem records. The default constructor delegates with a default record: position
 * (0, 0) and dwell time 0, a value put_DwellTime itself would refuse.
 */
#include "sampled/spot_list_item.h"

#include "base/geometry_io.h"
#include "base/method_guard.h"

#include <cmath>

namespace Norvane::Lumis::Scanning {

CPatternSpotListItem::CPatternSpotListItem() : CPatternSpotListItem(PatternSpotListItem{}) {}

CPatternSpotListItem::CPatternSpotListItem(const PatternSpotListItem& values)
    : x_(values.x), y_(values.y), dwellTime_(values.dwellTime) {}

HRESULT CPatternSpotListItem::get_Position(ICoordinateFloat** value) {
    return Guarded(IID_IPatternSpotListItem, value, [&] {
        *value = CreateCoordinate({x_.load(), y_.load()}).Detach();
    });
}

HRESULT CPatternSpotListItem::put_Position(ICoordinateFloat* value) {
    return Guarded(IID_IPatternSpotListItem, [&] {
        // Both coordinates are read before either is stored.
        const coordinate<double> position = ReadCoordinate(value);
        // X and Y are two separate stores, not one atomic update.
        x_.store(position.x);
        y_.store(position.y);
    });
}

HRESULT CPatternSpotListItem::get_DwellTime(double* value) {
    return Guarded(IID_IPatternSpotListItem, value, [&] { *value = dwellTime_.load(); });
}

HRESULT CPatternSpotListItem::put_DwellTime(double value) {
    return Guarded(IID_IPatternSpotListItem, [&] {
        // The negated test also refuses NaN and infinity, leaving the stored value unchanged.
        if (!(value > 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        dwellTime_.store(value);
        return S_OK;
    });
}

CComPtr<IPatternSpotListItem> CreateSpotListItem(const PatternSpotListItem& values) {
    return CComObjectEx<CPatternSpotListItem>::CreateInstance<IPatternSpotListItem>(values);
}

} // namespace Norvane::Lumis::Scanning
