// The wobble pattern: Count samples, DwellTime apart, of two sines over the whole DAC field, one per
// axis. The axes are objects of their own, owned by the pattern and handed out by X and Y.
//
// The wobble and its axes take no lock: the client serialises calls on one pattern and its axes. Its
// plain values are atomic so that reading them never races.
#pragma once

#include "core/pattern_impl.h"
#include "platform/error_info.h"
#include "sampled/wobble_generator.h"

#include <beamweaver/step_wobble.h>

#include <atomic>

namespace Norvane::Lumis::Scanning {

class CPatternWobble : public IPatternImpl<IPatternWobble>,
                       public ICloneablePattern,
                       public ISupportErrorInfoImplEx<IPatternWobble, IPattern> {
  public:
    using Interfaces = InterfaceMap<IPatternWobble, ICloneablePattern, ISupportErrorInfo>;

    CPatternWobble();

    // IPatternWobble
    HRESULT get_DwellTime(double* value) override;
    // Only positive, finite times are taken: "Invalid DwellTime" (E_INVALIDARG) otherwise.
    HRESULT put_DwellTime(double value) override;
    HRESULT get_Count(std::int32_t* value) override;
    // Only counts >= 1 are taken: "Invalid Count" (E_INVALIDARG) otherwise.
    HRESULT put_Count(std::int32_t value) override;
    // The pattern's own axis objects, the same each time.
    HRESULT get_X(IWobbleAxis** value) override;
    HRESULT get_Y(IWobbleAxis** value) override;

    // IPattern
    // Rendered as it is, never through an exclusion zone; errors name the wobble's interface.
    HRESULT Render(IScanDefinition** scanDefinition) override;
    HRESULT Validate(IPatternValidationResult** result) override;
    // Count * DwellTime.
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;
    HRESULT GetDwellTimeResolution(double* resolution) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    // Copies the common values, DwellTime and Count, then each axis's values onto the target's axis.
    HRESULT CopyTo(IPattern* target) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    WobbleValues Values() const;
    void CopyWobblePropertiesTo(IPatternWobble* target);

    std::atomic<double> dwellTime_{WobbleValues{}.dwellTime};
    std::atomic<std::int32_t> count_{WobbleValues{}.count};
    CComPtr<IWobbleAxis> x_;
    CComPtr<IWobbleAxis> y_;
};

} // namespace Norvane::Lumis::Scanning
