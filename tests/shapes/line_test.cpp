#include "shapes/pattern_line.h"

#include "module/geometry_io.h"

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using Norvane::testing::ExpectError;
using Norvane::testing::RenderedPoints;
using Norvane::testing::TakePublishedErrorInfo;

// The default line: the diagonal (0, 0)-(1, 1), 15 points from DAC 16714 by 2317 to 49152, 40 ticks each.
class LineTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        line_ = CreateInstance<IPatternLine>(CLSID_PatternLine);
    }

    double Get(HRESULT (IPatternLine::*get)(double*)) {
        double value = 0.0;
        EXPECT_EQ((line_.Get()->*get)(&value), S_OK);
        return value;
    }

    CComPtr<IPatternLine> line_;
};

TEST_F(LineTest, RefusedValuesKeepTheStoredOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    for (double pitch : {0.0, 1.0, -0.1, nan, inf})
        EXPECT_EQ(line_->put_Pitch(pitch), E_INVALIDARG) << pitch;
    for (double dwell : {0.0, -1.0, nan, inf}) {
        EXPECT_EQ(line_->put_BeginDwellTime(dwell), E_INVALIDARG) << dwell;
        EXPECT_EQ(line_->put_EndDwellTime(dwell), E_INVALIDARG) << dwell;
    }
    ASSERT_EQ(line_->put_MultiPass(MultiPass_OneOrientation), S_OK);
    for (auto value : {MultiPass_AllOrientations, MultiPass{3}, MultiPass{-1}})
        EXPECT_EQ(line_->put_MultiPass(value), E_INVALIDARG) << value;
    EXPECT_FALSE(TakePublishedErrorInfo().has_value()); // plain refusals carry no message
    EXPECT_EQ(Get(&IPatternLine::get_Pitch), 0.1);
    EXPECT_EQ(Get(&IPatternLine::get_BeginDwellTime), 1e-6);
    EXPECT_EQ(Get(&IPatternLine::get_EndDwellTime), 1e-6);
    MultiPass stored = MultiPass_None;
    line_->get_MultiPass(&stored);
    EXPECT_EQ(stored, MultiPass_OneOrientation);

    const auto refused = [](HRESULT hr, const std::u16string& message) {
        EXPECT_EQ(hr, E_INVALIDARG);
        ExpectError(IID_IPatternLine, message);
    };
    refused(line_->put_Begin(CreateCoordinate({1.0000001, 0.5})), u"Begin values not correct");
    refused(line_->put_Begin(nullptr), u"Begin object is null");
    refused(line_->put_End(CreateCoordinate({0.5, -0.1})), u"End values not correct");
    refused(line_->put_End(nullptr), u"End object is null");
    refused(line_->put_TransformationMatrix(nullptr), u"TransformationMatrix object is null");
    CComPtr<ICoordinateFloat> begin, end;
    line_->get_Begin(&begin);
    line_->get_End(&end);
    EXPECT_EQ(ReadCoordinate(begin), (coordinate<double>{0.0, 0.0}));
    EXPECT_EQ(ReadCoordinate(end), (coordinate<double>{1.0, 1.0}));
    EXPECT_EQ(line_->put_Begin(CreateCoordinate({1.0, 1.0})), S_OK); // bounds are inclusive
}

TEST_F(LineTest, LoopTimeDoublesOnlyTheEffectivePartForAReturnPass) {
    // E = 15 x (1e-6 + 1e-6) / 2 = 1.5e-5; loop = (1e-6 + 5e-8) + E k + 1e-6 for k = 1, 2.
    EXPECT_DOUBLE_EQ(Get(&IPatternLine::GetEffectiveLoopTime), 1.5e-5);
    EXPECT_DOUBLE_EQ(Get(&IPatternLine::GetLoopTime), 1.705e-5);
    ASSERT_EQ(line_->put_MultiPass(MultiPass_OneOrientation), S_OK);
    EXPECT_DOUBLE_EQ(Get(&IPatternLine::GetEffectiveLoopTime), 1.5e-5);
    EXPECT_DOUBLE_EQ(Get(&IPatternLine::GetLoopTime), 3.205e-5);

    // A 2e-6 s target resolution is coarser than any dwell needs, so it becomes the resolution: a 3e-6 end
    // dwell passes, the 1e-6 begin dwell does not; both loop times report the description.
    CComPtr<IPatternRenderingProperties> properties;
    ASSERT_EQ(line_->get_RenderingProperties(&properties), S_OK);
    ASSERT_EQ(properties->put_TargetDwellTimeResolution(2e-6), S_OK);
    ASSERT_EQ(line_->put_RenderingProperties(properties), S_OK);
    ASSERT_EQ(line_->put_EndDwellTime(3e-6), S_OK);
    double time = 0.0;
    EXPECT_EQ(line_->GetLoopTime(&time), E_INVALIDARG);
    ExpectError(IID_IPatternLine, u"BeginDwellTime out of range. ");
    EXPECT_EQ(line_->GetEffectiveLoopTime(&time), E_INVALIDARG);
    ExpectError(IID_IPatternLine, u"BeginDwellTime out of range. ");
}

TEST_F(LineTest, TranslationPastTheFieldEdgeClampsInsteadOfWrapping) {
    // Shift 0.75 in X: X' = 16384 + 32768 (x + 0.75) passes 65535 for points 11..14 (16714 + 2317 i >=
    // 40960); they stand at 65535 instead of wrapping (the anchor would wrap to 73728 - 65536 = 8192). 16714
    // -> 41290.
    ASSERT_EQ(line_->put_TransformationMatrix(CreateMatrix({1.0, 0.0, 0.75, 0.0, 1.0, 0.0})), S_OK);
    const auto points = RenderedPoints(line_);
    ASSERT_EQ(points.size(), 18u);
    EXPECT_EQ(points[2].x, 41290);
    for (std::size_t i = 11; i < 15; ++i)
        EXPECT_EQ(points[2 + i], MakePoint(65535, 16714 + i * 2317, 40, PointFlag_Acquire)) << i;
    EXPECT_EQ(points[17], MakePoint(65535, 49152, 40, PointFlag_Blank));
}

TEST_F(LineTest, DacBoundingBoxTransformsTheTwoOrderedCorners) {
    // Begin (0.75, 0.25), End (0.25, 0.5): corners (0.25, 0.25) and (0.75, 0.5). Mirrored x' = 0.9 - x,
    // the corners go to 0.65 (DAC 37683) and 0.15 (DAC 21299) and are reordered.
    ASSERT_EQ(line_->put_Begin(CreateCoordinate({0.75, 0.25})), S_OK);
    ASSERT_EQ(line_->put_End(CreateCoordinate({0.25, 0.5})), S_OK);
    CComPtr<IRectangleInt> box;
    ASSERT_EQ(line_->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{24576, 24576, 40960, 32768}));
    ASSERT_EQ(line_->put_TransformationMatrix(CreateMatrix({-1.0, 0.0, 0.9, 0.0, 1.0, 0.0})), S_OK);
    box.Release();
    ASSERT_EQ(line_->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{21299, 24576, 37683, 32768}));
}

} // namespace
} // namespace Norvane::Lumis::Scanning
