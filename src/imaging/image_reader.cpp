/*
 * Reads a named image file whole into memory, after checks on its type and size. The reader object
 * decodes the bytes into a raw image and keeps it until the next successful Load. get_RawImage
 * hands out that stored object.
 */
#include "imaging/image_reader.h"

#include "imaging/decoded_image.h"
#include "imaging/raw_image.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Norvane::Imaging {

namespace {

[[noreturn]] void CannotOpen(const std::string& path) {
    throw std::invalid_argument("Cannot open image file " + path);
}

} // namespace

std::vector<std::uint8_t> ReadImageFile(const std::string& path) {
    std::error_code error;
    // The error_code overloads keep filesystem failures from throwing. A missing path or a
    // directory becomes the same invalid_argument as an unreadable file.
    if (!std::filesystem::is_regular_file(path, error))
        CannotOpen(path);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        CannotOpen(path);
    if (size > kMaximumImageFileBytes)
        throw std::invalid_argument("Image file larger than 1 GiB");
    std::ifstream in(path, std::ios::binary);
    // The buffer is sized from file_size. A file that shrinks before it is read fails the read and
    // is refused.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        CannotOpen(path);
    return bytes;
}

// The new image replaces the stored one only once it is decoded whole.
HRESULT CImageReader::Load(BSTR fileName) {
    return Guarded(IID_IImageReader, mutex_, [&] {
        const std::vector<std::uint8_t> file = ReadImageFile(Utf16ToUtf8(BstrView(fileName)));
        image_ = CComObjectEx<CRawImage>::CreateInstance<IRawImage2>(DecodeImage(file));
    });
}

HRESULT CImageReader::get_RawImage(IRawImage2** value) {
    return Guarded(IID_IImageReader, mutex_, value, [&] { return image_.CopyTo(value); });
}

} // namespace Norvane::Imaging
