// One axis of a wobble pattern: amplitude, frequency and phase of its sine. The axis belongs to its
// pattern, which hands out this very object; it is not a registered class.
//
// Free-threaded and without a lock: every property is one atomic load or store.
#pragma once

#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"
#include "sampled/wobble_generator.h"

#include <beamweaver/step_wobble.h>

#include <atomic>

namespace Norvane::Lumis::Scanning {

class CoWobbleAxis : public CComObjectRootBase,
                     public IDispatchImpl<IWobbleAxis>,
                     public ISupportErrorInfoImplEx<IWobbleAxis> {
  public:
    using Interfaces = InterfaceMap<IWobbleAxis, ISupportErrorInfo>;

    // Any value is stored.
    HRESULT get_Amplitude(double* value) override;
    HRESULT put_Amplitude(double value) override;
    HRESULT get_Frequency(double* value) override;
    HRESULT put_Frequency(double value) override;
    HRESULT get_Phase(double* value) override;
    HRESULT put_Phase(double value) override;

  private:
    static HRESULT Get(const std::atomic<double>& field, double* value);
    static HRESULT Put(std::atomic<double>& field, double value);

    std::atomic<double> amplitude_{WobbleAxisValues{}.amplitude};
    std::atomic<double> frequency_{WobbleAxisValues{}.frequency};
    std::atomic<double> phase_{WobbleAxisValues{}.phase};
};

// A new axis with the default values.
CComPtr<IWobbleAxis> CreateWobbleAxis();

// The three values through the axis's getters, and onto an axis through its setters.
WobbleAxisValues ReadWobbleAxis(IWobbleAxis* axis);
void WriteWobbleAxis(IWobbleAxis* axis, const WobbleAxisValues& values);

} // namespace Norvane::Lumis::Scanning
