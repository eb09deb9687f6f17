// The bitmap file pattern's side of the image reader: loading a file through the reader created by class
// identifier, and reading the raw image it hands out into plain values.
#pragma once

#include "platform/com_ptr.h"
#include "rasters/bitmap_file_generator.h"

#include <beamweaver/imaging.h>

#include <string>

namespace Norvane::Lumis::Scanning {

// What a raw image says about itself, read once through its interface.
struct RawImageRecord {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t encoding = 0;
    std::int32_t offset = 0;
    std::int32_t pixelStride = 0;
    std::int32_t rowStride = 0;
    const std::uint8_t* data = nullptr;

    BitmapPixels Pixels() const { return {width, height, pixelStride, rowStride, data + offset}; }
};

// A null image throws std::invalid_argument "null IRawImage2"; a failing getter throws its HRESULT with
// the raw image's error information.
RawImageRecord ReadRawImageRecord(IRawImage2* image);

// Creates the image reader (a failure names "CoCreateInstance({CLSID})"), loads the file (the reader's
// error propagates) and returns its raw image, which is not null.
CComPtr<IRawImage2> LoadRawImage(const std::u16string& fileName);

// Throws std::invalid_argument "Unsupported RawImage encoding/bits" for a pair outside the pixel types,
// "Unsupported BMP format" for any image that is not at least 1 × 1 pixels of pixel type 18 with memory.
void CheckBitmapImage(const RawImageRecord& record);

} // namespace Norvane::Lumis::Scanning
