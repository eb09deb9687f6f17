// The multi-pass cross section: a wedge milled as a collection of lines, each played a number of times
// that grows linearly from the first line to the last. It writes no points itself. Every member holds the
// object's lock for its whole run.
#pragma once

#include "platform/error_info.h"
#include "shapes/cross_section_impl.h"

namespace Norvane::Lumis::Scanning {

class CPatternMultiPassCrossSection
    : public CrossSectionImpl<IPatternMultiPassCrossSection>,
      public ICloneablePattern,
      public IFactoryConstructed,
      public ISupportErrorInfoImplEx<IPatternMultiPassCrossSection, ICloneablePattern> {
  public:
    using Interfaces = InterfaceMap<IPatternMultiPassCrossSection, ICloneablePattern, IFactoryConstructed,
                                    ISupportErrorInfo>;

    CPatternMultiPassCrossSection();

    // IPatternMultiPassCrossSection (the shared geometry is in CrossSectionImpl)
    HRESULT get_PassCount(std::int32_t* value) override;
    // At least 1, else E_INVALIDARG.
    HRESULT put_PassCount(std::int32_t value) override;
    HRESULT get_ScanRatio(double* value) override;
    // Positive and finite, else E_INVALIDARG.
    HRESULT put_ScanRatio(double value) override;
    HRESULT get_BlankBeamBetweenLines(VARIANT_BOOL* value) override;
    HRESULT put_BlankBeamBetweenLines(VARIANT_BOOL value) override;
    // The mean time of one line; computed without validating.
    HRESULT GetEffectiveLoopTime(double* loopTime) override;

    // IPattern: invalid ("DwellTime out of range. ") when the dwell is finer than the resolution.
    HRESULT Validate(IPatternValidationResult** result) override;
    HRESULT GetLoopTime(double* loopTime) override;

    // IPatternShape
    HRESULT Accept(IPatternShapeVisitor* visitor) override;

    // ICloneablePattern
    HRESULT Clone(IPattern** clone) override;
    HRESULT CopyTo(IPattern* target) override;

    // IFactoryConstructed: a MultiPassCrossSectionFactoryValues record, stored untested.
    HRESULT StoreFactoryValues(const FactoryValues* values) override;

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    CComPtr<IPatternValidationResult> MakeValidation();
    // One line per line of the wedge that gets passes, its passes as its element's repeat count.
    CComPtr<IBeamweaverCollection> BuildLines();
    CComPtr<IPatternShape> WedgeLine(const PassLine& line) const;
    void CopyWedgePropertiesTo(IPatternMultiPassCrossSection* target);

    std::int32_t passCount_ = 1;
    double scanRatio_ = 1.0;
    bool blankBetweenLines_ = true;
};

} // namespace Norvane::Lumis::Scanning
