// Small image files made by the tests themselves: BMPs of every header form and depth the reader meets,
// PNGs through the PNG writer, and a directory that disappears with the test.
#pragma once

#include "common/temporary_directory.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane::testing {

// The three bytes of a 24-bit pixel in file order.
struct Bgr {
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
};

using BgrPixels = std::function<Bgr(int column, int row)>;

namespace image_files_detail {

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace image_files_detail

// The layout of a BMP the writer makes; the defaults are the common 24-bit bottom-up file.
struct BmpForm {
    std::uint32_t infoBytes = 40;
    bool topDown = false;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
};

// A BMP of width × height; pixel gives column i, row j (row 0 at the top). At depths other than 24 the
// rows are zero and the palette (for 8 bits and fewer) gray.
inline std::vector<std::uint8_t> MakeBmp(int width, int height, const BgrPixels& pixel, BmpForm form = {}) {
    using namespace image_files_detail;
    const std::uint32_t paletteEntries = form.bits <= 8 ? 1u << form.bits : 0u;
    const std::uint32_t masks = form.compression == 3 && form.infoBytes == 40 ? 12u : 0u;
    const std::uint32_t rowBytes = (form.bits * static_cast<std::uint32_t>(width) + 31) / 32 * 4;
    const std::uint32_t offset = 14 + form.infoBytes + masks + 4 * paletteEntries;
    std::vector<std::uint8_t> out = {'B', 'M'};
    Put32(out, offset + rowBytes * static_cast<std::uint32_t>(height));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, form.infoBytes);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(form.topDown ? -height : height));
    Put16(out, 1);
    Put16(out, form.bits);
    Put32(out, form.compression);
    out.resize(14 + form.infoBytes, 0);
    if (form.compression == 3) {
        // Colour masks follow a 40-byte header and sit at the same place inside longer ones.
        std::vector<std::uint8_t> maskBytes;
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu})
            Put32(maskBytes, mask);
        if (masks == 0)
            std::copy(maskBytes.begin(), maskBytes.end(), out.begin() + 54);
        else
            out.insert(out.end(), maskBytes.begin(), maskBytes.end());
    }
    for (std::uint32_t i = 0; i < paletteEntries; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (paletteEntries - 1));
        out.insert(out.end(), {level, level, level, 0});
    }
    for (int stored = 0; stored < height; ++stored) {
        const int row = form.topDown ? stored : height - 1 - stored;
        std::vector<std::uint8_t> bytes(rowBytes, 0);
        for (int column = 0; form.bits == 24 && column < width; ++column) {
            const Bgr p = pixel(column, row);
            bytes[static_cast<std::size_t>(3 * column)] = p.b;
            bytes[static_cast<std::size_t>(3 * column + 1)] = p.g;
            bytes[static_cast<std::size_t>(3 * column + 2)] = p.r;
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// A PNG of 8-bit samples; channels 1 (gray), 3 (R, G, B) or 4 (R, G, B, A), sample(i, j) in that order.
inline std::vector<std::uint8_t> MakePng(int width, int height, int channels,
                                         const std::function<std::array<std::uint8_t, 4>(int, int)>& sample) {
    std::vector<std::uint8_t> raw;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const auto s = sample(column, row);
            raw.insert(raw.end(), s.begin(), s.begin() + channels);
        }
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                          static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, channels, raw.data(), width * channels);
    return out;
}

} // namespace Norvane::testing
