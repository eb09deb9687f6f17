// An item of the second spot list: a position and its own dwell time, copied in and out of the list.
// Takes no lock: every property is one or two atomic loads or stores.
#pragma once

#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"
#include "sampled/spot_list_generator.h"

#include <beamweaver/spot.h>

#include <atomic>

namespace Norvane::Lumis::Scanning {

class CPatternSpotListItem : public CComObjectRootBase,
                             public IDispatchImpl<IPatternSpotListItem>,
                             public ISupportErrorInfoImplEx<IPatternSpotListItem> {
  public:
    using Interfaces = InterfaceMap<IPatternSpotListItem, ISupportErrorInfo>;

    CPatternSpotListItem();
    // An item holding a stored record as it is, whatever its dwell time.
    explicit CPatternSpotListItem(const PatternSpotListItem& values);

    HRESULT get_Position(ICoordinateFloat** value) override;
    // Any X and Y are taken; a null coordinate is refused with E_POINTER.
    HRESULT put_Position(ICoordinateFloat* value) override;
    HRESULT get_DwellTime(double* value) override;
    // Only positive, finite times are taken (E_INVALIDARG otherwise).
    HRESULT put_DwellTime(double value) override;

  private:
    std::atomic<double> x_;
    std::atomic<double> y_;
    std::atomic<double> dwellTime_;
};

// A new item object holding values.
CComPtr<IPatternSpotListItem> CreateSpotListItem(const PatternSpotListItem& values);

} // namespace Norvane::Lumis::Scanning
