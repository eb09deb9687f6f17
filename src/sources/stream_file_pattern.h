// The stream file pattern: points read from a text file (see stream_file_format.h), played with the usual
// lead-in and post-blanking points, through the transformation matrix, RepeatCount times per rendering.
// A new pattern has no points and no file name, and blanks neither before nor after its points. Every
// member holds the object's lock, so no call sees a half-loaded file; a failed Load keeps the previous
// points, file name and dwell time resolution.
#pragma once

#include "core/pattern_impl.h"
#include "platform/error_info.h"
#include "sources/stream_file_format.h"

#include <beamweaver/sources.h>

#include <optional>
#include <string>

namespace Norvane::Lumis::Scanning {

class CPatternStreamFile : public IPatternShapeImpl<IPatternStreamFile>,
                           public ICloneablePattern,
                           public ISupportErrorInfoImplEx<IPatternStreamFile, IPattern> {
  public:
    using Interfaces = InterfaceMap<IPatternStreamFile, IExclusionAwarePattern, ICloneablePattern,
                                    ISupportErrorInfo, IPatternSettingsAccess>;

    CPatternStreamFile();

    // IPatternStreamFile
    HRESULT Load(BSTR fileName) override;
    HRESULT get_fileName(BSTR* value) override;
    HRESULT get_TransformationMatrix(ITransformationMatrix2D** value) override;
    HRESULT put_TransformationMatrix(ITransformationMatrix2D* value) override;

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

  protected:
    CComPtr<IScanDefinition> RenderPattern() override;

  private:
    void LoadFile(BSTR fileName);
    // Recomputes the resolution for the longest dwell; refuses points shorter than one tick of it.
    void UpdateResolutionFor(const StreamFileContents& contents);
    double LoopTime() const;
    void CopyStreamFilePropertiesTo(IPatternStreamFile* target);

    std::optional<std::u16string> fileName_;
    StreamFileContents contents_;
};

} // namespace Norvane::Lumis::Scanning
