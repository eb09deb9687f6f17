#include "imaging/raw_image.h"

namespace Norvane::Imaging {

namespace {

// Nothing here can throw: every member hands out a stored value.
HRESULT Hand(std::int32_t* out, std::int32_t value) {
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}

} // namespace

HRESULT CRawImage::GetWidth(std::int32_t* width) {
    return Hand(width, image_.width);
}

HRESULT CRawImage::GetHeight(std::int32_t* height) {
    return Hand(height, image_.height);
}

HRESULT CRawImage::GetBitsPerPixel(std::int32_t* bits) {
    return Hand(bits, image_.bitsPerPixel);
}

HRESULT CRawImage::GetEncoding(std::int32_t* encoding) {
    return Hand(encoding, image_.encoding);
}

// Rows are stored from the top, so the first pixel is where the memory begins.
HRESULT CRawImage::GetOffset(std::int32_t* offset) {
    return Hand(offset, 0);
}

HRESULT CRawImage::GetPixelStride(std::int32_t* stride) {
    return Hand(stride, image_.pixelStride);
}

HRESULT CRawImage::GetRowStride(std::int32_t* stride) {
    return Hand(stride, image_.rowStride);
}

HRESULT CRawImage::GetPlaneData(std::int32_t plane, const std::uint8_t** data) {
    if (data == nullptr)
        return E_POINTER;
    if (plane != 0)
        return E_INVALIDARG;
    *data = image_.pixels.get();
    return S_OK;
}

} // namespace Norvane::Imaging
