/*
 * Builds the spot templates that both lists place at their positions, and gives the first list's
 * enumerator its element copy: a new coordinate object stored in the VARIANT as VT_DISPATCH.
 */
#include "sampled/spot_list_impl.h"

#include "sampled/spot_list_generator.h"

namespace Norvane::Lumis::Scanning {

CComPtr<IPatternPointList> CreateSpotTemplate(std::int32_t samples, std::uint16_t ticks) {
    // Samples is kept at 1 or more, so the unsigned cast never wraps.
    CComPtr<IPatternPointList> spotTemplate = CreatePointList(static_cast<std::uint32_t>(samples));
    WriteSpotTemplate(PointBufferView(spotTemplate).Points(), ticks);
    return spotTemplate;
}

HRESULT CoordinateToVariant::Copy(VARIANT* destination, const coordinate<double>& position) noexcept {
    return Guarded(IEnumVARIANT::iid, [&] {
        CComPtr<ICoordinateFloat> coordinate = CreateCoordinate(position);
        destination->vt = VT_DISPATCH;
        destination->pdispVal = coordinate.Detach();
    });
}

} // namespace Norvane::Lumis::Scanning
