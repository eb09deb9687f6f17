// The shared base of the acquisition rasters. Their line templates are shared by many sub patterns, so
// an exclusion filter must not run over the rendered collection in place: the filter is handed to the
// raster's own render step, which filters a private copy per placement (TemplatePlacer).
#pragma once

#include "core/pattern_impl.h"

namespace Norvane::Lumis::Scanning {

template <class I> class AcquisitionRasterImpl : public IPatternImpl<I> {
  public:
    using IPatternImpl<I>::IPatternImpl;

    HRESULT RenderWithExclusion(IPatternPointFilter* filter, IScanDefinition** scanDefinition) override {
        return Guarded(IExclusionAwarePattern::iid, scanDefinition, [&] {
            *scanDefinition = WithinRenderingMemory([&] { return RenderRaster(filter); }).Detach();
        });
    }
    // Every pixel of a raster dwells the one DwellTime.
    HRESULT GetMinDwellTime(double* dwellTime) override { return this->get_DwellTime(dwellTime); }
    HRESULT GetMaxDwellTime(double* dwellTime) override { return this->get_DwellTime(dwellTime); }

  protected:
    CComPtr<IScanDefinition> RenderPattern() override { return RenderRaster(nullptr); }
    // Builds the collection and the raster scan definition; filter may be null. Takes the object's lock.
    virtual CComPtr<IScanDefinition> RenderRaster(IPatternPointFilter* filter) = 0;
};

} // namespace Norvane::Lumis::Scanning
