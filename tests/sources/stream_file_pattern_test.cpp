// The stream file pattern: where the points of scaled and DAC files land, their dwell ticks and beam
// states, the framing points, the checks at load and render time, a failed load keeping everything, and
// copies that read the file again.
#include "sources_test_support.h"

#include "base/geometry_io.h"

#include <beamweaver/rendering.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

class StreamFilePatternTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        pattern = CreateInstance<IPatternStreamFile>(CLSID_PatternStreamFile);
    }

    std::string Write(const std::string& text) { return directory.Write("points.str", text); }

    void Load(const std::string& text) { ASSERT_EQ(LoadFile(pattern, Write(text)), S_OK); }

    void ExpectLoadRefused(const std::string& path, const std::u16string& message) {
        EXPECT_EQ(LoadFile(pattern, path), E_INVALIDARG);
        ExpectError(IID_IPatternStreamFile, message);
    }

    void ExpectRenderRefused(const std::u16string& message) {
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(pattern->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IExclusionAwarePattern, message);
    }

    void SetRendering(double preBlanking, double postBlanking, double target = 2.5e-8) {
        CComPtr<IPatternRenderingProperties> properties;
        CheckResult(pattern->get_RenderingProperties(&properties));
        CheckResult(properties->put_PreBlankingTime(preBlanking));
        CheckResult(properties->put_PostBlankingTime(postBlanking));
        CheckResult(properties->put_TargetDwellTimeResolution(target));
        CheckResult(pattern->put_RenderingProperties(properties));
    }

    TemporaryDirectory directory;
    CComPtr<IPatternStreamFile> pattern;
};

// Four corners of a 12-bit file in 1 us units, 10 us each: 10e-6 / 2.5e-8 = 400 ticks (the longest dwell
// fits 4095 ticks of 25 ns). x spans 16384 + 32768 * x / 4095; y = 0 is the bottom of the field.
TEST_F(StreamFilePatternTest, ScaledPointsLandOnTheFieldWithYZeroAtTheBottom) {
    Load("s12,1000ns\n1\n4\n10 0 0\n10 4095 4095 0\n10 4095 0 2\n10 0 4095\n");
    const ScanValues scan = RenderScan(pattern);
    EXPECT_EQ(ToString(scan.points), "(16384,49152,400,1) (49152,16384,400,2) (49152,49152,400,1) "
                                     "(16384,16384,400,1)");
    EXPECT_DOUBLE_EQ(scan.resolution, 2.5e-8);
    EXPECT_EQ(scan.repeatCount, 1u);
    // Mean dwell (400 + 400) / 2 ticks = 10 us: trunc((1/60) / 1e-5) = 1666 points per update.
    EXPECT_EQ(scan.acquisitionUpdatePoints, 1666u);
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{16384, 16384, 49152, 49152}));
}

// DAC coordinates keep their low 16 bits: 65541 -> 5, -1 -> 65535. 10 and 20 us are 400 and 800 ticks.
TEST_F(StreamFilePatternTest, DacPointsKeepTheirLow16BitsAndPlayTheRepeatCount) {
    Load("s16,1000ns,dac\n3\n2\n10 65541 -1\n20 16384 49152 0\n");
    const ScanValues scan = RenderScan(pattern);
    EXPECT_EQ(ToString(scan.points), "(5,65535,400,1) (16384,49152,800,2)");
    EXPECT_EQ(scan.repeatCount, 3u);
    double loopTime = 0.0, minDwell = 0.0, maxDwell = 0.0;
    ASSERT_EQ(pattern->GetLoopTime(&loopTime), S_OK);
    ASSERT_EQ(pattern->GetMinDwellTime(&minDwell), S_OK);
    ASSERT_EQ(pattern->GetMaxDwellTime(&maxDwell), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 30e-6); // one pass: the repeat count does not enter
    EXPECT_DOUBLE_EQ(minDwell, 10e-6);
    EXPECT_DOUBLE_EQ(maxDwell, 20e-6);
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{5, 49152, 16384, 65535}));
}

// Outside 0..4095 a 12-bit value maps outside the field and keeps the low 16 bits of its DAC value:
// x = -4095 is relative -1, 16384 - 32768 = -16384 -> 49152; 8190 is relative 2, 81920 -> 16384.
TEST_F(StreamFilePatternTest, ScaledValuesOutsideTheirRangeWrapAsTheFormatDefines) {
    Load("s12,1000ns\n1\n2\n10 -4095 -4095\n10 8190 8190\n");
    EXPECT_EQ(ToString(RenderScan(pattern).points), "(49152,16384,400,1) (16384,49152,400,1)");
}

// Pre-blanking 2 us: ceil(2e-6 / (4095 * 25 ns)) = 1 blanked point of 80 ticks and one asymmetry point of
// 5e-8 / 2.5e-8 = 2 ticks at the first point; post-blanking 1 us: one blanked point of 40 ticks at the last.
TEST_F(StreamFilePatternTest, RenderingPropertiesPutAfterTheLoadFrameTheNextRendering) {
    Load("s16,1000ns,dac\n1\n2\n10 100 200\n10 300 400\n");
    SetRendering(2e-6, 1e-6);
    EXPECT_EQ(ToString(RenderScan(pattern).points),
              "(100,200,80,2) (100,200,2,0) (100,200,400,1) (300,400,400,1) (300,400,40,2)");
    double loopTime = 0.0;
    ASSERT_EQ(pattern->GetLoopTime(&loopTime), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 2.05e-6 + 20e-6 + 1e-6);

    // A coarser target resolution of 100 ns: 10 us is 100 ticks, and the resolution reports it.
    SetRendering(0.0, 0.0, 1e-7);
    EXPECT_EQ(ToString(RenderScan(pattern).points), "(100,200,100,1) (300,400,100,1)");
    double resolution = 0.0;
    ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(resolution, 1e-7);
    // A target of 20 us makes the 10 us points shorter than one tick.
    SetRendering(0.0, 0.0, 2e-5);
    ExpectRenderRefused(u"Invalid stream file. Dwell time out of range.");
}

// With a 30 ns unit, 7 counts are 210 ns, 8.4 ticks of 25 ns: 8; 200 counts are 6 us, 240 ticks.
TEST_F(StreamFilePatternTest, DwellTicksAreTruncated) {
    Load("s16,30ns,dac\n1\n1\n7 1 1\n200 1 1\n");
    EXPECT_EQ(ToString(RenderScan(pattern).points), "(1,1,8,1) (1,1,240,1)");
}

TEST_F(StreamFilePatternTest, RenderingRefusesAFileWithoutPointsOrShorterThanTheBlankerFollows) {
    Load("s,dac\n0\n0\n");
    ExpectRenderRefused(u"Invalid stream file");
    double dwell = -1.0;
    ASSERT_EQ(pattern->GetMinDwellTime(&dwell), S_OK);
    EXPECT_EQ(dwell, 0.0);
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{65535, 65535, 0, 0}));

    // 4 us of points: under 5 us with or without post-blanking, enough with 1.05 us of lead-in.
    Load("s16,1000ns,dac\n1\n1\n4 1 1\n");
    ExpectRenderRefused(u"Invalid stream file. Blanking signal frequency too high.");
    SetRendering(0.0, 1e-6);
    ExpectRenderRefused(u"Invalid stream file. Blanking signal frequency too high.");
    SetRendering(1e-6, 0.0);
    EXPECT_EQ(RenderScan(pattern).points.size(), 3u);
}

// 1 ns and 1 ms points: the resolution for 1 ms is 25 ns x 2^ceil(log2(1e-3 / 102.375e-6)) = 400 ns, which
// the 1 ns point is shorter than.
TEST_F(StreamFilePatternTest, AFailedLoadKeepsThePointsFileNameAndResolution) {
    const std::string good = directory.Write("good.str", "s16,1000ns,dac\n2\n2\n10 1 2\n10 3 4 0\n");
    ASSERT_EQ(LoadFile(pattern, good), S_OK);
    const std::string before = ToString(RenderScan(pattern).points);
    ExpectLoadRefused(directory.Write("coarse.str", "s16,1ns,dac\n1\n2\n1 0 0\n1000000 0 0\n"),
                      u"Invalid stream file. Dwell time out of range.");
    ExpectLoadRefused(directory.Write("bad.str", "s16,1000ns,dac\n5\n2\n10 5 5\nbad\n"),
                      u"Invalid stream file");
    double resolution = 0.0, maxDwell = 0.0;
    ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
    ASSERT_EQ(pattern->GetMaxDwellTime(&maxDwell), S_OK);
    EXPECT_DOUBLE_EQ(resolution, 2.5e-8);
    EXPECT_DOUBLE_EQ(maxDwell, 10e-6);
    CComBSTR name;
    ASSERT_EQ(pattern->get_fileName(&name), S_OK);
    EXPECT_EQ(name.Utf8(), good);
    const ScanValues scan = RenderScan(pattern);
    EXPECT_EQ(ToString(scan.points), before);
    EXPECT_EQ(scan.repeatCount, 2u);
}

TEST_F(StreamFilePatternTest, NamesThatLeadToNoReadableRegularFileAreRefused) {
    CComBSTR name;
    ASSERT_EQ(pattern->get_fileName(&name), S_OK);
    EXPECT_TRUE(name.IsNull());
    EXPECT_EQ(pattern->Load(nullptr), E_INVALIDARG);
    ExpectError(IID_IPatternStreamFile, u"Invalid stream file");
    ExpectLoadRefused(directory.path + "/missing.str", u"Invalid stream file");
    ExpectLoadRefused(directory.path, u"Invalid stream file");
    const std::string fifo = directory.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ExpectLoadRefused(fifo, u"Invalid stream file");
    // "<dir>/good.str\0.x" must not open "<dir>/good.str".
    const std::string good = directory.Write("good.str", "s16,1000ns,dac\n1\n1\n10 1 2\n");
    std::u16string withNul = Utf8ToUtf16(good);
    withNul += u'\0';
    withNul += u".x";
    EXPECT_EQ(pattern->Load(CComBSTR(std::u16string_view(withNul))), E_INVALIDARG);
    ASSERT_EQ(pattern->get_fileName(&name), S_OK);
    EXPECT_TRUE(name.IsNull());
}

// A matrix halving both axes about the origin: relative (0, 1) -> (0, 0.5) and (1, 0) -> (0.5, 0).
TEST_F(StreamFilePatternTest, TheBoundingBoxFollowsTheMatrix) {
    Load("s12,1000ns\n1\n2\n10 0 0\n10 4095 4095\n");
    CheckResult(pattern->put_TransformationMatrix(Lumis::CreateMatrix({0.5, 0.0, 0.0, 0.0, 0.5, 0.0})));
    EXPECT_EQ(BoxOf(pattern), (RectangleInt{16384, 16384, 32768, 32768}));
    EXPECT_EQ(ToString(RenderScan(pattern).points), "(16384,32768,400,1) (32768,16384,400,1)");
}

TEST_F(StreamFilePatternTest, CopiesReadTheFileAgain) {
    const std::string path = Write("s16,1000ns,dac\n1\n1\n10 1 2\n");
    ASSERT_EQ(LoadFile(pattern, path), S_OK);
    auto cloneable = QueryAs<ICloneablePattern>(pattern.Get());
    Write("s16,1000ns,dac\n1\n1\n10 7 8\n");
    CComPtr<IPattern> clone;
    ASSERT_EQ(cloneable->Clone(&clone), S_OK);
    EXPECT_EQ(ToString(RenderScan(clone).points), "(7,8,400,1)");
    EXPECT_EQ(ToString(RenderScan(pattern).points), "(1,2,400,1)");

    std::filesystem::remove(path);
    clone.Release();
    EXPECT_EQ(cloneable->Clone(&clone), E_INVALIDARG);
    EXPECT_FALSE(clone);
    ExpectError(IID_ICloneablePattern, u"Invalid stream file");

    // A pattern that never loaded a file gives its copy no name to load.
    auto fresh = CreateInstance<ICloneablePattern>(CLSID_PatternStreamFile);
    EXPECT_EQ(fresh->CopyTo(CreateInstance<IPattern>(CLSID_PatternStreamFile)), E_INVALIDARG);
    ExpectError(IID_ICloneablePattern, u"Invalid stream file");
}

} // namespace
} // namespace Norvane::testing
