#include "common/image_files.h"
#include "common/pattern_test_support.h"

#include <beamweaver/bitmap.h>

#include <gtest/gtest.h>

#include <thread>

namespace Norvane::testing {
namespace {

// One thread loads two images in turn while another renders the same pattern: every rendering is one of
// the two images whole (3 or 5 points, every point of one dwell), never a mix of both.
TEST(BitmapFileThreads, RenderingWhileLoadingSeesOneImageWhole) {
    Lumis::Scanning::RegisterComponents();
    constexpr int kRounds = 100;
    const TemporaryDirectory directory;
    const CComBSTR narrow(directory.Write("narrow.bmp", MakeBmp(3, 1, [](int, int) {
                                              return Bgr{0, 1, 1};
                                          })));
    const CComBSTR wide(directory.Write("wide.bmp", MakeBmp(5, 1, [](int, int) { return Bgr{255, 1, 1}; })));
    auto pattern = CreateInstance<IPatternBitmapFile>(CLSID_PatternBitmapFile);
    CheckResult(pattern->put_MinDwellTime(2e-6));
    CheckResult(pattern->put_MaxDwellTime(4e-6));
    CheckResult(pattern->Load(narrow));

    std::thread loader([&] {
        for (int i = 0; i < kRounds; ++i)
            EXPECT_EQ(pattern->Load(i % 2 == 0 ? wide : narrow), S_OK);
    });
    for (int i = 0; i < kRounds; ++i) {
        const std::vector<PatternPoint> points = RenderedPoints(pattern);
        ASSERT_TRUE(points.size() == 3 || points.size() == 5) << points.size();
        for (const PatternPoint& p : points)
            EXPECT_EQ(p.dwell, points.size() == 3 ? 80 : 160);
    }
    loader.join();
}

} // namespace
} // namespace Norvane::testing
