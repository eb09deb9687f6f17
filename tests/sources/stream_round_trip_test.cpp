// The program's own stream output loads back into a stream file pattern and plays the same points: every
// sub pattern's points at its offsets, as often as it repeats, with the same dwell ticks and beam states.
#include "sources_test_support.h"

#include "tools/job_file.h"
#include "tools/render_command.h"
#include "tools/scan_readout.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;
using namespace Lumis::Scanning::Tool;

// A point as the device plays it; the dwell in seconds, since the file may count it in other ticks.
struct PlayedPoint {
    std::uint32_t x;
    std::uint32_t y;
    double dwell;
    bool blanked;
};

void ExpectSamePoint(const PlayedPoint& got, const PlayedPoint& want, std::size_t index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_NEAR(got.dwell, want.dwell, want.dwell * 1e-12);
    EXPECT_EQ(got.blanked, want.blanked);
}

std::vector<PlayedPoint> Played(IScanDefinition* definition) {
    const RenderedScan scan = ReadScanDefinition(*definition);
    std::vector<PlayedPoint> played;
    for (const Tool::RenderedSubPattern& sub : scan.subPatterns)
        for (std::uint32_t repeat = 0; repeat < sub.repeatCount; ++repeat)
            for (const PatternPoint& p : sub.points)
                played.push_back({std::uint32_t{p.x} + sub.offsetX, std::uint32_t{p.y} + sub.offsetY,
                                  p.dwell * scan.dwellTimeResolution, (p.flags & PointFlag_Blank) != 0});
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
    const auto want = Played(expected);
    const auto got = Played(replayed);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size() && !HasFailure(); ++i)
        ExpectSamePoint(got[i], want[i], i);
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
