// The program's own stream output loads back into a stream file pattern and plays the same points: every
// sub pattern's points at its offsets, as often as it repeats, with the same dwell ticks and beam states.
#include "sources_test_support.h"

#include "tools/job_file.h"
#include "tools/render_command.h"
#include "tools/scan_readout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;
using namespace Lumis::Scanning::Tool;

// The points as the device plays them, one "x,y,dwell,blanked" line each: every sub pattern's points at
// its offsets, as often as it repeats, the dwell in seconds to nine digits, since the file may count it in
// other ticks.
std::string Played(IScanDefinition* definition) {
    const RenderedScan scan = ReadScanDefinition(*definition);
    std::string played;
    for (const Tool::RenderedSubPattern& sub : scan.subPatterns)
        for (std::uint32_t repeat = 0; repeat < sub.repeatCount; ++repeat)
            for (const PatternPoint& p : sub.points) {
                char line[96];
                std::snprintf(line, sizeof line, "%u,%u,%.9g,%d\n", unsigned{p.x} + sub.offsetX,
                              unsigned{p.y} + sub.offsetY, p.dwell * scan.dwellTimeResolution,
                              (p.flags & PointFlag_Blank) != 0);
                played += line;
            }
    return played;
}

class StreamRoundTrip : public LibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StreamRoundTrip, TheStreamOutputLoadsBackAndPlaysTheSamePoints) {
    const std::string job = std::string(BW_SOURCE_DIR) + "/examples/" + GetParam();
    TemporaryDirectory directory;
    RenderOptions options;
    options.jobPath = job;
    options.streamPath = directory.path + "/out.str";
    std::ostringstream out, err;
    ASSERT_EQ(RunRender(options, out, err), kExitSuccess) << err.str();

    const CComPtr<IPattern> original = QueryAs<IPattern>(ApplyJob(ReadJobFile(job)).object.Get());
    CComPtr<IScanDefinition> expected;
    ASSERT_EQ(original->Render(&expected), S_OK);

    auto loaded = CreateInstance<IPatternStreamFile>(CLSID_PatternStreamFile);
    ASSERT_EQ(LoadFile(loaded, *options.streamPath), S_OK);
    CComPtr<IScanDefinition> replayed;
    ASSERT_EQ(loaded->Render(&replayed), S_OK);
    EXPECT_EQ(Played(replayed), Played(expected));
}

INSTANTIATE_TEST_SUITE_P(Examples, StreamRoundTrip,
                         ::testing::Values("rectangle_serpentine_ramp.json", "spot_list_grid.json",
                                           "cross_section_multi_pass.json", "raw_mill_points.json"),
                         [](const auto& row) {
                             std::string name = row.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace Norvane::testing
