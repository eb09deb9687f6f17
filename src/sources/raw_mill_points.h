// The raw mill points pattern: a sub-pattern collection the client filled with DAC points and dwell ticks,
// played as it is. The pattern keeps the client's collection itself (no copy), adds no points and applies
// no matrix or blanking; its rendering hands out that same collection, so later changes to its points
// show there too. Only a rendering through an exclusion zone works on a copy, so the zone never cuts the
// client's own lists. Members hold the object's lock; the client's collection is not guarded by it.
#pragma once

#include "core/pattern_impl.h"
#include "platform/error_info.h"

#include <beamweaver/sources.h>

namespace Norvane::Lumis::Scanning {

class CPatternRawMillPoints : public IPatternImpl<IPatternRawMillPoints>,
                              public ICloneablePattern,
                              public ISupportErrorInfoImplEx<IPatternRawMillPoints, IPattern> {
  public:
    using Interfaces =
        InterfaceMap<IPatternRawMillPoints, IExclusionAwarePattern, ICloneablePattern, ISupportErrorInfo>;

    CPatternRawMillPoints();

    // IPatternRawMillPoints
    HRESULT get_Pattern(ISubPatternCollection** value) override;
    HRESULT put_Pattern(ISubPatternCollection* value) override;
    HRESULT get_AllowSubPatternNavigation(VARIANT_BOOL* value) override;
    HRESULT put_AllowSubPatternNavigation(VARIANT_BOOL value) override;
    HRESULT get_BlankBeamBetweenSubPatterns(VARIANT_BOOL* value) override;
    HRESULT put_BlankBeamBetweenSubPatterns(VARIANT_BOOL value) override;

    // IPattern
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;
    HRESULT GetMinDwellTime(double* dwellTime) override;
    HRESULT GetMaxDwellTime(double* dwellTime) override;
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override;
    HRESULT GetDwellTimeResolution(double* resolution) override;
    // The scan device's gate pulse is not driven from raw points: reads false, and true is not implemented.
    HRESULT get_EnableGatePulse(VARIANT_BOOL* value) override;
    HRESULT put_EnableGatePulse(VARIANT_BOOL value) override;

    // IExclusionAwarePattern
    HRESULT RenderWithExclusion(IPatternPointFilter* filter, IScanDefinition** scanDefinition) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    // The stored collection; none fails with "SubPatternCollection object is null".
    ISubPatternCollection* StoredCollection() const;
    double DwellOf(std::uint16_t ticks) const;
    CComPtr<IScanDefinition> RenderCollection(ISubPatternCollection* collection);
    void CopyRawMillPropertiesTo(IPatternRawMillPoints* target);

    CComPtr<ISubPatternCollection> collection_;
    double dwellTimeBase_ = 2.5e-8;
    bool allowNavigation_ = false;
    bool blankBetween_ = false;
};

} // namespace Norvane::Lumis::Scanning
