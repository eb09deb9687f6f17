// The step pattern: two lines over the diagonal of a fixed DAC square, X ramping from corner to corner
// while Y jumps between its extremes part-way through each line. Only LineTime and Delay are settable.
//
// The step takes no lock of its own: the client serialises calls on one object. Its two values are
// atomic so that reading them never races.
#pragma once

#include "core/pattern_impl.h"
#include "platform/error_info.h"
#include "sampled/step_generator.h"

#include <beamweaver/step_wobble.h>

#include <atomic>

namespace Norvane::Lumis::Scanning {

class CPatternStep : public IPatternImpl<IPatternStep>,
                     public ICloneablePattern,
                     public ISupportErrorInfoImplEx<IPatternStep, IPattern> {
  public:
    using Interfaces = InterfaceMap<IPatternStep, ICloneablePattern, ISupportErrorInfo>;

    CPatternStep();

    // IPatternStep
    HRESULT get_LineTime(double* value) override;
    // Only values > 0 are taken (E_INVALIDARG otherwise); one too long for a point list fails Render.
    HRESULT put_LineTime(double value) override;
    HRESULT get_Delay(double* value) override;
    // Any value is taken.
    HRESULT put_Delay(double value) override;

    // IPattern
    // Rendered as it is, never through an exclusion zone; errors name the step's interface.
    HRESULT Render(IScanDefinition** scanDefinition) override;
    HRESULT Validate(IPatternValidationResult** result) override;
    // The time of one line, N * d, although the rendering holds two.
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;
    HRESULT GetDwellTimeResolution(double* resolution) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    // Copies the common values and LineTime; Delay stays the target's own.
    HRESULT CopyTo(IPattern* target) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    StepValues Values() const;
    double PointDwell() const;
    void CopyStepPropertiesTo(IPatternStep* target);

    std::atomic<double> lineTime_{StepValues{}.lineTime};
    std::atomic<double> delay_{StepValues{}.delay};
};

} // namespace Norvane::Lumis::Scanning
