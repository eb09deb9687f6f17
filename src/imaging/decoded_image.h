// A decoded image as plain values: its size, the layout of its pixel samples and the memory that holds
// them. Rows run from the top; the samples of a pixel are contiguous.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace Norvane::Imaging {

// The most pixels an image may have; larger images are refused before any pixel memory is allocated.
inline constexpr std::uint64_t kMaximumImagePixels = std::uint64_t{1} << 28;

struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t encoding = 0;
    std::int32_t pixelStride = 0; // bytes from one pixel to the next in a row
    std::int32_t rowStride = 0;   // bytes from one row to the next
    std::shared_ptr<const std::uint8_t[]> pixels;

    std::size_t ByteCount() const {
        return static_cast<std::size_t>(rowStride) * static_cast<std::size_t>(height);
    }
};

// Decodes a whole BMP or PNG file held in memory. Throws std::invalid_argument with the reason
// ("Unknown image file format", "Invalid BMP file: ...", "Invalid PNG file: ...", "Image larger than
// 268435456 pixels"), and std::bad_alloc when the pixel memory cannot be had.
DecodedImage DecodeImage(std::span<const std::uint8_t> file);

} // namespace Norvane::Imaging
