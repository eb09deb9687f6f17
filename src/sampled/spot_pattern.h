// The spot pattern: one position held for at least one acquisition update interval, as a run of identical
// exposure points. No transformation matrix, no blanking, no scan strategy. Every member holds the
// object's lock for its whole run, so a render never sees a half-changed spot.
#pragma once

#include "core/factory_construction.h"
#include "core/pattern_impl.h"
#include "platform/error_info.h"
#include "sampled/spot_generator.h"

#include <beamweaver/spot.h>

namespace Norvane::Lumis::Scanning {

class CPatternSpot : public IPatternShapeImpl<IPatternSpot>,
                     public ICloneablePattern,
                     public IFactoryConstructed,
                     public ISupportErrorInfoImplEx<IPatternSpot, IPattern> {
  public:
    using Interfaces =
        InterfaceMap<IPatternSpot, IExclusionAwarePattern, ICloneablePattern, IFactoryConstructed,
                     ISupportErrorInfo, IPatternSettingsAccess, IPatternListRendering>;

    CPatternSpot();

    // IPatternSpot
    HRESULT get_Position(ICoordinateFloat** value) override;
    HRESULT put_Position(ICoordinateFloat* value) override;
    HRESULT get_DwellTime(double* value) override;
    HRESULT put_DwellTime(double value) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // IPatternShape
    HRESULT Accept(IPatternShapeVisitor* visitor) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

    // IFactoryConstructed: a SpotFactoryValues record. Unlike the setters, the construction tests it: a
    // coordinate outside [0, 1] fails with "coordinates must be in 0..1 range", a dwell time that is not a
    // positive, finite time with "invalid dwelltime".
    HRESULT StoreFactoryValues(const FactoryValues* values) override;

  protected:
    ListRendering RenderPointList() override;

  private:
    CComPtr<IPatternValidationResult> MakeValidation();
    void CopySpotPropertiesTo(IPatternSpot* target);

    SpotValues spot_;
};

} // namespace Norvane::Lumis::Scanning
