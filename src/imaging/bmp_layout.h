// The header of a BMP file as far as decoding it needs: checked against the file's size before any
// pixel memory is allocated, and rewritten into the one header form the decoder takes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Norvane::Imaging {

struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative for rows stored top-down
    std::int32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;   // 0 plain rows, 3 rows with colour masks
    std::uint32_t paletteOffset = 0; // where the palette starts in the file
    std::uint32_t paletteEntries = 0;
    std::uint32_t pixelOffset = 0; // where the rows start in the file
    std::uint64_t rowBytes = 0;    // one stored row, padded to 4 bytes
};

bool IsBmp(std::span<const std::uint8_t> file);

// Reads and checks the file and info headers: info headers of 40, 52, 56, 108 and 124 bytes; 1, 4, 8,
// 16, 24 and 32 bits per pixel; plain rows, or colour masks at 16 and 32 bits; at most 2^28 pixels; a
// palette and rows that lie within the file. Throws std::invalid_argument ("Invalid BMP file: <reason>",
// or "Image larger than 268435456 pixels").
BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file);

// The same image as a file with a 40-byte info header followed directly by its masks, palette and rows,
// whatever header form and gaps the original has.
std::vector<std::uint8_t> NormalizedBmp(std::span<const std::uint8_t> file, const BmpLayout& layout);

} // namespace Norvane::Imaging
