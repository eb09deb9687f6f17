// The files the program writes: atomic replacement, the point CSV, the stream file, the dose preview.
#include "tool_test_support.h"

#include "tools/atomic_file.h"
#include "tools/colour_map.h"
#include "tools/dose_preview.h"
#include "tools/point_export.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sys/stat.h>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;
using ToolTest::ErrorOf;
using ToolTest::Lines;
using ToolTest::ReadFile;

// A committed file replaces the earlier one with the permissions the umask allows (0666 & ~022); a file
// never committed leaves the earlier one and no temporary; a missing directory or a target that is a
// directory is refused before anything is written.
TEST(PendingFileTest, OnlyACommitReplacesARegularFileAndNothingPartialStays) {
    ToolTest::TemporaryDirectory directory;
    ToolTest::WriteFile(directory / "scan.str", "earlier");
    ToolTest::WriteFile(directory / "dose.png", "earlier");
    const mode_t previous = umask(022);
    {
        PendingFile file(directory / "scan.str", "--stream");
        file.Stream() << "s16,25ns,dac\n";
        file.Close();
        EXPECT_EQ(ReadFile(directory / "scan.str"), "earlier");
        file.Commit();
        PendingFile abandoned(directory / "dose.png", "--preview");
        abandoned.Stream() << "half";
    }
    umask(previous);
    EXPECT_EQ(ReadFile(directory / "scan.str"), "s16,25ns,dac\n");
    EXPECT_EQ(ReadFile(directory / "dose.png"), "earlier");
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(directory / "scan.str").permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);

    EXPECT_EQ(ErrorOf([&] { PendingFile(directory / "missing/a.csv", "--points"); }),
              "--points " + directory / "missing/a.csv" +
                  ": cannot create the file: No such file or directory");
    EXPECT_EQ(ErrorOf([&] { PendingFile(directory.path, "--preview"); }),
              "--preview " + directory.path + ": it names a directory");
    EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"dose.png", "scan.str"}));
}

// A blanked and an exposed point at offset (0, 0) played once, and one exposed synchronised point at offset
// (100, 5) played three times.
RenderedScan TwoSubPatterns() {
    RenderedScan scan{};
    scan.dwellTimeResolution = 2.5e-8;
    scan.fieldOfView = {0, 0, 65535, 65535};
    scan.subPatterns.push_back(
        {0, 0, 1, {MakePoint(10, 20, 40, PointFlag_Blank), MakePoint(10, 20, 4, PointFlag_Acquire)}});
    scan.subPatterns.push_back({100, 5, 3, {MakePoint(1, 2, 7, PointFlag_Acquire | PointFlag_Sync)}});
    return scan;
}

TEST(PointExportTest, CsvKeepsRepeatsAndTheStreamPlaysThemWithTheBeamOffForBlankedPoints) {
    std::ostringstream csv, stream;
    WritePointsCsv(TwoSubPatterns(), csv);
    EXPECT_EQ(Lines(csv.str()), (std::vector<std::string>{"sub,repeat,x,y,dwell,flags", "0,1,10,20,40,2",
                                                          "0,1,10,20,4,1", "1,3,101,7,7,129"}));
    // 2 points × 1 + 1 point × 3 = 5 point lines; 2.5e-8 s = 25 ns, so dwell counts are ticks.
    WriteStreamFile(TwoSubPatterns(), stream);
    EXPECT_EQ(Lines(stream.str()),
              (std::vector<std::string>{"s16,25ns,dac", "1", "5", "40 10 20 0", "4 10 20 1", "7 101 7 1",
                                        "7 101 7 1", "7 101 7 1"}));
}

TEST(PointExportTest, StreamRefusesWhatItsFormatCannotHoldBeforeWritingAnything) {
    RenderedScan beyondDac = TwoSubPatterns();
    beyondDac.subPatterns[1].points[0] = MakePoint(65500, 2, 7, PointFlag_Acquire); // 65500 + 100 > 65535
    RenderedScan zeroDwell = TwoSubPatterns();
    zeroDwell.subPatterns[0].points[1].dwell = 0;
    for (const RenderedScan& scan : {beyondDac, zeroDwell}) {
        std::ostringstream out;
        EXPECT_THROW(WriteStreamFile(scan, out), ToolError);
        EXPECT_EQ(out.str(), "");
    }
    // 1.5e-8 × 1e9 is 15.000000000000002 in doubles: rounding noise still counts as whole.
    for (const auto& [seconds, nanoseconds] : {std::pair{2.5e-8, 25u}, std::pair{1.5e-8, 15u},
                                               std::pair{1e-9, 1u}, std::pair{1.6384e-3, 1638400u}})
        EXPECT_EQ(WholeNanoseconds(seconds), nanoseconds) << seconds;
    for (double seconds : {1e-10, 0.0, -2.5e-8})
        EXPECT_THROW(WholeNanoseconds(seconds), ToolError) << seconds;
    EXPECT_EQ(
        ErrorOf([] { WholeNanoseconds(2.5e-9); }),
        "--stream: the dwell time resolution 2.5e-09 s is not a whole number of nanoseconds, which a stream "
        "file requires");
}

TEST(DosePreviewTest, TheLongerSideIsAtMost1024InTheFieldsProportions) {
    struct Case {
        DacRectangle field;
        PreviewSize size;
    };
    for (const Case& c : {Case{{16384, 16384, 49152, 49152}, {1024, 1024}}, // 32769 positions per axis
                          Case{{0, 16384, 65535, 49152}, {1024, 512}}, // round(1024 × 32769 / 65536) = 512
                          Case{{0, 0, 99, 49}, {100, 50}},             // one pixel per position
                          Case{{7, 7, 7, 7}, {1, 1}}, Case{{0, 0, 9999, 0}, {1024, 1}}})
        EXPECT_EQ(PreviewSizeFor(c.field, 1024), c.size) << c.size.width << "x" << c.size.height;
    EXPECT_THROW(PreviewSizeFor({5, 0, 4, 0}, 1024), ToolError);
}

TEST(DosePreviewTest, SumsDwellTimesRepeatsOfUnblankedPointsPerPixel) {
    RenderedScan scan{};
    scan.dwellTimeResolution = 0.5;
    scan.fieldOfView = {0, 0, 2047, 1023};
    scan.subPatterns.push_back(
        {0,
         0,
         1,
         {MakePoint(10, 20, 4, PointFlag_Acquire), MakePoint(11, 21, 2, 0),
          MakePoint(10, 20, 40, PointFlag_Blank), MakePoint(12, 20, 8, PointFlag_Acquire)}});
    // Offset (5, 5), played 3 times; the second point lands at x = 2048, outside the field.
    scan.subPatterns.push_back(
        {5, 5, 3, {MakePoint(2042, 1018, 1, PointFlag_Acquire), MakePoint(2043, 0, 1, PointFlag_Acquire)}});
    // 2048 × 1024 positions on 1024 × 512 pixels: two positions per pixel and axis.
    const PreviewSize size = PreviewSizeFor(scan.fieldOfView, 1024);
    ASSERT_EQ(size, (PreviewSize{1024, 512}));
    const std::vector<double> dose = AccumulateDose(scan, size);
    const auto at = [&](int column, int row) {
        return dose[static_cast<std::size_t>(row * size.width + column)];
    };
    EXPECT_EQ(at(5, 10), (4 + 2) * 0.5)
        << "(10, 20) and (11, 21) share a pixel; the blanked point adds nothing";
    EXPECT_EQ(at(6, 10), 8 * 0.5);
    EXPECT_EQ(at(1023, 511), 1 * 0.5 * 3);
    EXPECT_EQ(std::accumulate(dose.begin(), dose.end(), 0.0), 3.0 + 4.0 + 1.5) << "nothing else is exposed";
}

std::vector<Rgb> Colours(const RgbImage& image) {
    std::vector<Rgb> colours;
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3)
        colours.push_back({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
    return colours;
}

// log(10 / 1) / log(100 / 1) = 0.5; no dose is black; a single dose level takes the top colour.
TEST(DosePreviewTest, ColoursOnALogScaleBetweenTheSmallestAndLargestNonzeroDose) {
    const RgbImage image = ColourDose({0.0, 1.0, 10.0, 100.0}, {4, 1});
    ASSERT_EQ(std::make_pair(image.width, image.height), std::make_pair(4, 1));
    EXPECT_EQ(Colours(image),
              (std::vector<Rgb>{{0, 0, 0}, ViridisColour(0.0), ViridisColour(0.5), ViridisColour(1.0)}));
    EXPECT_EQ(Colours(ColourDose({0.0, 5.0, 5.0}, {3, 1})),
              (std::vector<Rgb>{{0, 0, 0}, ViridisColour(1.0), ViridisColour(1.0)}));
    EXPECT_EQ(ViridisColour(-3.0), ViridisColour(0.0));
    EXPECT_EQ(ViridisColour(7.0), ViridisColour(1.0));
}

} // namespace
