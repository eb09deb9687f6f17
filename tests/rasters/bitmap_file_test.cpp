// The bitmap file pattern: scan orders, the gray-to-dwell mapping, beam and presence bytes, placement on
// Rectangle, blanking framing, loop time, bounding box, the files Load refuses and what a copy decodes.
#include "base/geometry_io.h"
#include "common/image_files.h"
#include "common/job_object.h"
#include "common/pattern_test_support.h"
#include "rasters/bitmap_file_generator.h"

#include <beamweaver/bitmap.h>

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

// A pixel as the pattern reads it: byte 0 the gray level, byte 1 the beam, byte 2 the presence.
Bgr Pixel(std::uint8_t gray, std::uint8_t beam = 1, std::uint8_t present = 1) {
    return {gray, beam, present};
}

// Default field 16384..49152 (span 32768). Three columns lie at 0, 1/2 and 1: 16384, 32768, 49152; two rows
// at 0 and 1: 16384, 49152.
constexpr std::uint16_t kColumn3[] = {16384, 32768, 49152};
constexpr std::uint16_t kRow2[] = {16384, 49152};
// Pre-blanking 2 us and post-blanking 1 us.
constexpr const char* kBlanking =
    R"({"RenderingProperties": {"PreBlankingTime": 2e-6, "PostBlankingTime": 1e-6}})";

class BitmapFileTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        pattern = CreateInstance<IPatternBitmapFile>(CLSID_PatternBitmapFile);
        // 1 to 2 us per pixel keeps every image here above the 5 us the blanking check asks for; both are
        // whole ticks of 25 ns (40 and 80), the resolution for 2 us.
        ApplyJob(pattern, R"({"MinDwellTime": 1e-6, "MaxDwellTime": 2e-6})");
    }

    std::string File(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return directory.Write(name, bytes);
    }

    HRESULT Load(const std::string& path) const { return pattern->Load(CComBSTR(path)); }

    void LoadImage(int width, int height, const BgrPixels& pixels) const {
        ASSERT_EQ(Load(File("image.bmp", MakeBmp(width, height, pixels))), S_OK);
    }

    std::u16string RenderFailure() const {
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(pattern->Render(&definition), E_INVALIDARG);
        const auto report = TakePublishedErrorInfo();
        return report ? report->description : u"(no error information)";
    }

    double LoopTime() const {
        double time = 0.0;
        CheckResult(pattern->GetLoopTime(&time));
        return time;
    }

    TemporaryDirectory directory;
    CComPtr<IPatternBitmapFile> pattern;
};

struct ScanOrderCase {
    const char* name;
    const char* strategy; // the scan strategy's job
    const char* order;    // the pixels visited, "column,row" each
};

class BitmapScanOrder : public BitmapFileTest, public ::testing::WithParamInterface<ScanOrderCase> {};

// The 3 × 2 image has every pixel present; each point is recognised by its position.
TEST_P(BitmapScanOrder, VisitsThePixelsInTheOrderOfTheStrategy) {
    const ScanOrderCase& c = GetParam();
    LoadImage(3, 2, [](int, int) { return Pixel(0); });
    ApplyJob(pattern, std::string(R"({"ScanStrategy": )") + c.strategy + "}");
    std::string visited;
    for (const PatternPoint& p : RenderedPoints(pattern)) {
        const auto column = std::find(std::begin(kColumn3), std::end(kColumn3), p.x) - std::begin(kColumn3);
        const auto row = std::find(std::begin(kRow2), std::end(kRow2), p.y) - std::begin(kRow2);
        visited += (visited.empty() ? "" : " ") + std::to_string(column) + "," + std::to_string(row);
    }
    EXPECT_EQ(visited, c.order);
}

// Orientation 1 scans columns, direction 1 runs a line or the frame backwards, scan type 1 is serpentine:
// the second line visited runs the other way.
const ScanOrderCase kScanOrders[] = {
    {"RowsLeftToRight", "{}", "0,0 1,0 2,0 0,1 1,1 2,1"},
    {"RowsRightToLeft", R"({"LineScanDirection": 1})", "2,0 1,0 0,0 2,1 1,1 0,1"},
    {"RowsBottomUp", R"({"FrameScanDirection": 1})", "0,1 1,1 2,1 0,0 1,0 2,0"},
    {"RowsSerpentine", R"({"ScanType": 1})", "0,0 1,0 2,0 2,1 1,1 0,1"},
    {"RowsBottomUpSerpentine", R"({"LineScanDirection": 1, "FrameScanDirection": 1, "ScanType": 1})",
     "2,1 1,1 0,1 0,0 1,0 2,0"},
    {"ColumnsTopDown", R"({"LineScanOrientation": 1})", "0,0 0,1 1,0 1,1 2,0 2,1"},
    {"ColumnsSerpentine", R"({"LineScanOrientation": 1, "ScanType": 1})", "0,0 0,1 1,1 1,0 2,0 2,1"},
    {"ColumnsRightToLeftBottomUp",
     R"({"LineScanOrientation": 1, "LineScanDirection": 1, "FrameScanDirection": 1})",
     "2,1 2,0 1,1 1,0 0,1 0,0"},
};

INSTANTIATE_TEST_SUITE_P(EveryOrder, BitmapScanOrder, ::testing::ValuesIn(kScanOrders),
                         [](const auto& row) { return std::string(row.param.name); });

// Dwell ticks of 25 ns: trunc(g × 40 / 255 + 40), so gray 0 is 40 (1 us), 128 is trunc(60.08) = 60 and
// 255 exactly 80 (2 us). A zero beam byte blanks the point, any other value acquires; a zero presence
// byte drops the pixel. Four columns lie at i / 3: 16384, 27306 (16384 + 10922.67), 38229, 49152; the one
// row of a single-row image on the rectangle's top edge, 16384.
TEST_F(BitmapFileTest, PixelBytesGiveDwellBeamAndPresence) {
    const Bgr row[] = {Pixel(0, 1), Pixel(128, 0), Pixel(255, 7), Pixel(99, 1, 0)};
    LoadImage(4, 1, [&](int column, int) { return row[column]; });
    EXPECT_EQ(ToString(RenderedPoints(pattern)), "(16384,16384,40,1) (27306,16384,60,2) (38229,16384,80,1)");
}

// A single column puts its pixels on the rectangle's left edge; equal left and right take the whole row to
// one X: 16384 + 0.25 × 32768 = 24576. Rows at 0.5 + j / 2 × 0.25: 32768, 36864, 40960.
TEST_F(BitmapFileTest, ImageIsScaledOntoTheRectangleEdgesIncluded) {
    CheckResult(pattern->put_Rectangle(Lumis::CreateRectangleFloat({0.25, 0.5, 0.25, 0.75})));
    LoadImage(2, 3, [](int, int) { return Pixel(255); });
    EXPECT_EQ(ToString(RenderedPoints(pattern)), "(24576,32768,80,1) (24576,32768,80,1) (24576,36864,80,1) "
                                                 "(24576,36864,80,1) (24576,40960,80,1) (24576,40960,80,1)");
}

// Pre-blanking 2 us and post-blanking 1 us are one point each (a point holds 4095 × 25 ns), the 50 ns
// asymmetry one more: blank at the first image point, the asymmetry point there unflagged, the image,
// and blank at the last image point.
TEST_F(BitmapFileTest, BlankingFramesTheImagePoints) {
    ApplyJob(pattern, kBlanking);
    LoadImage(3, 2, [](int column, int row) { return Pixel(0, 1, column == 1 || row == 1 ? 1 : 0); });
    const auto points = RenderedPoints(pattern);
    ASSERT_EQ(points.size(), 4u + 3u);
    EXPECT_EQ(points[0].flags, PointFlag_Blank);
    EXPECT_EQ(points[1].flags, 0);
    for (std::size_t i : {0u, 1u})
        EXPECT_EQ(std::pair(points[i].x, points[i].y), std::pair(kColumn3[1], kRow2[0]));
    EXPECT_EQ(points[6].flags, PointFlag_Blank);
    EXPECT_EQ(std::pair(points[6].x, points[6].y), std::pair(kColumn3[2], kRow2[1]));
}

// Without a present pixel the first and last pixel of the scan order take the blanking points: with
// serpentine rows the scan ends on the second row's left end. The loop time still counts all six pixels
// at gray 255 (2 us each): 2 us + 50 ns + 12 us + 1 us.
TEST_F(BitmapFileTest, ImageWithoutPresentPixelsRendersItsBlankingAtTheScanEnds) {
    ApplyJob(pattern, kBlanking);
    ApplyJob(pattern, R"({"ScanStrategy": {"ScanType": 1}})");
    LoadImage(3, 2, [](int, int) { return Pixel(255, 1, 0); });
    const auto points = RenderedPoints(pattern);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(std::pair(points[0].x, points[0].y), std::pair(kColumn3[0], kRow2[0]));
    EXPECT_EQ(std::pair(points[2].x, points[2].y), std::pair(kColumn3[0], kRow2[1]));
    EXPECT_DOUBLE_EQ(LoopTime(), 2e-6 + 5e-8 + 6 * 2e-6 + 1e-6);
}

// Grays 0, 51 and 255 over 1..2 us: 1 + (1 + 51 / 255) + 2 = 4.2 us, with nothing of blanking.
TEST_F(BitmapFileTest, LoopTimeSumsTheUnquantizedPixelDwells) {
    const std::uint8_t grays[] = {0, 51, 255};
    LoadImage(3, 1, [&](int column, int) { return Pixel(grays[column]); });
    EXPECT_DOUBLE_EQ(LoopTime(), 4.2e-6);
}

// 4.2 us of pixels is under the 5 us the blanking signal needs; 1 us of pre-blanking (plus 50 ns of
// asymmetry) lifts it over, post-blanking does not count.
TEST_F(BitmapFileTest, RenderingFasterThanTheBlankingSignalIsRefused) {
    const std::uint8_t grays[] = {0, 51, 255};
    LoadImage(3, 1, [&](int column, int) { return Pixel(grays[column]); });
    ApplyJob(pattern, R"({"RenderingProperties": {"PostBlankingTime": 1e-3}})");
    EXPECT_EQ(RenderFailure(), u"Invalid bitmap file. Blanking signal frequency too high.");
    ApplyJob(pattern, R"({"RenderingProperties": {"PreBlankingTime": 1e-6, "PostBlankingTime": 0}})");
    EXPECT_EQ(RenderedPoints(pattern).size(), 3u + 2u);
}

// Only the present pixels (1, 0) and (2, 1), mapped by x' = 0.5 x + 0.25, y' = 0.5 y + 0.25: (0.5, 0.25)
// and (0.75, 0.75), so 32768..40960 by 24576..40960.
TEST_F(BitmapFileTest, BoundingBoxSpansThePresentPixelsThroughTheMatrix) {
    LoadImage(3, 2, [](int column, int row) {
        return Pixel(9, 1, (column == 1 && row == 0) || (column == 2 && row == 1));
    });
    CheckResult(pattern->put_TransformationMatrix(Lumis::CreateMatrix({0.5, 0.0, 0.25, 0.0, 0.5, 0.25})));
    CComPtr<IRectangleInt> box;
    CheckResult(pattern->GetDacBoundingBox(&box));
    EXPECT_EQ(Lumis::ReadRectangleInt(box), (Lumis::RectangleInt{32768, 24576, 40960, 40960}));

    LoadImage(2, 2, [](int, int) { return Pixel(9, 1, 0); });
    box.Release();
    CheckResult(pattern->GetDacBoundingBox(&box));
    EXPECT_EQ(Lumis::ReadRectangleInt(box), (Lumis::RectangleInt{65535, 65535, 0, 0}));
}

// Values put after Load count at the next Render: gray 255 at 1..4 us is 160 ticks of 25 ns.
TEST_F(BitmapFileTest, PropertiesPutAfterLoadCountAtTheNextRender) {
    LoadImage(3, 1, [](int, int) { return Pixel(255); });
    EXPECT_EQ(RenderedPoints(pattern)[0].dwell, 80);
    CheckResult(pattern->put_MaxDwellTime(4e-6));
    EXPECT_EQ(RenderedPoints(pattern)[0].dwell, 160);
}

TEST_F(BitmapFileTest, StrategiesWithoutAScanOrderAreRefusedAtRender) {
    LoadImage(3, 2, [](int, int) { return Pixel(255); });
    ApplyJob(pattern, R"({"ScanStrategy": {"LineScanOrientation": 2}})");
    EXPECT_EQ(RenderFailure(), u"ScanStrategy values not correct");
    ApplyJob(pattern, R"({"ScanStrategy": {"LineScanOrientation": 1, "ScanType": 2}})");
    EXPECT_EQ(RenderFailure(), u"ScanStrategy values not correct");
}

struct UnsupportedCase {
    std::uint16_t bits;
    std::uint32_t compression;
    const char16_t* message;
};

// Every depth but 24 bits reaches the pattern with its own (encoding, bits) pair: 8, 16 and 32 bits have
// pixel types that are not a bitmap's, 1 and 4 bits have none at all. The image and name loaded before
// stay.
TEST_F(BitmapFileTest, LoadRefusesOtherDepthsAndKeepsTheImageItHad) {
    LoadImage(3, 2, [](int, int) { return Pixel(255); });
    const auto before = ToString(RenderedPoints(pattern));
    CComBSTR nameBefore;
    CheckResult(pattern->get_fileName(&nameBefore));
    const UnsupportedCase cases[] = {{32, 0, u"Unsupported BMP format"},
                                     {32, 3, u"Unsupported BMP format"},
                                     {16, 0, u"Unsupported BMP format"},
                                     {8, 0, u"Unsupported BMP format"},
                                     {4, 0, u"Unsupported RawImage encoding/bits"},
                                     {1, 0, u"Unsupported RawImage encoding/bits"}};
    for (const UnsupportedCase& c : cases) {
        const std::string path = File("depth.bmp", MakeBmp(5, 5, [](int, int) { return Pixel(0); },
                                                           {.bits = c.bits, .compression = c.compression}));
        EXPECT_EQ(Load(path), E_INVALIDARG) << c.bits;
        ExpectError(IID_IPatternBitmapFile, c.message);
    }
    CComBSTR nameAfter;
    CheckResult(pattern->get_fileName(&nameAfter));
    EXPECT_EQ(nameAfter.View(), nameBefore.View());
    EXPECT_EQ(ToString(RenderedPoints(pattern)), before);
}

// Each (encoding, bits) pair a decoded image can report has its pixel type; the 9 to 16 bit ranges are
// checked at both ends. Bits next to a known depth, a known depth under another encoding and an unknown
// encoding have none.
TEST(BitmapPixelType, EachKnownEncodingAndDepthHasItsTypeAndOtherPairsAreRefused) {
    const std::array<std::int32_t, 3> known[] = {
        // encoding, bits, pixel type
        {0, 8, 0},     {0, 9, 1},     {0, 16, 1},    {0, 32, 2},   {0, 64, 3},   {1, 8, 4},
        {1, 9, 5},     {1, 16, 5},    {1, 32, 6},    {1, 64, 7},   {2, 32, 8},   {2, 64, 9},
        {3, 24, 16},   {4, 32, 17},   {5, 24, 18},   {10, 64, 10}, {12, 64, 11}, {17, 64, 12},
        {10, 128, 13}, {12, 128, 14}, {17, 128, 15}, {13, 32, 19}};
    for (const auto& [encoding, bits, type] : known)
        EXPECT_EQ(PixelTypeOf(encoding, bits), type) << encoding << "/" << bits;
    const std::pair<std::int32_t, std::int32_t> unknown[] = {{0, 7},  {0, 17},  {1, 24},  {2, 16},
                                                             {5, 32}, {13, 24}, {17, 96}, {18, 128}};
    for (const auto& [encoding, bits] : unknown)
        EXPECT_THROW(PixelTypeOf(encoding, bits), std::invalid_argument) << encoding << "/" << bits;
}

// A copy decodes the file itself: what the file holds at copying time is what the copy renders. A
// pattern without an image leaves the target's own image in place.
TEST_F(BitmapFileTest, CopyToDecodesTheFileAgainAndAnEmptySourceKeepsTheTargetsImage) {
    const std::string path = File("shared.bmp", MakeBmp(3, 1, [](int, int) { return Pixel(255); }));
    ASSERT_EQ(Load(path), S_OK);
    File("shared.bmp", MakeBmp(4, 1, [](int, int) { return Pixel(255); }));
    CComPtr<IPattern> copy;
    CheckResult(QueryAs<ICloneablePattern>(pattern.Get())->Clone(&copy));
    EXPECT_EQ(RenderedPoints(copy).size(), 4u);
    EXPECT_EQ(RenderedPoints(pattern).size(), 3u);

    auto empty = CreateInstance<ICloneablePattern>(CLSID_PatternBitmapFile);
    ASSERT_EQ(empty->CopyTo(copy), S_OK);
    CComPtr<ISize2DInt> size;
    CheckResult(QueryAs<IPatternBitmapFile>(copy.Get())->get_ImageSize(&size));
    EXPECT_EQ(Lumis::ReadSize(size), (Lumis::SizeInt{4, 1}));
}

} // namespace
} // namespace Norvane::testing
