/*
 * Parses a BMP's file and info headers into a BmpLayout. It refuses header sizes, depths and
 * compressions it does not handle, and checks that the palette and rows lie inside the file before
 * any pixel memory is allocated. NormalizedBmp then rebuilds the file with a 40-byte info header,
 * followed directly by masks, palette and rows, so the decoder always sees one header form. All
 * multi-byte fields are little-endian and go through the 16- and 32-bit helpers here.
 */
#include "imaging/bmp_layout.h"

#include "imaging/decoded_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Norvane::Imaging {

namespace {

// The info header starts at this offset, and its first four bytes give its size.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kNormalizedInfoBytes = 40;
constexpr std::uint32_t kMaskBytes = 12;
// Compression codes: 0 is uncompressed rows, 3 is rows described by colour masks.
constexpr std::uint32_t kPlainRows = 0;
constexpr std::uint32_t kMaskedRows = 3;

[[noreturn]] void Refuse(const std::string& reason) {
    throw std::invalid_argument("Invalid BMP file: " + reason);
}

// There is no bounds check here. ReadBmpLayout makes sure the header reaching these offsets is
// present first.
std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void Write32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Write16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

bool IsKnownInfoHeader(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsKnownDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void CheckDimensions(std::int32_t width, std::int32_t height) {
    // A negative height marks top-down rows and is allowed. INT32_MIN is refused because it has no
    // positive int32 counterpart.
    if (width < 1 || height == 0 || height == INT32_MIN)
        Refuse("width " + std::to_string(width) + ", height " + std::to_string(height));
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height);
    // The product is taken in 64 bits. For example, 20000 by -15000 gives 300,000,000 pixels,
    // which is above 268,435,456, so the image is refused.
    if (static_cast<std::uint64_t>(width) * rows > kMaximumImagePixels)
        throw std::invalid_argument("Image larger than 268435456 pixels");
}

void CheckCompression(const BmpLayout& layout) {
    if (layout.compression == kPlainRows)
        return;
    // Masks are accepted only at 16 and 32 bits. Every other pairing of compression and depth is
    // refused.
    if (layout.compression == kMaskedRows && (layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32))
        return;
    Refuse("compression " + std::to_string(layout.compression) + " at " +
           std::to_string(layout.bitsPerPixel) + " bits per pixel is not supported");
}

// Masks follow a 40-byte header; longer headers hold them at the same place inside themselves.
std::uint64_t PaletteOffset(std::uint32_t infoBytes, std::uint32_t compression) {
    // A 40-byte header with masks puts the palette at 14 + 40 + 12 = 66. A 108-byte header puts it
    // at 122 either way.
    const bool masksAfterHeader = infoBytes == 40 && compression == kMaskedRows;
    return kFileHeaderBytes + infoBytes + (masksAfterHeader ? kMaskBytes : 0);
}

std::uint32_t PaletteEntries(std::uint32_t bits, std::uint32_t colorsUsed) {
    if (bits > 8)
        return 0;
    // Palettes exist only at 8 bits and below. A colours-used value of 0 means the full 2^bits,
    // and larger counts are capped: 4 bits with 300 used gives 16.
    const std::uint32_t full = std::uint32_t{1} << bits;
    return colorsUsed == 0 ? full : std::min(colorsUsed, full);
}

void CheckExtent(std::span<const std::uint8_t> file, const BmpLayout& layout) {
    const std::uint64_t paletteEnd = std::uint64_t{layout.paletteOffset} + 4ull * layout.paletteEntries;
    if (paletteEnd > layout.pixelOffset)
        Refuse("the pixel data begins inside the headers or the palette");
    const std::uint64_t rows =
        static_cast<std::uint64_t>(layout.height < 0 ? -std::int64_t{layout.height} : layout.height);
    // The uint32 offset is widened by the 64-bit product, so the sum cannot wrap.
    if (layout.pixelOffset + layout.rowBytes * rows > file.size())
        Refuse("the pixel data runs past the end of the file");
}

} // namespace

bool IsBmp(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
}

BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file) {
    // The 14-byte file header and the info header's size field must be present before that size is
    // read.
    if (file.size() < kFileHeaderBytes + 4)
        Refuse("the file ends inside its header");
    const std::uint32_t infoBytes = Read32(file, kFileHeaderBytes);
    if (!IsKnownInfoHeader(infoBytes))
        Refuse("info header of " + std::to_string(infoBytes) + " bytes");
    // Because infoBytes is at least 40, this keeps the fixed reads at offsets 18 to 49 inside the
    // file.
    if (file.size() < kFileHeaderBytes + infoBytes)
        Refuse("the file ends inside its header");
    BmpLayout layout;
    layout.width = static_cast<std::int32_t>(Read32(file, 18));
    layout.height = static_cast<std::int32_t>(Read32(file, 22));
    CheckDimensions(layout.width, layout.height);
    if (Read16(file, 26) != 1)
        Refuse("plane count other than 1");
    const std::uint32_t bits = Read16(file, 28);
    if (!IsKnownDepth(bits))
        Refuse(std::to_string(bits) + " bits per pixel");
    layout.bitsPerPixel = static_cast<std::int32_t>(bits);
    layout.compression = Read32(file, 30);
    CheckCompression(layout);
    const std::uint64_t paletteOffset = PaletteOffset(infoBytes, layout.compression);
    // The offset is at most 14 + 124, so the narrowing cast loses nothing.
    layout.paletteOffset = static_cast<std::uint32_t>(paletteOffset);
    layout.paletteEntries = PaletteEntries(bits, Read32(file, 46));
    // CheckExtent tests this offset against both the end of the palette and the end of the file.
    layout.pixelOffset = Read32(file, 10);
    // Rows are padded to 4 bytes. At 24 bits and width 5 the row is (120 + 31) / 32 * 4 = 16
    // bytes.
    layout.rowBytes = (std::uint64_t{bits} * static_cast<std::uint64_t>(layout.width) + 31) / 32 * 4;
    CheckExtent(file, layout);
    return layout;
}

std::vector<std::uint8_t> NormalizedBmp(std::span<const std::uint8_t> file, const BmpLayout& layout) {
    const std::uint32_t masks = layout.compression == kMaskedRows ? kMaskBytes : 0;
    const std::uint32_t palette = 4 * layout.paletteEntries;
    const std::uint32_t pixelOffset =
        static_cast<std::uint32_t>(kFileHeaderBytes) + kNormalizedInfoBytes + masks + palette;
    const std::uint64_t rows =
        static_cast<std::uint64_t>(layout.height < 0 ? -std::int64_t{layout.height} : layout.height);
    const std::size_t pixelBytes = static_cast<std::size_t>(layout.rowBytes * rows);
    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // At most 2^28 pixels of 4 bytes each, plus the headers, so the size fits in 32 bits.
    Write32(out, static_cast<std::uint32_t>(pixelOffset + pixelBytes));
    Write32(out, 0);
    Write32(out, pixelOffset);
    Write32(out, kNormalizedInfoBytes);
    Write32(out, static_cast<std::uint32_t>(layout.width));
    // The height keeps its sign, so top-down row order survives normalization.
    Write32(out, static_cast<std::uint32_t>(layout.height));
    Write16(out, 1);
    Write16(out, static_cast<std::uint16_t>(layout.bitsPerPixel));
    Write32(out, layout.compression);
    // The image-size and both resolution fields are written as 0. The colours-used field carries
    // the palette length that is actually copied.
    Write32(out, 0);
    Write32(out, 0);
    Write32(out, 0);
    Write32(out, layout.paletteEntries);
    Write32(out, 0);
    const auto copy = [&](std::size_t from, std::size_t count) {
        out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(from),
                   file.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    // Masks lie 40 bytes into the info header both after a 40-byte header and inside a longer one,
    // so a single source offset serves every form.
    copy(kFileHeaderBytes + kNormalizedInfoBytes, masks);
    copy(layout.paletteOffset, palette);
    // CheckExtent has already placed the palette end before pixelOffset and pixelOffset +
    // pixelBytes within the file, so both copies stay in range.
    copy(layout.pixelOffset, pixelBytes);
    return out;
}

} // namespace Norvane::Imaging
