// The bitmap file pattern: an image file, decoded by the image reader, milled pixel by pixel. The pattern
// keeps the reader's raw image (immutable) from the last successful Load and reads its pixels at every
// Render, so properties put after Load are used at the next Render. Every member holds the object's lock
// for its whole run.
#pragma once

#include "core/factory_construction.h"
#include "core/pattern_impl.h"
#include "platform/error_info.h"
#include "rasters/bitmap_file_image.h"

#include <beamweaver/bitmap.h>

#include <string>

namespace Norvane::Lumis::Scanning {

class CPatternBitmapFile : public IPatternShapeImpl<IPatternBitmapFile>,
                           public ICloneablePattern,
                           public IFactoryConstructed,
                           public ISupportErrorInfoImplEx<IPatternBitmapFile, IPattern> {
  public:
    using Interfaces =
        InterfaceMap<IPatternBitmapFile, IExclusionAwarePattern, ICloneablePattern, IFactoryConstructed,
                     ISupportErrorInfo, IPatternSettingsAccess, IPatternListRendering>;

    // No blanking, the other rendering properties at their defaults.
    CPatternBitmapFile();

    // IPatternBitmapFile
    HRESULT Load(BSTR fileName) override;
    HRESULT get_fileName(BSTR* value) override;
    HRESULT get_ImageSize(ISize2DInt** value) override;
    HRESULT get_Rectangle(IRectangleFloat** value) override;
    HRESULT put_Rectangle(IRectangleFloat* value) override;
    HRESULT get_MinDwellTime(double* value) override;
    HRESULT put_MinDwellTime(double value) override;
    HRESULT get_MaxDwellTime(double* value) override;
    HRESULT put_MaxDwellTime(double value) override;
    HRESULT get_ScanStrategy(IScanStrategyRaster** value) override;
    HRESULT put_ScanStrategy(IScanStrategyRaster* value) override;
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

    // IFactoryConstructed: a BitmapFileFactoryValues record. As the construction does, it refuses a
    // MinDwellTime above MaxDwellTime with "Invalid dwelltime" and loads the file when a name is given
    // (a failed load fails the store); the dwell times are stored untested otherwise.
    HRESULT StoreFactoryValues(const FactoryValues* values) override;

  protected:
    ListRendering RenderPointList() override;

  private:
    // Decodes the file and checks the image whole before it replaces the stored name and image.
    void LoadImage(const std::u16string& name);
    CComPtr<IPatternValidationResult> MakeValidation();
    // Pre-blanking, every pixel's unquantized dwell and post-blanking; validates first.
    double LoopTime();
    void CheckBlankingFrequency();
    void CopyBitmapPropertiesTo(IPatternBitmapFile* target);

    BitmapGeometry geometry_;
    std::u16string fileName_;
    CComPtr<IRawImage2> image_;
};

} // namespace Norvane::Lumis::Scanning
