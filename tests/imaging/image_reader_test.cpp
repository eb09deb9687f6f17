// The image reader: how each BMP and PNG form is presented (encoding, bits, sample order, row order),
// the files it refuses and why, and that a failed Load keeps the image it had.
#include "common/image_files.h"
#include "common/pattern_test_support.h"
#include "imaging/decoded_image.h"

#include <beamweaver/imaging.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Norvane::testing {
namespace {

using Imaging::DecodedImage;
using Imaging::DecodeImage;
using Bytes = std::vector<std::uint8_t>;

// Every pixel different: blue from the column, green from the row, red from both.
Bgr Gradient(int column, int row) {
    return {static_cast<std::uint8_t>(10 + column), static_cast<std::uint8_t>(100 + row),
            static_cast<std::uint8_t>(200 + column + 3 * row)};
}

Bytes GradientBgr(int column, int row) {
    const Bgr p = Gradient(column, row);
    return {p.b, p.g, p.r};
}

// The gradient as PNG samples R, G, B and an alpha of column × row.
std::array<std::uint8_t, 4> GradientRgba(int column, int row) {
    const Bgr p = Gradient(column, row);
    return {p.r, p.g, p.b, static_cast<std::uint8_t>(column * row)};
}

std::array<std::uint8_t, 4> Black(int, int) {
    return {};
}

Bytes Patched(Bytes file, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    for (const auto& [at, value] : bytes)
        file[at] = value;
    return file;
}

Bytes Truncated(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

struct DecodeCase {
    Bytes file;
    std::int32_t encoding;
    std::int32_t bitsPerPixel;
    int width;
    int height;
    std::function<Bytes(int column, int row)> pixel; // the bytes of each pixel; null: rows not checked
};

std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;
    // 5 × 3 pixels, rows padded from 15 to 16 bytes, so a wrong stride or row order shows in every pixel.
    const std::pair<std::uint32_t, bool> forms[] = {{40, false},  {40, true},   {52, false}, {56, true},
                                                    {108, false}, {124, false}, {124, true}};
    for (const auto& [infoBytes, topDown] : forms)
        cases.push_back(
            {MakeBmp(5, 3, Gradient, {infoBytes, topDown}), RawImageEncoding_Bgr, 24, 5, 3, GradientBgr});
    // A PNG's R, G, B samples come out as B, G, R, the bytes of a BMP of the same picture; alpha stays last.
    cases.push_back({MakePng(4, 3, 3, GradientRgba), RawImageEncoding_Bgr, 24, 4, 3, GradientBgr});
    cases.push_back(
        {MakePng(4, 3, 4, GradientRgba), RawImageEncoding_Bgra, 32, 4, 3, [](int column, int row) {
             Bytes bytes = GradientBgr(column, row);
             bytes.push_back(static_cast<std::uint8_t>(column * row));
             return bytes;
         }});
    const auto gray = [](int column, int row) { return static_cast<std::uint8_t>(40 * column + row); };
    cases.push_back({MakePng(3, 2, 1, [&](int c, int r) { return std::array<std::uint8_t, 4>{gray(c, r)}; }),
                     RawImageEncoding_Gray, 8, 3, 2, [gray](int c, int r) { return Bytes{gray(c, r)}; }});
    // The bitmap pattern tells the other depths apart only by (encoding, bits): each keeps its own pair.
    const std::tuple<std::uint16_t, std::uint32_t, std::int32_t> depths[] = {
        {1, 0, RawImageEncoding_Gray},  {4, 0, RawImageEncoding_Gray},  {8, 0, RawImageEncoding_Gray},
        {16, 0, RawImageEncoding_Gray}, {32, 0, RawImageEncoding_Bgra}, {32, 3, RawImageEncoding_Bgra}};
    for (const auto& [bits, compression, encoding] : depths)
        cases.push_back({MakeBmp(6, 2, Gradient, {.bits = bits, .compression = compression}), encoding, bits,
                         6, 2, nullptr});
    return cases;
}

TEST(ImageDecoding, PresentsEachFormWithItsEncodingBitsAndSamplesFromTheTopRow) {
    const auto cases = DecodeCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DecodeCase& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "case " << i << ", " << c.bitsPerPixel << " bits");
        const DecodedImage image = DecodeImage(c.file);
        ASSERT_EQ(std::tuple(image.width, image.height), std::tuple(c.width, c.height));
        EXPECT_EQ(image.encoding, c.encoding);
        EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
        for (int row = 0; c.pixel && row < c.height; ++row)
            for (int column = 0; column < c.width; ++column) {
                const Bytes expected = c.pixel(column, row);
                ASSERT_EQ(image.pixelStride, static_cast<std::int32_t>(expected.size()));
                const std::uint8_t* pixel =
                    image.pixels.get() + row * image.rowStride + column * image.pixelStride;
                ASSERT_EQ(Bytes(pixel, pixel + expected.size()), expected) << column << "," << row;
            }
    }
}

std::string Refusal(const Bytes& file) {
    try {
        DecodeImage(file);
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "decoded";
}

TEST(ImageDecoding, RefusesWhatItCannotPresentWithItsReason) {
    const Bytes bmp = MakeBmp(4, 4, Gradient);
    const Bytes png = MakePng(8, 8, 3, Black);
    const struct {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"empty file", {}, "Unknown image file format"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "Unknown image file format"},
        {"file header only", Truncated(bmp, 16), "Invalid BMP file: the file ends inside its header"},
        {"core header", Patched(bmp, {{14, 12}}), "Invalid BMP file: info header of 12 bytes"},
        {"two planes", Patched(bmp, {{26, 2}}), "Invalid BMP file: plane count other than 1"},
        {"depth 2", Patched(bmp, {{28, 2}}), "Invalid BMP file: 2 bits per pixel"},
        {"run-length coded", Patched(bmp, {{30, 1}}),
         "Invalid BMP file: compression 1 at 24 bits per pixel is not supported"},
        {"zero width", Patched(bmp, {{18, 0}}), "Invalid BMP file: width 0, height 4"},
        {"rows cut short", Truncated(bmp, bmp.size() - 1),
         "Invalid BMP file: the pixel data runs past the end of the file"},
        {"pixels inside the header", Patched(bmp, {{10, 20}}),
         "Invalid BMP file: the pixel data begins inside the headers or the palette"},
        // 16385 × 16384 = 2^28 + 16384 pixels claimed by a file of a few bytes.
        {"BMP over 2^28 pixels", Patched(MakeBmp(1, 1, Gradient), {{18, 1}, {19, 0x40}, {22, 0}, {23, 0x40}}),
         "Image larger than 268435456 pixels"},
        // 16384 × 16385 in the IHDR; the decoder's own limit (2^24 per side) would let it through.
        {"PNG over 2^28 pixels", Patched(MakePng(1, 1, 3, Black), {{18, 0x40}, {19, 0}, {22, 0x40}, {23, 1}}),
         "Image larger than 268435456 pixels"},
        {"PNG header cut", Truncated(png, 20), "Invalid PNG file: no image header"},
        // The decoder would size its buffer from the length before finding the data missing.
        {"PNG chunk longer than the file", Patched(png, {{33, 0x60}}),
         "Invalid PNG file: a chunk runs past the end of the file"},
        {"PNG without its end chunk", Truncated(png, png.size() - 12),
         "Invalid PNG file: the file ends inside a chunk"},
        // 4096 × 4096 RGB needs 48 MiB of rows: more than deflate packs into a file of ~80 bytes.
        {"PNG too short for its rows", Patched(png, {{18, 0x10}, {22, 0x10}}),
         "Invalid PNG file: too short for an image of its size"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.file), c.message) << c.name;

    // Corrupt compressed data passes the header checks and is refused by the decoder, naming the format.
    Bytes corrupt = MakePng(8, 8, 3, GradientRgba);
    for (std::size_t i = 41; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0x5A;
    EXPECT_TRUE(Refusal(corrupt).starts_with("Invalid PNG file: ")) << Refusal(corrupt);
}

class ImageReaderTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        reader = CreateInstance<IImageReader>(CLSID_ImageReader);
    }
    HRESULT Load(const std::string& path) { return reader->Load(CComBSTR(path)); }

    TemporaryDirectory directory;
    CComPtr<IImageReader> reader;
};

// No image before a Load; then one plane from the top row; failed loads, of a bad file, a missing one or
// no regular file, keep the 3 × 2 image.
TEST_F(ImageReaderTest, PresentsOnePlaneAndAFailedLoadKeepsTheImageItHad) {
    CComPtr<IRawImage2> image;
    ASSERT_EQ(reader->get_RawImage(&image), S_OK);
    EXPECT_FALSE(image);
    ASSERT_EQ(Load(directory.Write("a.bmp", MakeBmp(3, 2, Gradient))), S_OK);
    const std::string missing = directory.path + "/missing.bmp";
    const std::pair<std::string, std::u16string> refused[] = {
        {directory.Write("b.bmp", Bytes{'B', 'M', 0}), u"Invalid BMP file: the file ends inside its header"},
        {missing, u"Cannot open image file " + Utf8ToUtf16(missing)},
        {"/dev/zero", u"Cannot open image file /dev/zero"},
    };
    for (const auto& [path, message] : refused) {
        EXPECT_EQ(Load(path), E_INVALIDARG);
        ExpectError(IID_IImageReader, message);
    }
    CheckResult(reader->get_RawImage(&image));
    std::int32_t width = 0, offset = -1, rowStride = 0, pixelStride = 0;
    const std::uint8_t* data = nullptr;
    CheckResult(image->GetWidth(&width));
    CheckResult(image->GetOffset(&offset));
    CheckResult(image->GetRowStride(&rowStride));
    CheckResult(image->GetPixelStride(&pixelStride));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(rowStride, 9);
    ASSERT_EQ(image->GetPlaneData(0, &data), S_OK);
    EXPECT_EQ(image->GetPlaneData(1, &data), E_INVALIDARG);
    EXPECT_EQ(data[offset + 1 * rowStride + 2 * pixelStride + 1], Gradient(2, 1).g);
}

} // namespace
} // namespace Norvane::testing
