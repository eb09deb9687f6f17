// The files the program writes: where each goes, atomic replacement, the point CSV, the stream file, the
// dose preview.
#include "tool_test_support.h"

#include "tools/atomic_file.h"
#include "tools/colour_map.h"
#include "tools/dose_preview.h"
#include "tools/output_target.h"
#include "tools/point_export.h"
#include "tools/removal_on_signal.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <numeric>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;
using ToolTest::ErrorOf;
using ToolTest::Lines;
using ToolTest::ReadText;

// Writes the text to the output and commits it.
void Commit(const std::string& path, const std::string& text, std::ostream& standardOutput) {
    PendingFile file(ResolveOutput(path, "--points"), standardOutput);
    file.Stream() << text;
    file.Close();
    file.Commit();
}

// A committed file replaces the earlier one with the permissions the umask allows (0666 & ~022); a file
// never committed leaves the earlier one and no temporary. A link is followed to the file it leads to
// (relative to the link's own directory), which is replaced while the link stays; a link to nothing yet
// creates its target. A name of 254 bytes is legal (the limit is 255), a temporary named after it would
// not be. A missing directory or a target that is a directory is refused before anything is written.
TEST(PendingFileTest, OnlyACommitReplacesARegularFileAndNothingPartialStays) {
    ToolTest::TemporaryDirectory directory;
    directory.Write("scan.str", "earlier");
    directory.Write("dose.png", "earlier");
    std::filesystem::create_directory(directory / "data");
    directory.Write("data/points.csv", "earlier");
    std::filesystem::create_symlink("data/points.csv", directory / "latest.csv");
    std::filesystem::create_symlink("data/new.csv", directory / "dangling.csv");
    const std::string longName = std::string(250, 'p') + ".csv";
    std::ostringstream standardOutput;
    const mode_t previous = umask(022);
    {
        PendingFile file(ResolveOutput(directory / "scan.str", "--stream"), standardOutput);
        file.Stream() << "s16,25ns,dac\n";
        file.Close();
        EXPECT_EQ(ReadText(directory / "scan.str"), "earlier");
        file.Commit();
        PendingFile abandoned(ResolveOutput(directory / "dose.png", "--preview"), standardOutput);
        abandoned.Stream() << "half";
        abandoned.Close();
    }
    umask(previous);
    for (const std::string& name : {std::string("latest.csv"), std::string("dangling.csv"), longName})
        Commit(directory / name, name, standardOutput);
    EXPECT_EQ(ReadText(directory / "scan.str"), "s16,25ns,dac\n");
    EXPECT_EQ(ReadText(directory / "dose.png"), "earlier");
    EXPECT_EQ(ReadText(directory / "data/points.csv"), "latest.csv");
    EXPECT_EQ(ReadText(directory / "data/new.csv"), "dangling.csv");
    EXPECT_EQ(ReadText(directory / longName), longName);
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "latest.csv"));
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "dangling.csv"));
    EXPECT_EQ(standardOutput.str(), "");
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(directory / "scan.str").permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);

    const auto create = [&](const std::string& path, const char* label) {
        return ErrorOf([&] { PendingFile(ResolveOutput(path, label), standardOutput); });
    };
    EXPECT_EQ(create(directory / "missing/a.csv", "--points"),
              "--points " + directory / "missing/a.csv" +
                  ": cannot create the file: No such file or directory");
    EXPECT_EQ(create(directory.path, "--preview"), "--preview " + directory.path + ": it names a directory");
    EXPECT_EQ(create(directory.path + "/", "--preview"),
              "--preview " + directory.path + "/: it names a directory");
    EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"dangling.csv", "data", "dose.png", "latest.csv",
                                                             longName, "scan.str"}));
}

// A fifo is not a regular file: it is written where it is, while the reader drains it, and is still a
// fifo afterwards. Renaming a temporary over it (or over a device node) would replace it.
TEST(PendingFileTest, AFileThatIsNotRegularIsWrittenInPlace) {
    ToolTest::TemporaryDirectory directory;
    const std::string fifo = directory / "scan.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadText(fifo); });
    std::ostringstream standardOutput;
    Commit(fifo, "s16,25ns,dac\n", standardOutput);
    reader.join();
    EXPECT_EQ(received, "s16,25ns,dac\n");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{"scan.fifo"});
}

// Paths that reach the same file by different ways are refused, naming the later option, and so are
// links that never end; distinct files pass.
TEST(OutputTargetTest, OutputsOnOneFileOnTheJobOrThroughEndlessLinksAreRefused) {
    ToolTest::TemporaryDirectory directory;
    const std::string job = directory.Write("job.json", "{}");
    directory.Write("old.csv", "");
    std::filesystem::create_symlink("job.json", directory / "job-link.json");
    std::filesystem::create_hard_link(job, directory / "job-hard.json");
    std::filesystem::create_symlink("old.csv", directory / "old-link.csv");
    std::filesystem::create_symlink("loop-b.csv", directory / "loop-a.csv");
    std::filesystem::create_symlink("loop-a.csv", directory / "loop-b.csv");
    struct Case {
        std::vector<std::string> paths; // --points, --stream
        std::string error;
    };
    const std::string points = "--points " + directory / "";
    const std::string stream = "--stream " + directory / "";
    const Case cases[] = {
        {{directory / "a.csv", directory / "a.csv"}, stream + "a.csv: the same file as " + points + "a.csv"},
        {{directory / "a.csv", directory / "sub/../a.csv"},
         stream + "sub/../a.csv: the same file as " + points + "a.csv"},
        {{directory / "old.csv", directory / "old-link.csv"},
         stream + "old-link.csv: the same file as " + points + "old.csv"},
        {{"-", "-"}, "--stream -: the same file as --points -"},
        {{job, directory / "a.str"},
         points + "job.json: it is the job file, which the output would overwrite"},
        {{directory / "a.csv", directory / "job-link.json"},
         stream + "job-link.json: it is the job file, which the output would overwrite"},
        {{directory / "job-hard.json", directory / "a.str"},
         points + "job-hard.json: it is the job file, which the output would overwrite"},
        {{directory / "loop-a.csv", directory / "a.str"},
         points + "loop-a.csv: cannot resolve the path: Too many levels of symbolic links"},
        {{directory / "a.csv", directory / "a.str"}, "no error"},
        {{directory / "old.csv", "-"}, "no error"},
    };
    std::filesystem::create_directory(directory / "sub");
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] {
            CheckDistinctOutputs(
                {ResolveOutput(c.paths[0], "--points"), ResolveOutput(c.paths[1], "--stream")}, job);
        });
        EXPECT_EQ(error, c.error) << c.paths[0] << " " << c.paths[1];
    }
}

// What a path leads to decides: a regular file (also through a link) is replaced at its own path, a
// new name is created, a fifo or a pipe behind a descriptor's /proc name is written in place.
TEST(OutputTargetTest, EachPathGoesWhereItsFileIs) {
    ToolTest::TemporaryDirectory directory;
    directory.Write("old.csv", "");
    std::filesystem::create_symlink("old.csv", directory / "link.csv");
    ASSERT_EQ(mkfifo((directory / "scan.fifo").c_str(), 0600), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string pipePath = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    const std::string canonical = std::filesystem::canonical(directory.path).string();
    struct Case {
        std::string given;
        OutputKind kind;
        std::string file;
    };
    const Case cases[] = {
        {"-", OutputKind::StandardOutput, ""},
        {directory / "old.csv", OutputKind::Replace, canonical + "/old.csv"},
        {directory / "link.csv", OutputKind::Replace, canonical + "/old.csv"},
        {directory / "new.csv", OutputKind::Replace, canonical + "/new.csv"},
        {directory / "scan.fifo", OutputKind::InPlace, directory / "scan.fifo"},
        {pipePath, OutputKind::InPlace, pipePath},
    };
    for (const Case& c : cases) {
        const OutputTarget target = ResolveOutput(c.given, "--points");
        EXPECT_EQ(target.kind, c.kind) << c.given;
        EXPECT_EQ(target.file.string(), c.file) << c.given;
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// The handler removes a registered file before the signal ends the process as it would have; a file
// whose registration ended stays.
TEST(RemovalOnSignalTest, AnInterruptedProcessLeavesNoRegisteredFile) {
    ToolTest::TemporaryDirectory directory;
    for (const int number : {SIGINT, SIGTERM}) {
        const std::string registered = directory / "registered";
        const std::string released = directory / "released";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            directory.Write("released", "");
            { const RemovalOnSignal removal(released); }
            directory.Write("registered", "");
            const RemovalOnSignal removal(registered);
            std::raise(number);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
        EXPECT_EQ(directory.Entries(), std::vector<std::string>{"released"}) << number;
        std::filesystem::remove(released);
    }
}

// Point lists that outlive the scans viewing them: a blanked and an exposed point, and one exposed
// synchronised point.
using PointLists = std::vector<std::vector<PatternPoint>>;

PointLists TwoLists() {
    return {{MakePoint(10, 20, 40, PointFlag_Blank), MakePoint(10, 20, 4, PointFlag_Acquire)},
            {MakePoint(1, 2, 7, PointFlag_Acquire | PointFlag_Sync)}};
}

// The first list at offset (0, 0) played once, the second at offset (100, 5) played three times.
RenderedScan TwoSubPatterns(const PointLists& lists) {
    RenderedScan scan{};
    scan.dwellTimeResolution = 2.5e-8;
    scan.fieldOfView = {0, 0, 65535, 65535};
    scan.subPatterns.push_back({0, 0, 1, lists[0], nullptr});
    scan.subPatterns.push_back({100, 5, 3, lists[1], nullptr});
    return scan;
}

TEST(PointExportTest, CsvKeepsRepeatsAndTheStreamPlaysThemWithTheBeamOffForBlankedPoints) {
    const PointLists lists = TwoLists();
    std::ostringstream csv, stream;
    WritePointsCsv(TwoSubPatterns(lists), csv);
    EXPECT_EQ(Lines(csv.str()), (std::vector<std::string>{"sub,repeat,x,y,dwell,flags", "0,1,10,20,40,2",
                                                          "0,1,10,20,4,1", "1,3,101,7,7,129"}));
    // 2 points × 1 + 1 point × 3 = 5 point lines; 2.5e-8 s = 25 ns, so dwell counts are ticks.
    WriteStreamFile(TwoSubPatterns(lists), stream);
    EXPECT_EQ(Lines(stream.str()),
              (std::vector<std::string>{"s16,25ns,dac", "1", "5", "40 10 20 0", "4 10 20 1", "7 101 7 1",
                                        "7 101 7 1", "7 101 7 1"}));
}

TEST(PointExportTest, StreamRefusesWhatItsFormatCannotHoldBeforeWritingAnything) {
    PointLists beyondDac = TwoLists();
    beyondDac[1][0] = MakePoint(65500, 2, 7, PointFlag_Acquire); // 65500 + 100 > 65535
    PointLists zeroDwell = TwoLists();
    zeroDwell[0][1].dwell = 0;
    for (const PointLists& lists : {beyondDac, zeroDwell}) {
        std::ostringstream out;
        EXPECT_THROW(WriteStreamFile(TwoSubPatterns(lists), out), ToolError);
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
    const PointLists lists = {
        {MakePoint(10, 20, 4, PointFlag_Acquire), MakePoint(11, 21, 2, 0),
         MakePoint(10, 20, 40, PointFlag_Blank), MakePoint(12, 20, 8, PointFlag_Acquire)},
        {MakePoint(2042, 1018, 1, PointFlag_Acquire), MakePoint(2043, 0, 1, PointFlag_Acquire)}};
    scan.subPatterns.push_back({0, 0, 1, lists[0], nullptr});
    // Offset (5, 5), played 3 times; the second point lands at x = 2048, outside the field.
    scan.subPatterns.push_back({5, 5, 3, lists[1], nullptr});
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
