// The image reader component: decodes a bitmap file (BMP or PNG) into a raw image that patterns read
// pixel by pixel.
#pragma once

#include "platform/member_description.h"

#include <beamweaver/identifiers.h>

#include <cstdint>

inline constexpr IID IID_IImageReader = MakeGuid("87F3902F-37A7-42F2-9E32-09540FEAE9A3");

// How the bytes of one pixel are laid out (the encoding code of a raw image).
enum RawImageEncoding : std::int32_t {
    RawImageEncoding_Gray = 0, // one gray sample per pixel, of BitsPerPixel bits
    RawImageEncoding_Bgra = 4, // blue, green, red, alpha samples of BitsPerPixel / 4 bits each
    RawImageEncoding_Bgr = 5,  // blue, green, red samples of BitsPerPixel / 3 bits each
};

// A decoded image as one plane of pixel samples. Not automation-compatible: it hands out memory.
//
// Pixel (column i, row j) starts at data + Offset + j × RowStride + i × PixelStride, where data is the
// address GetPlaneData gives for plane 0; row 0 is the top row. Samples of 16 bits are little-endian;
// samples of fewer than 8 bits are held one per byte, scaled to 0..255. The memory stays valid, and
// unchanged, as long as the raw image is referenced.
struct IRawImage2 : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = IID_IRawImage2;

    virtual HRESULT GetWidth(std::int32_t* width) = 0;
    virtual HRESULT GetHeight(std::int32_t* height) = 0;
    virtual HRESULT GetBitsPerPixel(std::int32_t* bits) = 0;
    virtual HRESULT GetEncoding(std::int32_t* encoding) = 0;
    virtual HRESULT GetOffset(std::int32_t* offset) = 0;
    virtual HRESULT GetPixelStride(std::int32_t* stride) = 0;
    virtual HRESULT GetRowStride(std::int32_t* stride) = 0;
    // The start of a plane's memory; the image has only plane 0, any other plane is E_INVALIDARG.
    virtual HRESULT GetPlaneData(std::int32_t plane, const std::uint8_t** data) = 0;

  protected:
    ~IRawImage2() = default;
};

// Loads a file by name and hands out its raw image. A reader that has not loaded a file, or whose last
// Load failed before any success, hands out a null raw image. A failed Load keeps the previous image.
//
// Load refuses, with E_INVALIDARG and a message: a file that cannot be read ("Cannot open image file
// <name>"), one larger than 1 GiB ("Image file larger than 1 GiB"), one that is neither BMP nor PNG
// ("Unknown image file format"), a BMP it cannot decode ("Invalid BMP file: <reason>"), a PNG it cannot
// decode ("Invalid PNG file: <reason>"), and an image of more than 2^28 pixels ("Image larger than
// 268435456 pixels"), the last before any pixel memory is allocated.
#define IImageReader_MEMBERS(X)                                                                              \
    X(METHOD, Load, (BSTR fileName))                                                                         \
    X(GET, IRawImage2*, RawImage)
BW_INTERFACE(IImageReader, IDispatch, IImageReader_MEMBERS);
