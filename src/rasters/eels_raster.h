// The EELS raster: every pixel of the selected area visited once and marked for the spectrum detector.
// Every member holds the object's lock for its whole run.
#pragma once

#include "core/factory_construction.h"
#include "platform/error_info.h"
#include "rasters/acquisition_raster_impl.h"
#include "rasters/eels_raster_generator.h"

#include <beamweaver/raster_scan.h>

namespace Norvane::Lumis::Scanning {

class CEelsRaster : public AcquisitionRasterImpl<IEelsRaster>,
                    public ICloneablePattern,
                    public IFactoryConstructed,
                    public ISupportErrorInfoImplEx<IEelsRaster, IPattern> {
  public:
    using Interfaces = InterfaceMap<IEelsRaster, IExclusionAwarePattern, ICloneablePattern,
                                    IFactoryConstructed, ISupportErrorInfo>;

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

    // IFactoryConstructed: an EelsRasterFactoryValues record, tested as the construction tests it, in this
    // order: a size without pixels fails with "invalid ImageSize", an area value outside [0, 1] with
    // "coordinates must be in 0..1 range", a dwell time that is not a positive, finite time with "invalid
    // dwelltime".
    HRESULT StoreFactoryValues(const FactoryValues* values) override;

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
