// The render pipeline every pattern goes through (lead-in, points, post-blanking, transform, packaging,
// filter), driven by a test pattern of three points.
#include "base/geometry_io.h"
#include "core/rendering_limits.h"
#include "support/test_pattern.h"

#include "common/pattern_test_support.h"

#include <new>
#include <tuple>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using namespace Norvane::Lumis::Scanning::Testing;
using Norvane::testing::Render;
using Norvane::testing::RenderedPoints;
using Norvane::testing::RenderedSubPattern;
using Norvane::testing::Rendering;
using Norvane::testing::ToString;

namespace {

class RenderPipelineTest : public Norvane::testing::LibraryTest {
  protected:
    CTestPattern* object = nullptr;
    CComPtr<IPatternShape> pattern = MakeTestPattern(&object);
};

// Relative (0,0), (0.5,0.5), (1,1) on the 16384..49152 field with 1e-6 s dwell at 2.5e-8 s: 40 ticks each.
TEST_F(RenderPipelineTest, OneSubPatternWithLeadInPointsAndPostBlanking) {
    const Rendering rendering = Render(pattern);
    const std::vector<PatternPoint> expected{
        MakePoint(16384, 16384, 40, PointFlag_Blank), // pre-blanking 1e-6 s at the first point
        MakePoint(16384, 16384, 2, 0),                // start asymmetry 5e-8 s
        MakePoint(16384, 16384, 40, PointFlag_Acquire),
        MakePoint(32768, 32768, 40, PointFlag_Acquire),
        MakePoint(49152, 49152, 40, PointFlag_Acquire),
        MakePoint(49152, 49152, 40, PointFlag_Blank), // post-blanking at the last point
    };
    ASSERT_EQ(rendering.subPatterns.size(), 1u);
    const RenderedSubPattern& sub = rendering.subPatterns[0];
    EXPECT_EQ(ToString(sub.points), ToString(expected));
    EXPECT_EQ(std::make_tuple(sub.offsetX, sub.offsetY, sub.repeats), std::make_tuple(0, 0, 1u));
    EXPECT_DOUBLE_EQ(rendering.resolution, 2.5e-8);
    CComPtr<ISubPatternCollection> collection;
    CComPtr<IRectangleInt> field;
    ASSERT_EQ(rendering.definition->get_SubPatternCollection(&collection), S_OK);
    ASSERT_EQ(collection->get_FieldOfView(&field), S_OK);
    EXPECT_EQ(ReadRectangleInt(field), (RectangleInt{16384, 16384, 49152, 49152}));
    EXPECT_EQ(rendering.gatePulseIdleTicks, 0u);          // no gate pulse unless enabled
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 16666u); // trunc((1/60) / 1e-6)

    ASSERT_EQ(pattern->put_EnableGatePulse(VARIANT_BOOL(5)), S_OK); // any non-zero value is true
    VARIANT_BOOL enabled = VARIANT_FALSE;
    ASSERT_EQ(pattern->get_EnableGatePulse(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(Render(pattern).gatePulseIdleTicks, 48u); // ceil(1.2e-6 / 2.5e-8)
}

TEST_F(RenderPipelineTest, MatrixTransformsEveryRenderedPoint) {
    object->SetTransformationMatrix({1, 0, 0.25, 0, 1, 0}); // a quarter field (8192 steps) to the right
    const auto points = RenderedPoints(pattern);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[2], MakePoint(24576, 16384, 40, PointFlag_Acquire));
    EXPECT_EQ(points[4], MakePoint(57344, 49152, 40, PointFlag_Acquire));
}

TEST_F(RenderPipelineTest, GenericMembersCopyRenderingPropertiesAndStoreTheirValues) {
    CComPtr<IPatternRenderingProperties> properties;
    ASSERT_EQ(pattern->get_RenderingProperties(&properties), S_OK);
    ASSERT_EQ(properties->put_PreBlankingTime(5e-6), S_OK);
    EXPECT_EQ(RenderedPoints(pattern).at(0).dwell, 40); // unchanged until put back
    ASSERT_EQ(pattern->put_RenderingProperties(properties), S_OK);
    EXPECT_EQ(RenderedPoints(pattern).at(0).dwell, 200); // 5e-6 / 2.5e-8

    EXPECT_EQ(pattern->put_RenderingProperties(nullptr), E_INVALIDARG);
    Norvane::testing::ExpectError(IID_IPatternShape, u"null IPatternRenderingProperties");
    EXPECT_EQ(RenderedPoints(pattern).at(0).dwell, 200);

    EXPECT_EQ(pattern->put_AcquisitionUpdateInterval(-2.0), S_OK); // stored unchecked
    double interval = 0;
    ASSERT_EQ(pattern->get_AcquisitionUpdateInterval(&interval), S_OK);
    EXPECT_EQ(interval, -2.0);
    GUID clsid{};
    ASSERT_EQ(pattern->ClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestPattern);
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
