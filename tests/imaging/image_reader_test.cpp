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

// Every pixel different: blue from the column, green from the row, red from both.
Bgr Gradient(int column, int row) {
    return {static_cast<std::uint8_t>(10 + column), static_cast<std::uint8_t>(100 + row),
            static_cast<std::uint8_t>(200 + column + 3 * row)};
}

const std::uint8_t* PixelOf(const DecodedImage& image, int column, int row) {
    return image.pixels.get() + row * image.rowStride + column * image.pixelStride;
}

std::string Refusal(const std::vector<std::uint8_t>& file) {
    try {
        DecodeImage(file);
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "decoded";
}

struct BmpFormCase {
    std::uint32_t infoBytes;
    bool topDown;
};

class Bmp24Forms : public ::testing::TestWithParam<BmpFormCase> {};

// A 5 × 3 image: rows padded from 15 to 16 bytes, so a wrong stride or row order shows in every pixel.
TEST_P(Bmp24Forms, PresentTheFileBytesWithRowZeroAtTheTop) {
    const auto [infoBytes, topDown] = GetParam();
    const DecodedImage image = DecodeImage(MakeBmp(5, 3, Gradient, {infoBytes, topDown}));
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(image.encoding, RawImageEncoding_Bgr);
    EXPECT_EQ(image.bitsPerPixel, 24);
    EXPECT_EQ(image.pixelStride, 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            const Bgr expected = Gradient(column, row);
            const std::uint8_t* pixel = PixelOf(image, column, row);
            ASSERT_EQ(pixel[0], expected.b) << column << "," << row;
            ASSERT_EQ(pixel[1], expected.g) << column << "," << row;
            ASSERT_EQ(pixel[2], expected.r) << column << "," << row;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryInfoHeader, Bmp24Forms,
                         ::testing::Values(BmpFormCase{40, false}, BmpFormCase{40, true},
                                           BmpFormCase{52, false}, BmpFormCase{56, true},
                                           BmpFormCase{108, false}, BmpFormCase{124, false},
                                           BmpFormCase{124, true}));

// The PNG's R, G, B samples come out as B, G, R, so a PNG reads as the same bytes as a BMP of the
// same picture; with alpha the fourth byte stays last.
TEST(ImageDecoding, PngColourSamplesAreReorderedToBlueGreenRed) {
    const auto rgba = [](int column, int row) {
        const Bgr p = Gradient(column, row);
        return std::array<std::uint8_t, 4>{p.r, p.g, p.b, static_cast<std::uint8_t>(column * row)};
    };
    const DecodedImage rgb = DecodeImage(MakePng(4, 3, 3, rgba));
    EXPECT_EQ(rgb.encoding, RawImageEncoding_Bgr);
    EXPECT_EQ(rgb.bitsPerPixel, 24);
    const DecodedImage withAlpha = DecodeImage(MakePng(4, 3, 4, rgba));
    EXPECT_EQ(withAlpha.encoding, RawImageEncoding_Bgra);
    EXPECT_EQ(withAlpha.bitsPerPixel, 32);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            const Bgr expected = Gradient(column, row);
            for (const DecodedImage* image : {&rgb, &withAlpha}) {
                const std::uint8_t* pixel = PixelOf(*image, column, row);
                ASSERT_EQ(pixel[0], expected.b);
                ASSERT_EQ(pixel[1], expected.g);
                ASSERT_EQ(pixel[2], expected.r);
            }
            ASSERT_EQ(PixelOf(withAlpha, column, row)[3], column * row);
        }
}

TEST(ImageDecoding, GrayPngIsOneSamplePerPixel) {
    const DecodedImage image = DecodeImage(MakePng(3, 2, 1, [](int column, int row) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(40 * column + row), 0, 0, 0};
    }));
    EXPECT_EQ(image.encoding, RawImageEncoding_Gray);
    EXPECT_EQ(image.bitsPerPixel, 8);
    EXPECT_EQ(image.pixelStride, 1);
    EXPECT_EQ(PixelOf(image, 2, 1)[0], 81);
}

struct DepthCase {
    std::uint16_t bits;
    std::uint32_t compression;
    std::int32_t encoding;
    std::int32_t bitsPerPixel;
};

class BmpDepths : public ::testing::TestWithParam<DepthCase> {};

// The pattern tells these apart only by (encoding, bits), so each depth must keep its own pair.
TEST_P(BmpDepths, KeepTheirOwnEncodingAndBits) {
    const auto [bits, compression, encoding, bitsPerPixel] = GetParam();
    const DecodedImage image =
        DecodeImage(MakeBmp(6, 2, Gradient, {.bits = bits, .compression = compression}));
    EXPECT_EQ(image.encoding, encoding);
    EXPECT_EQ(image.bitsPerPixel, bitsPerPixel);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 2);
}

INSTANTIATE_TEST_SUITE_P(OtherThan24, BmpDepths,
                         ::testing::Values(DepthCase{1, 0, RawImageEncoding_Gray, 1},
                                           DepthCase{4, 0, RawImageEncoding_Gray, 4},
                                           DepthCase{8, 0, RawImageEncoding_Gray, 8},
                                           DepthCase{16, 0, RawImageEncoding_Gray, 16},
                                           DepthCase{32, 0, RawImageEncoding_Bgra, 32},
                                           DepthCase{32, 3, RawImageEncoding_Bgra, 32}));

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> file, std::size_t at, std::uint8_t value) {
    file[at] = value;
    return file;
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> file, std::size_t size) {
    file.resize(size);
    return file;
}

// A header claiming 16385 × 16384 pixels (2^28 + 16384) in a file of a few bytes.
std::vector<std::uint8_t> HugeBmp() {
    std::vector<std::uint8_t> file = MakeBmp(1, 1, Gradient);
    file[18] = 0x01;
    file[19] = 0x40; // width 16385
    file[22] = 0x00;
    file[23] = 0x40; // height 16384
    return file;
}

// The IHDR of a 1 × 1 PNG patched to 16384 × 16385; stb's own limit (2^24 per side) would let it through.
std::vector<std::uint8_t> HugePng() {
    std::vector<std::uint8_t> file = MakePng(1, 1, 3, [](int, int) { return std::array<std::uint8_t, 4>{}; });
    file[18] = 0x40;
    file[19] = 0x00;
    file[22] = 0x40;
    file[23] = 0x01;
    return file;
}

struct RefusalCase {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* message;
};

TEST(ImageDecoding, RefusesWhatItCannotPresentWithItsReason) {
    const std::vector<std::uint8_t> bmp = MakeBmp(4, 4, Gradient);
    const std::vector<std::uint8_t> png =
        MakePng(8, 8, 3, [](int, int) { return std::array<std::uint8_t, 4>{}; });
    const RefusalCase cases[] = {
        {"empty file", {}, "Unknown image file format"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "Unknown image file format"},
        {"file header only", Truncated(bmp, 16), "Invalid BMP file: the file ends inside its header"},
        {"core header", WithByte(bmp, 14, 12), "Invalid BMP file: info header of 12 bytes"},
        {"two planes", WithByte(bmp, 26, 2), "Invalid BMP file: plane count other than 1"},
        {"depth 2", WithByte(bmp, 28, 2), "Invalid BMP file: 2 bits per pixel"},
        {"run-length coded", WithByte(bmp, 30, 1),
         "Invalid BMP file: compression 1 at 24 bits per pixel is not supported"},
        {"zero width", WithByte(bmp, 18, 0), "Invalid BMP file: width 0, height 4"},
        {"rows cut short", Truncated(bmp, bmp.size() - 1),
         "Invalid BMP file: the pixel data runs past the end of the file"},
        {"pixels inside the header", WithByte(bmp, 10, 20),
         "Invalid BMP file: the pixel data begins inside the headers or the palette"},
        {"BMP over 2^28 pixels", HugeBmp(), "Image larger than 268435456 pixels"},
        {"PNG over 2^28 pixels", HugePng(), "Image larger than 268435456 pixels"},
        {"PNG header cut", Truncated(png, 20), "Invalid PNG file: no image header"},
        // The decoder would size its buffer from the length before finding the data missing.
        {"PNG chunk longer than the file", WithByte(png, 33, 0x60),
         "Invalid PNG file: a chunk runs past the end of the file"},
        {"PNG without its end chunk", Truncated(png, png.size() - 12),
         "Invalid PNG file: the file ends inside a chunk"},
        // 4096 × 4096 RGB needs 48 MiB of rows: more than deflate packs into a file of ~80 bytes.
        {"PNG too short for its rows", WithByte(WithByte(png, 18, 0x10), 22, 0x10),
         "Invalid PNG file: too short for an image of its size"},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(Refusal(c.file), c.message) << c.name;
}

// Corrupt compressed data passes the header checks and is refused by the decoder, naming the format.
TEST(ImageDecoding, CorruptPngDataIsRefusedAsAPng) {
    std::vector<std::uint8_t> png = MakePng(8, 8, 3, [](int c, int r) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(c * 31), static_cast<std::uint8_t>(r), 7,
                                           0};
    });
    for (std::size_t i = 41; i < png.size() - 12; ++i)
        png[i] ^= 0x5A;
    EXPECT_EQ(Refusal(png).rfind("Invalid PNG file: ", 0), 0u) << Refusal(png);
}

class ImageReaderTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        reader = CreateInstance<IImageReader>(CLSID_ImageReader);
    }

    HRESULT Load(const std::string& path) { return reader->Load(CComBSTR(path)); }

    std::int32_t WidthOfImage() {
        CComPtr<IRawImage2> image;
        CheckResult(reader->get_RawImage(&image));
        std::int32_t width = -1;
        CheckResult(image->GetWidth(&width));
        return width;
    }

    TemporaryDirectory directory;
    CComPtr<IImageReader> reader;
};

TEST_F(ImageReaderTest, HandsOutNoImageBeforeALoad) {
    CComPtr<IRawImage2> image;
    ASSERT_EQ(reader->get_RawImage(&image), S_OK);
    EXPECT_FALSE(image);
}

TEST_F(ImageReaderTest, PresentsTheImageAsOnePlaneFromTheTopRow) {
    ASSERT_EQ(Load(directory.Write("a.bmp", MakeBmp(3, 2, Gradient))), S_OK);
    CComPtr<IRawImage2> image;
    CheckResult(reader->get_RawImage(&image));
    std::int32_t offset = -1, rowStride = 0, pixelStride = 0;
    const std::uint8_t* data = nullptr;
    CheckResult(image->GetOffset(&offset));
    CheckResult(image->GetRowStride(&rowStride));
    CheckResult(image->GetPixelStride(&pixelStride));
    ASSERT_EQ(image->GetPlaneData(0, &data), S_OK);
    EXPECT_EQ(image->GetPlaneData(1, &data), E_INVALIDARG);
    EXPECT_EQ(rowStride, 9);
    EXPECT_EQ(data[offset + 1 * rowStride + 2 * pixelStride + 1], Gradient(2, 1).g);
}

TEST_F(ImageReaderTest, FailedLoadKeepsTheImageItHad) {
    ASSERT_EQ(Load(directory.Write("a.png",
                                   MakePng(7, 2, 3, [](int, int) { return std::array<std::uint8_t, 4>{}; }))),
              S_OK);
    EXPECT_EQ(Load(directory.Write("b.bmp", {'B', 'M', 0})), E_INVALIDARG);
    ExpectError(IID_IImageReader, u"Invalid BMP file: the file ends inside its header");
    const std::string missing = directory.Write("c.bmp", std::vector<std::uint8_t>{}) + ".missing";
    EXPECT_EQ(Load(missing), E_INVALIDARG);
    ExpectError(IID_IImageReader, u"Cannot open image file " + Utf8ToUtf16(missing));
    EXPECT_EQ(WidthOfImage(), 7);
}

TEST_F(ImageReaderTest, RefusesWhatIsNotARegularFile) {
    EXPECT_EQ(Load("/dev/zero"), E_INVALIDARG);
    ExpectError(IID_IImageReader, u"Cannot open image file /dev/zero");
}

} // namespace
} // namespace Norvane::testing
