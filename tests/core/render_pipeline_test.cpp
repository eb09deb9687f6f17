// The rendering steps every shape pattern shares (lead-in, post-blanking, packaging over the alignments'
// field, the generic members), seen through a line of one point; and the guards of every rendering step.
#include "base/geometry_io.h"
#include "core/pattern_impl.h"
#include "core/rendering_limits.h"

#include "common/pattern_test_support.h"

#include <beamweaver/shapes.h>

#include <new>
#include <tuple>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using Norvane::CheckResult;
using Norvane::testing::Render;
using Norvane::testing::RenderedPoints;
using Norvane::testing::Rendering;
using Norvane::testing::ToString;

namespace {

// Begin = End = relative (0.5, 0.5): one point at DAC (32768, 32768) of the default 16384..49152 field.
class RenderPipelineTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        dot = Norvane::CreateInstance<IPatternLine>(CLSID_PatternLine);
        CheckResult(dot->put_Begin(CreateCoordinate({0.5, 0.5})));
        CheckResult(dot->put_End(CreateCoordinate({0.5, 0.5})));
    }

    CComPtr<IPatternLine> dot;
};

// 1e-6 s at 2.5e-8 s is 40 ticks: of the pre-blanking, the point and the post-blanking; the start
// asymmetry 5e-8 s is 2 ticks.
TEST_F(RenderPipelineTest, OneSubPatternWithLeadInPostBlankingAndTheAlignmentsField) {
    const Rendering rendering = Render(dot);
    const std::vector<PatternPoint> expected{
        MakePoint(32768, 32768, 40, PointFlag_Blank),
        MakePoint(32768, 32768, 2, 0),
        MakePoint(32768, 32768, 40, PointFlag_Acquire),
        MakePoint(32768, 32768, 40, PointFlag_Blank),
    };
    ASSERT_EQ(rendering.subPatterns.size(), 1u);
    const auto& sub = rendering.subPatterns[0];
    EXPECT_EQ(ToString(sub.points), ToString(expected));
    EXPECT_EQ(std::make_tuple(sub.offsetX, sub.offsetY, sub.repeats), std::make_tuple(0, 0, 1u));
    CComPtr<ISubPatternCollection> collection;
    CComPtr<IRectangleInt> field;
    ASSERT_EQ(rendering.definition->get_SubPatternCollection(&collection), S_OK);
    ASSERT_EQ(collection->get_FieldOfView(&field), S_OK);
    EXPECT_EQ(ReadRectangleInt(field), (RectangleInt{16384, 16384, 49152, 49152}));
    EXPECT_EQ(rendering.gatePulseIdleTicks, 0u);          // no gate pulse unless enabled
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 16666u); // trunc((1/60) / 1e-6)

    ASSERT_EQ(dot->put_EnableGatePulse(VARIANT_BOOL(5)), S_OK); // any non-zero value is true
    VARIANT_BOOL enabled = VARIANT_FALSE;
    ASSERT_EQ(dot->get_EnableGatePulse(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(Render(dot).gatePulseIdleTicks, 48u); // ceil(1.2e-6 / 2.5e-8)
}

// The rendering properties handed out are a copy until put back.
TEST_F(RenderPipelineTest, TheRenderingPropertiesHandedOutAreACopyUntilPutBack) {
    CComPtr<IPatternRenderingProperties> properties;
    ASSERT_EQ(dot->get_RenderingProperties(&properties), S_OK);
    ASSERT_EQ(properties->put_PreBlankingTime(5e-6), S_OK);
    EXPECT_EQ(RenderedPoints(dot).at(0).dwell, 40);
    ASSERT_EQ(dot->put_RenderingProperties(properties), S_OK);
    EXPECT_EQ(RenderedPoints(dot).at(0).dwell, 200); // 5e-6 / 2.5e-8
}

TEST(PointsPerIntervalTest, SaturatesInsteadOfWrapping) {
    EXPECT_EQ(PointsPerInterval(1.0 / 60.0, 1e-6), 16666u);
    EXPECT_EQ(PointsPerInterval(-1.0, 1e-6), 0u);
    EXPECT_EQ(PointsPerInterval(1e6, 1e-9), 4294967295u); // 1e15 points
    EXPECT_EQ(PointsPerInterval(1.0, 0.0), 4294967295u);
}

// A std::bad_alloc anywhere in a rendering step reaches the caller as an out-of-memory error that says
// what ran out; what the step returns passes through.
TEST(RenderingMemoryTest, RunningOutOfMemoryBecomesAnOutOfMemoryErrorSayingSo) {
    try {
        WithinRenderingMemory([]() -> int { throw std::bad_alloc(); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const Norvane::HResultException& error) {
        EXPECT_EQ(error.Error(), E_OUTOFMEMORY);
        EXPECT_EQ(error.Description(), u"Rendering ran out of memory");
    }
    EXPECT_EQ(WithinRenderingMemory([] { return 5; }), 5);
}

} // namespace
