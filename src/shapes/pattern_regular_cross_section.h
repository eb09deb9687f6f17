// The regular cross section: a staircase milled as a collection of rectangles, each one section shorter
// than the one before. It writes no points itself. Every member holds the object's lock for its whole run.
#pragma once

#include "platform/error_info.h"
#include "shapes/cross_section_impl.h"

namespace Norvane::Lumis::Scanning {

class CPatternRegularCrossSection
    : public CrossSectionImpl<IPatternRegularCrossSection>,
      public ICloneablePattern,
      public IFactoryConstructed,
      public ISupportErrorInfoImplEx<IPatternRegularCrossSection, ICloneablePattern> {
  public:
    using Interfaces =
        InterfaceMap<IPatternRegularCrossSection, ICloneablePattern, IFactoryConstructed, ISupportErrorInfo>;

    CPatternRegularCrossSection();

    // IPatternRegularCrossSection (the shared geometry is in CrossSectionImpl)
    HRESULT get_SectionCount(std::int32_t* value) override;
    // 1 to 65536, else E_INVALIDARG.
    HRESULT put_SectionCount(std::int32_t value) override;
    HRESULT GetEffectiveLoopTime(double* loopTime) override;

    // IPattern: always valid ("OK"); the loop time is the sections' with their blanking.
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;

    // IPatternShape
    HRESULT Accept(IPatternShapeVisitor* visitor) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

    // IFactoryConstructed: a RegularCrossSectionFactoryValues record, stored untested.
    HRESULT StoreFactoryValues(const FactoryValues* values) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    // One solid rectangle per section, each played once, in section order.
    CComPtr<IBeamweaverCollection> BuildSections();
    CComPtr<IPatternShape> SectionRectangle(const RectangleFloat& area) const;
    void CopySectionPropertiesTo(IPatternRegularCrossSection* target);

    std::int32_t sectionCount_ = 5;
};

} // namespace Norvane::Lumis::Scanning
