#include "tool_test_support.h"

#include "core/rendering_limits.h"

#include "module/class_table.h"
#include "tools/builtin_example.h"
#include "tools/job_file.h"
#include "tools/render_command.h"
#include "tools/scan_readout.h"

#include <beamweaver/pattern.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;
using ToolTest::Lines;
using ToolTest::ReadText;
using ToolTest::SmallLineJob;

const std::filesystem::path kExamples = std::filesystem::path(BW_SOURCE_DIR) / "examples";

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

class RenderCommandTest : public ::testing::Test {
  protected:
    void SetUp() override { Norvane::Lumis::Scanning::RegisterComponents(); }

    RenderOptions WithJob(const Json& job, bool everyOutput = false) {
        directory.Write("job.json", job.dump());
        RenderOptions options;
        options.jobPath = directory / "job.json";
        if (everyOutput) {
            options.pointsPath = directory / "points.csv";
            options.streamPath = directory / "scan.str";
            options.previewPath = directory / "dose.png";
        }
        return options;
    }

    static RunResult Render(const RenderOptions& options) {
        std::ostringstream out, err;
        const int exitCode = RunRender(options, out, err);
        return {exitCode, out.str(), err.str()};
    }

    ToolTest::TemporaryDirectory directory;
};

TEST_F(RenderCommandTest, SummaryJsonReportAndEveryOutputOfASmallLineAndDashForStandardOutput) {
    // "-" puts the CSV (its header and 8 points) on standard output, ahead of the 13 summary lines.
    RenderOptions dash = WithJob(SmallLineJob());
    dash.pointsPath = "-";
    const std::vector<std::string> lines = Lines(Render(dash).out);
    ASSERT_EQ(lines.size(), 1u + 8u + 13u);
    EXPECT_EQ(lines[0], "sub,repeat,x,y,dwell,flags");
    const std::vector<std::string> summary(lines.begin() + 9, lines.end());
    EXPECT_EQ(summary[0], "class                      PatternLine");
    EXPECT_EQ(summary[1], "valid                      yes");
    EXPECT_EQ(summary[2], "points                     8");
    EXPECT_EQ(summary[8], "scan sync source           0");
    EXPECT_EQ(summary[9], "sub-pattern navigation     no");
    EXPECT_EQ(summary[12].rfind("render time", 0), 0u);

    Json job = SmallLineJob();
    job["RenderingProperties"] = Json::parse(R"({"PatternAlignmentsX": {"Range": [0, 65535]}})");
    RenderOptions options = WithJob(job, true);
    options.json = true;
    const RunResult run = Render(options);
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "");
    const Json report = Json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& item : report.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"class", "valid", "description", "point_count", "sub_pattern_count",
                                        "dwell_time_resolution", "loop_time", "gate_pulse_idle_ticks",
                                        "acquisition_update_points", "scan_synchronization_source",
                                        "allow_sub_pattern_navigation", "blank_beam_between_sub_patterns",
                                        "dac_bounding_box", "render_seconds"}));
    EXPECT_EQ(report["scan_synchronization_source"], 0);
    EXPECT_EQ(report["allow_sub_pattern_navigation"], false);
    EXPECT_EQ(report["blank_beam_between_sub_patterns"], false);
    EXPECT_EQ(report["point_count"], 8);
    EXPECT_EQ(report["sub_pattern_count"], 1);
    // X over 0..65535: trunc(0.25 × 65535) = 16383, trunc(0.75 × 65535) = 49151; Y over the default
    // 16384..49152: 16384 + 0.5 × 32768 = 32768.
    EXPECT_EQ(report["dac_bounding_box"], Json::parse("[16383, 32768, 49151, 32768]"));

    EXPECT_EQ(Lines(ReadText(directory / "points.csv")).size(), 1u + 8u);
    const std::vector<std::string> stream = Lines(ReadText(directory / "scan.str"));
    const auto nanoseconds = std::lround(report["dwell_time_resolution"].get<double>() * 1e9);
    ASSERT_EQ(stream.size(), 3u + 8u);
    EXPECT_EQ(stream[0], "s16," + std::to_string(nanoseconds) + "ns,dac");
    EXPECT_EQ(stream[1], "1");
    EXPECT_EQ(stream[2], "8");
    // 65536 × 32769 DAC positions: 1024 × 512 pixels, the IHDR chunk's big-endian width and height.
    EXPECT_EQ(ReadText(directory / "dose.png").substr(12, 12), std::string("IHDR\0\0\x04\0\0\0\x02\0", 12));
    EXPECT_EQ(directory.Entries(),
              (std::vector<std::string>{"dose.png", "job.json", "points.csv", "scan.str"}));
}

TEST_F(RenderCommandTest, AnInvalidPatternIsReportedWithItsDescriptionAndExitsOneWithoutFiles) {
    Json job = SmallLineJob();
    job["BeginDwellTime"] = 1e-9; // below any dwell time resolution
    RenderOptions options = WithJob(job, true);
    const RunResult summary = Render(options);
    EXPECT_EQ(summary.exitCode, kExitInvalidPattern);
    EXPECT_EQ(Lines(summary.out).at(1), "valid                      no: BeginDwellTime out of range.");
    EXPECT_EQ(Lines(summary.out).at(2), "points                     n/a");
    EXPECT_EQ(summary.err, "invalid pattern: BeginDwellTime out of range.\n");

    options.json = true;
    const Json report = Json::parse(Render(options).out);
    EXPECT_EQ(report["valid"], false);
    EXPECT_EQ(report["description"], "BeginDwellTime out of range. ");
    for (const char* key : {"point_count", "loop_time", "render_seconds"})
        EXPECT_TRUE(report[key].is_null()) << key;
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{"job.json"});
}

// The CSV and the stream are complete before the preview fails (its directory is missing); neither may
// appear.
TEST_F(RenderCommandTest, AnOutputThatCannotBeWrittenLeavesNoneOfTheOthers) {
    RenderOptions options = WithJob(SmallLineJob(), true);
    options.previewPath = directory / "missing/dose.png";
    const RunResult run = Render(options);
    EXPECT_EQ(run.exitCode, kExitBadInput);
    EXPECT_EQ(run.err,
              "--preview " + *options.previewPath + ": cannot create the file: No such file or directory\n");
    EXPECT_EQ(directory.Entries(), std::vector<std::string>{"job.json"});
}

// The sub pattern's points are the list's own records, not a copy of them, and stay valid after every
// object but the view is released (the last record is the blanked post-blanking point).
TEST_F(RenderCommandTest, TheRenderedScanViewsThePointListItRead) {
    const JobObject object = ApplyJob(SmallLineJob());
    CComPtr<IScanDefinition> definition;
    ASSERT_EQ(QueryAs<IPattern>(object.object.Get())->Render(&definition), S_OK);
    const RenderedScan scan = ReadScanDefinition(*definition);
    CComPtr<ISubPatternCollection> collection;
    ASSERT_EQ(definition->get_SubPatternCollection(&collection), S_OK);
    CComPtr<ISubPattern> subPattern;
    ASSERT_EQ(collection->Item(0, &subPattern), S_OK);
    CComPtr<IPatternPointList> list;
    ASSERT_EQ(subPattern->get_PointList(&list), S_OK);
    CComPtr<IPatternPointBuffer> buffer;
    ASSERT_EQ(list->GetPointBuffer(&buffer), S_OK);
    PatternPoint* begin = nullptr;
    PatternPoint* end = nullptr;
    ASSERT_EQ(buffer->GetRange(0, 8, &begin, &end), S_OK);
    ASSERT_EQ(scan.subPatterns.size(), 1u);
    EXPECT_EQ(scan.subPatterns[0].points.data(), begin);
    EXPECT_EQ(scan.subPatterns[0].points.size(), 8u);
    buffer.Release();
    list.Release();
    subPattern.Release();
    collection.Release();
    definition.Release();
    EXPECT_EQ(scan.subPatterns[0].points.back().flags & PointFlag_Blank, PointFlag_Blank);
}

// The small line is one list of 8 points: the library refuses to size it under a limit of 7. Three spot
// positions of 4 samples share one 4-point template but play 3 x 4 = 12 points: the program refuses the
// total under 11. Neither writes an output or a report; the limits of 8 and 12 pass, and the process keeps
// the library's earlier limit after each run.
TEST_F(RenderCommandTest, ARenderingOfMorePointsThanTheLimitWritesNothing) {
    const Json spots = Json::parse(R"({"class": "PatternSpotList", "DwellTime": 1e-6, "SamplesPerPosition": 4,
                                       "Add": [[0.25, 0.5], [0.75, 0.5], [0.25, 0.25]]})");
    const struct {
        Json job;
        std::uint64_t limit;
        const char* message;
    } cases[] = {
        {SmallLineJob(), 7, "Render: Rendering needs 8 points; the limit is 7 (0x8007000E)\n"},
        {spots, 11, "the rendering has 12 points; the limit is 11 (--max-points)\n"},
    };
    const std::uint64_t before = Norvane::Lumis::Scanning::RenderingPointLimit();
    for (const auto& c : cases) {
        RenderOptions options = WithJob(c.job, true);
        options.maxPoints = c.limit;
        const std::vector<std::string> entries = directory.Entries(); // only job.json in the first case
        const RunResult refused = Render(options);
        EXPECT_EQ(refused.exitCode, kExitBadInput);
        EXPECT_EQ(refused.err, c.message);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(directory.Entries(), entries);
        options.maxPoints = c.limit + 1;
        EXPECT_EQ(Render(options).exitCode, kExitSuccess);
        EXPECT_EQ(Norvane::Lumis::Scanning::RenderingPointLimit(), before);
    }
}

// Aliased outputs are found before the job is even read: the job file keeps its text and nothing else
// appears.
TEST_F(RenderCommandTest, AliasedOutputsExitTwoBeforeAnythingIsWritten) {
    RenderOptions sameFile = WithJob(SmallLineJob());
    sameFile.pointsPath = directory / "out.txt";
    sameFile.streamPath = directory / "out.txt";
    RenderOptions onTheJob = WithJob(SmallLineJob());
    onTheJob.previewPath = onTheJob.jobPath;
    for (const RenderOptions& options : {sameFile, onTheJob}) {
        const RunResult run = Render(options);
        EXPECT_EQ(run.exitCode, kExitBadInput);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(directory.Entries(), std::vector<std::string>{"job.json"});
        EXPECT_EQ(Json::parse(ReadText(*onTheJob.jobPath)), SmallLineJob());
    }
    EXPECT_EQ(Render(sameFile).err,
              "--stream " + directory / "out.txt" + ": the same file as --points " + directory / "out.txt\n");
}

// A wedge lets the device move between its lines and blanks there as asked; a raster's scan definition
// has neither switch, and its synchronization source is the one it renders with. An SQT raster plays one
// tick of DwellTime per point: the report gives the resolution its points were rendered in (1 us), not
// the device tick its interface reports (25 ns), and it has no DAC bounding box.
TEST_F(RenderCommandTest, TheReportCarriesTheScanDefinitionsSwitchesAndResolution) {
    const auto reportOf = [&](const char* job) {
        RenderOptions options = WithJob(Json::parse(job));
        options.json = true;
        const RunResult run = Render(options);
        EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
        return Json::parse(run.out);
    };
    const Json wedge =
        reportOf(R"({"class": "PatternMultiPassCrossSection", "BlankBeamBetweenLines": false})");
    EXPECT_EQ(wedge["allow_sub_pattern_navigation"], true);
    EXPECT_EQ(wedge["blank_beam_between_sub_patterns"], false);
    const Json raster = reportOf(R"({"class": "RasterScan", "ImageSize": [4, 4], "ScanSynchronization": 2,
                                     "ScanSynchronizationSource": 2})");
    EXPECT_EQ(raster["scan_synchronization_source"], 2);
    EXPECT_EQ(raster["allow_sub_pattern_navigation"], nullptr);
    EXPECT_EQ(raster["blank_beam_between_sub_patterns"], nullptr);
    const Json sqt = reportOf(R"({"class": "SqtRaster", "ImageSize": [4, 4]})");
    EXPECT_EQ(sqt["dwell_time_resolution"], 1e-6);
    EXPECT_EQ(sqt["dac_bounding_box"], nullptr);
}

// Without a job the built-in example renders: the dwell ramp example file. Examples name their data files
// relative to the repository's root, where they are run from.
TEST_F(RenderCommandTest, EveryExampleJobRendersValid) {
    const struct RunFromRoot {
        std::filesystem::path previous = std::filesystem::current_path();
        RunFromRoot() { std::filesystem::current_path(BW_SOURCE_DIR); }
        ~RunFromRoot() { std::filesystem::current_path(previous); }
    } root;
    EXPECT_EQ(Json::parse(BuiltinExampleJob()), Json::parse(ReadText(kExamples / "line_dwell_ramp.json")));
    EXPECT_EQ(Render(RenderOptions{}).exitCode, kExitSuccess);
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() != ".json")
            continue;
        ++examples;
        RenderOptions options;
        options.jobPath = entry.path().string();
        const RunResult run = Render(options);
        EXPECT_EQ(run.exitCode, kExitSuccess) << entry.path() << ": " << run.err;
    }
    EXPECT_GE(examples, 3);
}

} // namespace
