// The raw image a reader hands out: a decoded image, immutable once made, so no lock is taken.
#pragma once

#include "imaging/decoded_image.h"
#include "platform/object.h"

#include <beamweaver/imaging.h>

namespace Norvane::Imaging {

class CRawImage : public CComObjectRootBase, public IRawImage2 {
  public:
    using Interfaces = InterfaceMap<IRawImage2>;

    explicit CRawImage(DecodedImage image) : image_(std::move(image)) {}

    HRESULT GetWidth(std::int32_t* width) override;
    HRESULT GetHeight(std::int32_t* height) override;
    HRESULT GetBitsPerPixel(std::int32_t* bits) override;
    HRESULT GetEncoding(std::int32_t* encoding) override;
    HRESULT GetOffset(std::int32_t* offset) override;
    HRESULT GetPixelStride(std::int32_t* stride) override;
    HRESULT GetRowStride(std::int32_t* stride) override;
    HRESULT GetPlaneData(std::int32_t plane, const std::uint8_t** data) override;

  private:
    const DecodedImage image_;
};

} // namespace Norvane::Imaging
