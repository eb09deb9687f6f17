// The image-acquisition raster: line templates placed once per selected image line, in interlace order
// and repeated for line integration. Every member holds the object's lock for its whole run.
#pragma once

#include "core/factory_construction.h"
#include "platform/error_info.h"
#include "rasters/acquisition_raster_impl.h"
#include "rasters/raster_scan_plan.h"

#include <beamweaver/raster_scan.h>

namespace Norvane::Lumis::Scanning {

// Holds the raster settings in values_ and their dwell-time resolution in resolution_. Setters
// check and store, RenderRaster turns the settings into a scan definition, and Clone and CopyTo
// replay the settings into another object through that object's setters.
class CRasterScan : public AcquisitionRasterImpl<IRasterScan>,
                    public ICloneablePattern,
                    public IFactoryConstructed,
                    public ISupportErrorInfoImplEx<IRasterScan, IPattern> {
  public:
    using Interfaces = InterfaceMap<IRasterScan, IExclusionAwarePattern, ICloneablePattern,
                                    IFactoryConstructed, ISupportErrorInfo>;

    CRasterScan();

    // IRasterScan
    HRESULT get_RenderingProperties(IRasterRenderingProperties** value) override;
    HRESULT put_RenderingProperties(IRasterRenderingProperties* value) override;
    HRESULT get_ImageSize(ISize2DInt** value) override;
    HRESULT put_ImageSize(ISize2DInt* value) override;
    HRESULT get_SelectedArea(IRectangleFloat** value) override;
    HRESULT put_SelectedArea(IRectangleFloat* value) override;
    HRESULT get_DwellTime(double* value) override;
    HRESULT put_DwellTime(double value) override;
    HRESULT get_ScanStrategy(IScanStrategyRaster** value) override;
    HRESULT put_ScanStrategy(IScanStrategyRaster* value) override;
    HRESULT get_LineInterlace(std::int32_t* value) override;
    HRESULT put_LineInterlace(std::int32_t value) override;
    HRESULT get_LineIntegrate(std::int32_t* value) override;
    HRESULT put_LineIntegrate(std::int32_t value) override;
    HRESULT get_ScanSynchronization(ScanSynchronizationType* value) override;
    HRESULT put_ScanSynchronization(ScanSynchronizationType value) override;
    HRESULT GetLineTime(double* lineTime) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetDwellTimeResolution(double* resolution) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

    // IFactoryConstructed: a RasterFactoryValues record, stored untested, the resolution computed for its
    // dwell time.
    HRESULT StoreFactoryValues(const FactoryValues* values) override;

  protected:
    // The filter may be null, in which case every placement shares its template unfiltered.
    CComPtr<IScanDefinition> RenderRaster(IPatternPointFilter* filter) override;

  private:
    // Shared by put_LineInterlace and put_LineIntegrate to store a count of at least 1 in the
    // chosen field.
    HRESULT PutCount(std::int32_t value, std::int32_t RasterScanValues::*field);
    RasterClock Clock() const;
    bool IsValid() const;
    void CopyRasterPropertiesTo(IRasterScan* target);

    // Must stay declared before resolution_, because the constructor computes resolution_ from
    // values_.dwellTime.
    RasterScanValues values_;
    // Recomputed whenever dwellTime is stored. put_DwellTime keeps it positive and finite;
    // StoreFactoryValues does not check it.
    double resolution_;
};

} // namespace Norvane::Lumis::Scanning
