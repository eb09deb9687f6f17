#include "imaging/decoded_image.h"

#include "imaging/bmp_layout.h"

#include <beamweaver/imaging.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>
#include <string>
#include <utility>

namespace Norvane::Imaging {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kPngHeaderEnd = 33;               // signature, IHDR length, type, 13 data bytes, CRC
constexpr std::uint32_t kImageHeaderChunk = 0x49484452; // "IHDR"
constexpr std::uint32_t kImageDataChunk = 0x49444154;   // "IDAT"
constexpr std::uint32_t kImageEndChunk = 0x49454E44;    // "IEND"

// How a decoded image presents its pixels: samples per pixel in the order of the encoding, and bits per
// sample (16 for 16-bit sources, else 8 in memory even where the source's depth is lower).
struct Presentation {
    int channels = 0;
    int sampleBits = 8;
    std::int32_t bitsPerPixel = 0;
    std::int32_t encoding = 0;
};

struct StbImageFree {
    void operator()(std::uint8_t* pixels) const { stbi_image_free(pixels); }
};

// Deflate packs at most about 1032 bytes into one, so image data this much shorter than the rows cannot
// hold them; refusing it keeps a small file from making the decoder allocate the image its header claims.
constexpr std::uint64_t kDeflateMaximumRatio = 1032;

bool IsPng(std::span<const std::uint8_t> file) {
    return file.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin());
}

std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

Presentation Gray(int sourceBits) {
    return {1, sourceBits == 16 ? 16 : 8, sourceBits, RawImageEncoding_Gray};
}

Presentation Colour(int channels, int sampleBits) {
    return {channels, sampleBits, channels * sampleBits,
            channels == 4 ? RawImageEncoding_Bgra : RawImageEncoding_Bgr};
}

void CheckPixelCount(std::uint64_t width, std::uint64_t height) {
    if (width * height > kMaximumImagePixels)
        throw std::invalid_argument("Image larger than 268435456 pixels");
}

int PngSamplesPerPixel(int colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// Walks the chunks from the header to the end chunk, each within the file, and sums the lengths of the
// image data chunks. The decoder sizes its buffers from chunk lengths before it reads them, so a length
// beyond the file must be refused first.
std::uint64_t ImageDataLength(std::span<const std::uint8_t> file) {
    constexpr std::size_t kChunkFrame = 12; // length, type and CRC around the data
    std::uint64_t imageData = 0;
    std::size_t at = kPngSignature.size();
    while (true) {
        if (file.size() - at < kChunkFrame)
            throw std::invalid_argument("Invalid PNG file: the file ends inside a chunk");
        const std::uint32_t length = ReadBigEndian32(file, at);
        const std::uint32_t type = ReadBigEndian32(file, at + 4);
        if (length > file.size() - at - kChunkFrame)
            throw std::invalid_argument("Invalid PNG file: a chunk runs past the end of the file");
        if (type == kImageEndChunk)
            return imageData;
        if (type == kImageDataChunk)
            imageData += length;
        at += kChunkFrame + length;
    }
}

void CheckCompressedLength(std::uint64_t imageData, std::uint64_t width, std::uint64_t height, int depth,
                           int colourType) {
    const std::uint64_t rowBytes =
        (width * static_cast<std::uint64_t>(PngSamplesPerPixel(colourType) * depth) + 7) / 8;
    if (imageData * kDeflateMaximumRatio < rowBytes * height)
        throw std::invalid_argument("Invalid PNG file: too short for an image of its size");
}

// Gray and palette images are presented as gray levels (a palette colour by its luminance), colour images
// as B, G, R and, with an alpha channel, A.
Presentation PngPresentation(std::span<const std::uint8_t> file) {
    if (file.size() < kPngHeaderEnd || ReadBigEndian32(file, 12) != kImageHeaderChunk)
        throw std::invalid_argument("Invalid PNG file: no image header");
    const std::uint32_t width = ReadBigEndian32(file, 16);
    const std::uint32_t height = ReadBigEndian32(file, 20);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        throw std::invalid_argument("Invalid PNG file: width " + std::to_string(width) + ", height " +
                                    std::to_string(height));
    CheckPixelCount(width, height);
    const int depth = file[24];
    CheckCompressedLength(ImageDataLength(file), width, height, depth, file[25]);
    const int sampleBits = depth == 16 ? 16 : 8;
    switch (file[25]) {
    case 0:
    case 3:
        return Gray(depth);
    case 2:
        return Colour(3, sampleBits);
    case 4:
    case 6:
        return Colour(4, sampleBits);
    default:
        throw std::invalid_argument("Invalid PNG file: colour type " + std::to_string(file[25]));
    }
}

Presentation BmpPresentation(const BmpLayout& layout) {
    switch (layout.bitsPerPixel) {
    case 24:
        return Colour(3, 8);
    case 32:
        return Colour(4, 8);
    default:
        return Gray(layout.bitsPerPixel);
    }
}

// Swaps the first and third sample of every pixel: the decoder gives R, G, B(, A).
template <class Sample> void SwapRedAndBlue(Sample* samples, std::size_t pixels, int channels) {
    for (std::size_t i = 0; i < pixels; ++i)
        std::swap(samples[i * static_cast<std::size_t>(channels)],
                  samples[i * static_cast<std::size_t>(channels) + 2]);
}

void* LoadWithDecoder(std::span<const std::uint8_t> encoded, const Presentation& how, int& width,
                      int& height) {
    int channelsInFile = 0;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(encoded.data());
    const int length = static_cast<int>(std::min<std::size_t>(encoded.size(), INT_MAX));
    if (how.sampleBits == 16)
        return stbi_load_16_from_memory(bytes, length, &width, &height, &channelsInFile, how.channels);
    return stbi_load_from_memory(bytes, length, &width, &height, &channelsInFile, how.channels);
}

DecodedImage Decode(std::span<const std::uint8_t> encoded, const Presentation& how, const char* failure) {
    int width = 0;
    int height = 0;
    void* loaded = LoadWithDecoder(encoded, how, width, height);
    if (loaded == nullptr)
        throw std::invalid_argument(std::string(failure) + stbi_failure_reason());
    std::shared_ptr<std::uint8_t[]> pixels(static_cast<std::uint8_t*>(loaded), StbImageFree{});
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (how.channels >= 3 && how.sampleBits == 16)
        SwapRedAndBlue(reinterpret_cast<std::uint16_t*>(pixels.get()), count, how.channels);
    else if (how.channels >= 3)
        SwapRedAndBlue(pixels.get(), count, how.channels);
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = how.bitsPerPixel;
    image.encoding = how.encoding;
    image.pixelStride = how.channels * how.sampleBits / 8;
    image.rowStride = image.pixelStride * width;
    image.pixels = std::move(pixels);
    return image;
}

} // namespace

DecodedImage DecodeImage(std::span<const std::uint8_t> file) {
    if (IsBmp(file)) {
        const BmpLayout layout = ReadBmpLayout(file);
        const std::vector<std::uint8_t> normalized = NormalizedBmp(file, layout);
        return Decode(normalized, BmpPresentation(layout), "Invalid BMP file: ");
    }
    if (IsPng(file))
        return Decode(file, PngPresentation(file), "Invalid PNG file: ");
    throw std::invalid_argument("Unknown image file format");
}

} // namespace Norvane::Imaging
