/*
 * Turns the image reader's interfaces into plain values. LoadRawImage creates a reader, loads a
 * file and returns its raw image. ReadRawImageRecord copies that image's size, pixel format,
 * offset, strides and first plane pointer into a RawImageRecord. CheckBitmapImage refuses any
 * record the bitmap generator cannot read.
 */
#include "rasters/bitmap_file_image.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

RawImageRecord ReadRawImageRecord(IRawImage2* image) {
    if (image == nullptr)
        throw std::invalid_argument("null IRawImage2");
    RawImageRecord record;
    CheckResult(image->GetWidth(&record.width));
    CheckResult(image->GetHeight(&record.height));
    CheckResult(image->GetBitsPerPixel(&record.bitsPerPixel));
    CheckResult(image->GetEncoding(&record.encoding));
    CheckResult(image->GetOffset(&record.offset));
    CheckResult(image->GetPixelStride(&record.pixelStride));
    CheckResult(image->GetRowStride(&record.rowStride));
    // Only plane 0 is read, and the offset is applied later by RawImageRecord::Pixels.
    CheckResult(image->GetPlaneData(0, &record.data));
    return record;
}

CComPtr<IRawImage2> LoadRawImage(const std::u16string& fileName) {
    CComPtr<IImageReader> reader = CreateInstance<IImageReader>(CLSID_ImageReader);
    CheckResult(reader->Load(CComBSTR(fileName)));
    CComPtr<IRawImage2> image;
    CheckResult(reader->get_RawImage(&image));
    if (!image)
        throw std::invalid_argument("null IRawImage2");
    return image;
}

void CheckBitmapImage(const RawImageRecord& record) {
    // PixelTypeOf runs before the size and memory tests, so an unknown encoding/bits pair throws
    // its own message rather than "Unsupported BMP format".
    const std::int32_t pixelType = PixelTypeOf(record.encoding, record.bitsPerPixel);
    if (record.width < 1 || record.height < 1 || pixelType != kBitmapPixelType || record.data == nullptr)
        throw std::invalid_argument("Unsupported BMP format");
}

} // namespace Norvane::Lumis::Scanning
