// The rendering-properties, alignment and scan-strategy value objects: the copies they take and hand out,
// and the conversions to and from the records patterns hold.
#include "base/geometry_io.h"
#include "base/hresult_exception.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"

#include "common/pattern_test_support.h"

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

using RenderingValuesTest = Norvane::testing::LibraryTest;

// Value objects are copied in and out: a handed-out object or a put one changed later changes nothing.
TEST_F(RenderingValuesTest, ValueObjectsAreCopiedInAndOut) {
    // An empty record gives the default range 16384..49152, as the reads below show. Two gets must
    // hand out two distinct objects, so setting the first one's minimum to 0 leaves both the
    // second object and the stored range unchanged.
    auto alignments = MakePatternAlignments({});
    CComPtr<IRangeInt> first, second;
    ASSERT_EQ(alignments->get_Range(&first), S_OK);
    ASSERT_EQ(alignments->get_Range(&second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    ASSERT_EQ(first->put_Minimum(0), S_OK);
    EXPECT_EQ(ReadRange(second), (RangeInt{16384, 49152}));
    EXPECT_EQ(ReadPatternAlignments(alignments, "X").range, (RangeInt{16384, 49152}));

    // The X alignment is copied when put: raising the given object's slew rate to 4e9 afterwards
    // still reads back 3e9, and Y, never put, keeps its default record.
    auto pattern = MakePatternRenderingProperties({});
    auto given = MakePatternAlignments({{100, 200}, 3e9});
    ASSERT_EQ(pattern->put_PatternAlignmentsX(given), S_OK);
    ASSERT_EQ(given->put_SlewRate(4e9), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX, (PatternAlignment{{100, 200}, 3e9}));
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentY, PatternAlignment{});
    // A got alignment is a copy too: its slew rate of 2e11 is not seen in the properties until the
    // object is put back.
    CComPtr<IPatternAlignments> x;
    ASSERT_EQ(pattern->get_PatternAlignmentsX(&x), S_OK);
    ASSERT_EQ(x->put_SlewRate(2e11), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX.slewRate, 3e9);
    ASSERT_EQ(pattern->put_PatternAlignmentsX(x), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX.slewRate, 2e11);

    // Raster alignments follow the same rule. Putting Y back carries both the pre-flyback and the
    // range in one step, while X, never touched, stays at its default record.
    auto raster = MakeRasterRenderingProperties({});
    CComPtr<IRasterAlignments> y;
    ASSERT_EQ(raster->get_RasterAlignmentsY(&y), S_OK);
    ASSERT_EQ(y->put_PreFlyback(1e-3), S_OK);
    ASSERT_EQ(y->put_Range(CreateRange({5, 6})), S_OK);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentY.preFlyback, 0.0);
    ASSERT_EQ(raster->put_RasterAlignmentsY(y), S_OK);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentY.preFlyback, 1e-3);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentY.range, (RangeInt{5, 6}));
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentX, RasterAlignment{});
}

// Every field distinct and away from its default, so a value read into the wrong field or not at all shows.
TEST_F(RenderingValuesTest, RecordsRoundTripThroughTheObjects) {
    // The generation strategy is set away from its default as well, so an enumeration field that
    // is dropped on the way through also fails the comparison.
    const PatternRenderingSettings pattern{
        1e-7, 2e-6, 3e-6, 4e-6, 5e-8, GenerationStrategy_DoNotUseAlignments, {{1, 2}, 7e9}, {{3, 4}, 8e9}};
    EXPECT_EQ(ReadPatternRenderingProperties(MakePatternRenderingProperties(pattern)), pattern);
    EXPECT_EQ(ReadPatternAlignments(MakePatternAlignments(pattern.alignmentY), "X"), pattern.alignmentY);
    // The Y range {3, 3} has equal minimum and maximum, so a one-value range must be accepted and
    // come back unchanged.
    const RasterRenderingSettings raster{1e-7,
                                         2e-6,
                                         0.0166,
                                         {{1, 2}, 7e9, 1e-6, 2e-6, 3e-6, 4e-6, 5e-6},
                                         {{3, 3}, 8e9, 6e-6, 7e-6, 8e-6, 9e-6, 10e-6}};
    EXPECT_EQ(ReadRasterRenderingProperties(MakeRasterRenderingProperties(raster)), raster);
    EXPECT_EQ(ReadRasterAlignments(MakeRasterAlignments(raster.alignmentY), "X"), raster.alignmentY);

    // The line and frame directions differ from each other, here and in the rectangular record, so
    // reading one direction into the other fails.
    const RasterStrategy rasterStrategy{ScanOrientation_Vertical, ScanDirection_Reverse,
                                        ScanDirection_Forward, ScanType_Serpentine};
    // The two leading fractions 0.25 and 0.5 differ, so swapping them on the way through fails the
    // comparison.
    const RectangularStrategy rectangular{0.25,
                                          0.5,
                                          ScanOrientation_Vertical,
                                          ScanDirection_Forward,
                                          ScanDirection_Reverse,
                                          FillStyle_Frame,
                                          ScanType_Serpentine,
                                          MultiPass_AllOrientations};
    // The two leading numbers 0.002 and 0.03 also differ from each other, so each must come back
    // in its own field.
    const CircularStrategy circular{0.002, 0.03, FillStyle_Frame, CircleScanType_OuterToInner,
                                    MultiPass_OneOrientation};
    // Each strategy is built into its object and read back as a record, which must equal the one
    // it was made from.
    EXPECT_EQ(ReadScanStrategyRaster(MakeScanStrategyRaster(rasterStrategy)), rasterStrategy);
    EXPECT_EQ(ReadScanStrategyRectangular(MakeScanStrategyRectangular(rectangular)), rectangular);
    EXPECT_EQ(ReadScanStrategyCircular(MakeScanStrategyCircular(circular)), circular);
}

} // namespace
