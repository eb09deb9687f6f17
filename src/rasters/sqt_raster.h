// The SQT raster: a full-image raster over a fixed span, one tick per point. Every member holds the
// object's lock for its whole run.
#pragma once

#include "platform/error_info.h"
#include "rasters/acquisition_raster_impl.h"
#include "rasters/sqt_raster_generator.h"

#include <beamweaver/raster_scan.h>

namespace Norvane::Lumis::Scanning {

// Builds on the acquisition raster base, overriding its RenderRaster, and adds cloning and
// error-info support. The interface map lists the interfaces the object answers for, including
// IExclusionAwarePattern.
class CSqtRaster : public AcquisitionRasterImpl<ISqtRaster>,
                   public ICloneablePattern,
                   public ISupportErrorInfoImplEx<ISqtRaster, IPattern> {
  public:
    using Interfaces = InterfaceMap<ISqtRaster, IExclusionAwarePattern, ICloneablePattern, ISupportErrorInfo>;

    CSqtRaster();

    // ISqtRaster
    HRESULT get_ImageSize(ISize2DInt** value) override;
    HRESULT put_ImageSize(ISize2DInt* value) override;
    HRESULT get_DwellTime(double* value) override;
    HRESULT put_DwellTime(double value) override;
    HRESULT get_Sync(double* value) override;
    HRESULT put_Sync(double value) override;
    HRESULT get_PreScan(double* value) override;
    HRESULT put_PreScan(double value) override;
    HRESULT get_Flyback(double* value) override;
    HRESULT put_Flyback(double value) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetDwellTimeResolution(double* resolution) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

  protected:
    // Builds the scan definition under the object lock and hands the filter to the template
    // placer.
    CComPtr<IScanDefinition> RenderRaster(IPatternPointFilter* filter) override;

  private:
    // Takes a pointer to a double member of SqtRasterValues, so one body serves the DwellTime,
    // Sync, PreScan and Flyback reads.
    HRESULT GetValue(double SqtRasterValues::*field, double* value);
    HRESULT PutFraction(double SqtRasterValues::*field, double value, const char* message);
    void CopySqtPropertiesTo(ISqtRaster* target);

    // Holds every SQT property; each access takes Mutex().
    SqtRasterValues values_;
};

} // namespace Norvane::Lumis::Scanning
