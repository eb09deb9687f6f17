// The first spot list: positions sharing one DwellTime, each split into SamplesPerPosition samples of one
// tick, so the rendering counts in ticks of DwellTime / SamplesPerPosition. No lock (see spot_list_impl.h).
#pragma once

#include "platform/error_info.h"
#include "sampled/spot_list_impl.h"

#include <beamweaver/spot.h>

#include <atomic>
#include <vector>

namespace Norvane::Lumis::Scanning {

class CPatternSpotList : public SpotListImpl<IPatternSpotList>,
                         public ICloneablePattern,
                         public ISupportErrorInfoImplEx<IPatternSpotList, IPattern> {
  public:
    using Interfaces = InterfaceMap<IPatternSpotList, ICloneablePattern, ISupportErrorInfo>;

    CPatternSpotList();

    // IPatternSpotList
    HRESULT get__NewEnum(IUnknown** value) override;
    HRESULT Item(std::int32_t index, ICoordinateFloat** item) override;
    HRESULT get_Count(std::int32_t* value) override;
    // Appends X and Y as they are; positions outside the field render on its nearest edge.
    HRESULT Add(ICoordinateFloat* position) override;
    HRESULT Clear() override;
    // Any value is stored; Validate refuses what cannot be rendered.
    HRESULT get_DwellTime(double* value) override;
    HRESULT put_DwellTime(double value) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    double SampleDwellTime() const;
    CComPtr<IPatternValidationResult> MakeValidation();
    void CopySpotListPropertiesTo(IPatternSpotList* target);

    std::vector<coordinate<double>> positions_;
    std::atomic<double> dwellTime_{1e-6};
};

} // namespace Norvane::Lumis::Scanning
