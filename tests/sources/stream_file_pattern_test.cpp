// The stream file pattern: where the points of scaled and DAC files land, their dwell ticks and beam
// states, the framing points, the checks at load and render time, a failed load keeping everything, and
// copies that read the file again.
#include "sources_test_support.h"

#include "common/job_object.h"

#include <beamweaver/rendering.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;
using Lumis::Scanning::Tool::Json;

class StreamFilePatternTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        pattern = CreateInstance<IPatternStreamFile>(CLSID_PatternStreamFile);
    }

    void ExpectLoadRefused(const std::string& path, const std::u16string& message) {
        EXPECT_EQ(LoadFile(pattern, path), E_INVALIDARG);
        ExpectError(IID_IPatternStreamFile, message);
    }

    TemporaryDirectory directory;
    CComPtr<IPatternStreamFile> pattern;
};

// A file loaded, then rendering properties and a matrix put: the points, or the reason the rendering is
// refused ("Invalid ..."), and what the pattern measures where the row gives it.
struct RenderCase {
    const char* name;
    const char* file;
    const char* expected;
    double preBlanking = 0.0;
    double postBlanking = 0.0;
    double target = 2.5e-8; // the resolution of every rendering
    bool halved = false;    // a matrix halving both axes about the origin
    std::uint32_t repeats = 1;
    const char* box = nullptr; // "left,top,right,bottom"
    double loopTime = 0.0;
    double minDwell = -1.0;
    double maxDwell = -1.0;
    std::int64_t updatePoints = -1;
};

constexpr const char* kTwoDac = "s16,1000ns,dac\n1\n2\n10 100 200\n10 300 400\n";
constexpr const char* kFourMicroseconds = "s16,1000ns,dac\n1\n1\n4 1 1\n";
constexpr const char* kTooFast = "Invalid stream file. Blanking signal frequency too high.";

const RenderCase kRenders[] = {
    // 12 bits in 1 us units, 10 us each: 10e-6 / 2.5e-8 = 400 ticks (the longest dwell fits 4095 ticks of
    // 25 ns). x spans 16384 + 32768 * x / 4095; y = 0 is the bottom of the field. The mean dwell
    // (400 + 400) / 2 ticks = 10 us: trunc((1/60) / 1e-5) = 1666 points per update.
    {"ScaledCornersWithYZeroAtTheBottom",
     "s12,1000ns\n1\n4\n10 0 0\n10 4095 4095 0\n10 4095 0 2\n10 0 4095\n",
     "(16384,49152,400,1) (49152,16384,400,2) (49152,49152,400,1) (16384,16384,400,1)", 0, 0, 2.5e-8, false,
     1, "16384,16384,49152,49152", 0, -1, -1, 1666},
    // DAC coordinates keep their low 16 bits: 65541 -> 5, -1 -> 65535; 10 and 20 us are 400 and 800 ticks.
    // The loop time is one pass: the repeat count does not enter.
    {"DacPointsKeepTheirLow16Bits", "s16,1000ns,dac\n3\n2\n10 65541 -1\n20 16384 49152 0\n",
     "(5,65535,400,1) (16384,49152,800,2)", 0, 0, 2.5e-8, false, 3, "5,49152,16384,65535", 30e-6, 10e-6,
     20e-6},
    // Outside 0..4095 a 12-bit value maps outside the field and keeps the low 16 bits of its DAC value:
    // -4095 is relative -1, 16384 - 32768 = -16384 -> 49152; 8190 is relative 2, 81920 -> 16384.
    {"ScaledValuesOutsideTheirRangeWrap", "s12,1000ns\n1\n2\n10 -4095 -4095\n10 8190 8190\n",
     "(49152,16384,400,1) (16384,49152,400,1)"},
    // Relative (0, 1) -> (0, 0.5) and (1, 0) -> (0.5, 0).
    {"TheMatrixMovesPointsAndBox", "s12,1000ns\n1\n2\n10 0 0\n10 4095 4095\n",
     "(16384,32768,400,1) (32768,16384,400,1)", 0, 0, 2.5e-8, true, 1, "16384,16384,32768,32768"},
    // Pre-blanking 2 us: ceil(2e-6 / (4095 * 25 ns)) = 1 blanked point of 80 ticks and one asymmetry point
    // of 5e-8 / 2.5e-8 = 2 ticks at the first point; post-blanking 1 us: one point of 40 ticks at the last.
    {"BlankingPutAfterTheLoadFramesThePoints", kTwoDac,
     "(100,200,80,2) (100,200,2,0) (100,200,400,1) (300,400,400,1) (300,400,40,2)", 2e-6, 1e-6, 2.5e-8, false,
     1, nullptr, 2.05e-6 + 20e-6 + 1e-6},
    // A target of 100 ns: 10 us is 100 ticks; one of 20 us makes them shorter than a tick.
    {"ACoarserTargetCountsCoarserTicks", kTwoDac, "(100,200,100,1) (300,400,100,1)", 0, 0, 1e-7},
    {"ATargetLongerThanEveryPoint", kTwoDac, "Invalid stream file. Dwell time out of range.", 0, 0, 2e-5},
    // With a 30 ns unit, 7 counts are 210 ns, 8.4 ticks of 25 ns: 8; 200 counts are 6 us, 240 ticks.
    {"DwellTicksAreTruncated", "s16,30ns,dac\n1\n1\n7 1 1\n200 1 1\n", "(1,1,8,1) (1,1,240,1)"},
    {"AFileWithoutPoints", "s,dac\n0\n0\n", "Invalid stream file", 0, 0, 2.5e-8, false, 1, "65535,65535,0,0",
     0, 0, 0},
    // 4 us of points is under the 5 us the blanker follows, with or without post-blanking; 1 us of
    // pre-blanking (40 ticks) and the asymmetry point (2 ticks) make it enough.
    {"FourMicrosecondsAreTooShort", kFourMicroseconds, kTooFast},
    {"FourMicrosecondsAndPostBlankingAreTooShort", kFourMicroseconds, kTooFast, 0, 1e-6},
    {"FourMicrosecondsAfterALeadIn", kFourMicroseconds, "(1,1,40,2) (1,1,2,0) (1,1,160,1)", 1e-6, 0},
};

std::string BoxText(IPattern* pattern) {
    const RectangleInt box = BoxOf(pattern);
    return std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
           std::to_string(box.bottom);
}

class StreamFileRendering : public StreamFilePatternTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(StreamFileRendering, RendersTheFileAsItsSettingsSay) {
    const RenderCase& c = GetParam();
    ASSERT_EQ(LoadFile(pattern, directory.Write("points.str", c.file)), S_OK);
    ApplyJob(pattern, Json{{"RenderingProperties",
                            {{"PreBlankingTime", c.preBlanking},
                             {"PostBlankingTime", c.postBlanking},
                             {"TargetDwellTimeResolution", c.target}}}}
                          .dump());
    if (c.halved)
        ApplyJob(pattern, R"({"TransformationMatrix": [0.5, 0, 0, 0, 0.5, 0]})");
    if (std::string(c.expected).starts_with("Invalid")) {
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(pattern->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IExclusionAwarePattern, Utf8ToUtf16(c.expected));
    } else {
        const Rendering rendering = Render(pattern);
        ASSERT_EQ(rendering.subPatterns.size(), 1u);
        EXPECT_EQ(ToString(rendering.subPatterns[0].points), c.expected);
        EXPECT_EQ(rendering.subPatterns[0].repeats, c.repeats);
        double resolution = 0.0;
        ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
        EXPECT_DOUBLE_EQ(rendering.resolution, c.target);
        EXPECT_DOUBLE_EQ(resolution, c.target);
        if (c.updatePoints >= 0) {
            EXPECT_EQ(rendering.acquisitionUpdatePoints, c.updatePoints);
        }
    }
    if (c.box != nullptr) {
        EXPECT_EQ(BoxText(pattern), c.box);
    }
    double value = -1.0;
    if (c.loopTime > 0.0) {
        ASSERT_EQ(pattern->GetLoopTime(&value), S_OK);
        EXPECT_DOUBLE_EQ(value, c.loopTime);
    }
    if (c.minDwell >= 0.0) {
        ASSERT_EQ(pattern->GetMinDwellTime(&value), S_OK);
        EXPECT_DOUBLE_EQ(value, c.minDwell);
        ASSERT_EQ(pattern->GetMaxDwellTime(&value), S_OK);
        EXPECT_DOUBLE_EQ(value, c.maxDwell);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StreamFileRendering, ::testing::ValuesIn(kRenders),
                         [](const auto& row) { return std::string(row.param.name); });

// The refused file's 1 ns and 1 ms points would need a resolution of 25 ns x 2^ceil(log2(1e-3 /
// 102.375e-6)) = 400 ns, which the 1 ns point is shorter than: nothing of it may be kept, neither its
// dwells nor its resolution nor the repeat count of a file that stops at a malformed line.
TEST_F(StreamFilePatternTest, AFailedLoadKeepsThePointsFileNameAndResolution) {
    const std::string good = directory.Write("good.str", "s16,1000ns,dac\n2\n2\n10 1 2\n10 3 4 0\n");
    ASSERT_EQ(LoadFile(pattern, good), S_OK);
    const std::string before = ToString(Render(pattern).subPatterns.at(0).points);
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
    const Rendering rendering = Render(pattern);
    EXPECT_EQ(ToString(rendering.subPatterns.at(0).points), before);
    EXPECT_EQ(rendering.subPatterns[0].repeats, 2u);
}

// A null name, a directory, a fifo (whose open would block) and a name with a NUL inside are refused,
// and none of them becomes the file name.
TEST_F(StreamFilePatternTest, NamesThatLeadToNoReadableRegularFileAreRefused) {
    EXPECT_EQ(pattern->Load(nullptr), E_INVALIDARG);
    ExpectError(IID_IPatternStreamFile, u"Invalid stream file");
    ExpectLoadRefused(directory.path, u"Invalid stream file");
    const std::string fifo = directory.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ExpectLoadRefused(fifo, u"Invalid stream file");
    // "<dir>/good.str\0.x" must not open "<dir>/good.str".
    std::u16string withNul = Utf8ToUtf16(directory.Write("good.str", "s16,1000ns,dac\n1\n1\n10 1 2\n"));
    withNul += std::u16string(u"\0.x", 3);
    EXPECT_EQ(pattern->Load(CComBSTR(std::u16string_view(withNul))), E_INVALIDARG);
    CComBSTR name;
    ASSERT_EQ(pattern->get_fileName(&name), S_OK);
    EXPECT_TRUE(name.IsNull());
}

TEST_F(StreamFilePatternTest, CopiesReadTheFileAgain) {
    const std::string path = directory.Write("points.str", "s16,1000ns,dac\n1\n1\n10 1 2\n");
    ASSERT_EQ(LoadFile(pattern, path), S_OK);
    auto cloneable = QueryAs<ICloneablePattern>(pattern.Get());
    directory.Write("points.str", "s16,1000ns,dac\n1\n1\n10 7 8\n");
    CComPtr<IPattern> clone;
    ASSERT_EQ(cloneable->Clone(&clone), S_OK);
    EXPECT_EQ(ToString(RenderedPoints(clone)), "(7,8,400,1)");
    EXPECT_EQ(ToString(RenderedPoints(pattern)), "(1,2,400,1)");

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
