// The EELS raster: every pixel of the selected area visited once and marked for the spectrum detector.
// Every member holds the object's lock for its whole run.
#pragma once

#include "platform/error_info.h"
#include "rasters/acquisition_raster_impl.h"
#include "rasters/eels_raster_generator.h"

#include <beamweaver/raster_scan.h>

namespace Norvane::Lumis::Scanning {

class CEelsRaster : public AcquisitionRasterImpl<IEelsRaster>,
                    public ICloneablePattern,
                    public ISupportErrorInfoImplEx<IEelsRaster, IPattern> {
  public:
    using Interfaces =
        InterfaceMap<IEelsRaster, IExclusionAwarePattern, ICloneablePattern, ISupportErrorInfo>;

    CEelsRaster();

    // IEelsRaster
    HRESULT get_ScanAlignmentsX(IScanAlignments** value) override;
    HRESULT put_ScanAlignmentsX(IScanAlignments* value) override;
    HRESULT get_ScanAlignmentsY(IScanAlignments** value) override;
    HRESULT put_ScanAlignmentsY(IScanAlignments* value) override;
    HRESULT get_ImageSize(ISize2DInt** value) override;
    HRESULT put_ImageSize(ISize2DInt* value) override;
    HRESULT get_SelectedArea(IRectangleFloat** value) override;
    HRESULT put_SelectedArea(IRectangleFloat* value) override;
    HRESULT get_DwellTime(double* value) override;
    HRESULT put_DwellTime(double value) override;
    HRESULT get_GatePulseIdleTime(double* value) override;
    HRESULT put_GatePulseIdleTime(double value) override;
    HRESULT get_AcqEnableWhileWaiting(VARIANT_BOOL* value) override;
    HRESULT put_AcqEnableWhileWaiting(VARIANT_BOOL value) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetDwellTimeResolution(double* resolution) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

  protected:
    CComPtr<IScanDefinition> RenderRaster(IPatternPointFilter* filter) override;

  private:
    HRESULT GetAlignment(const PatternAlignment& alignment, IScanAlignments** value);
    HRESULT PutAlignment(PatternAlignment& alignment, IScanAlignments* value, const char* name);
    double Resolution() const;
    void CopyEelsPropertiesTo(IEelsRaster* target);

    EelsRasterValues values_;
};

} // namespace Norvane::Lumis::Scanning
