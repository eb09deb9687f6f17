// The rendering-properties, alignment and scan-strategy value objects: the checks of their setters, the
// copies they take and hand out, and the conversions to and from the records patterns hold.
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"
#include "module/geometry_io.h"
#include "module/hresult_exception.h"

#include "common/pattern_test_support.h"
#include "support/refusal_text.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using Norvane::testing::ExpectError;
using Norvane::testing::RefusalOf;
using Norvane::testing::TakePublishedErrorInfo;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using RenderingValuesTest = Norvane::testing::LibraryTest;

TEST_F(RenderingValuesTest, RecordDefaultsAreTheDocumentedValues) {
    const PatternAlignment patternAxis{{16384, 49152}, 1.5e11};
    EXPECT_EQ(PatternRenderingSettings{},
              (PatternRenderingSettings{2.5e-8, 1.2e-6, 1e-6, 1e-6, 5e-8, GenerationStrategy_UseAlignments,
                                        patternAxis, patternAxis}));
    const RasterAlignment rasterAxis{{16384, 49152}, 1.5e11, 0.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(RasterRenderingSettings{},
              (RasterRenderingSettings{2.5e-8, 1.2e-6, 0.02, rasterAxis, rasterAxis}));
    EXPECT_EQ(RasterStrategy{},
              (RasterStrategy{ScanOrientation(0), ScanDirection(0), ScanDirection(0), ScanType(0)}));
    EXPECT_EQ(RectangularStrategy{},
              (RectangularStrategy{0.1, 0.1, ScanOrientation(0), ScanDirection(0), ScanDirection(0),
                                   FillStyle(0), ScanType(0), MultiPass(0)}));
    EXPECT_EQ(CircularStrategy{},
              (CircularStrategy{0.001, 0.01, FillStyle(0), CircleScanType(0), MultiPass(0)}));
}

template <class I> struct PutCase {
    const char* name;
    HRESULT (I::*put)(double);
    HRESULT (I::*get)(double*);
    double value;
    bool accepted;
};
#define BW_PUT(Name, value, accepted)                                                                        \
    { #Name, &I::put_##Name, &I::get_##Name, value, accepted }

// A refused value gives E_INVALIDARG without error information and keeps the old value.
template <class I> void ExpectPutChecks(I* object, const std::vector<PutCase<I>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
        double before = 0.0, after = 0.0;
        ASSERT_EQ((object->*c.get)(&before), S_OK);
        EXPECT_EQ((object->*c.put)(c.value), c.accepted ? S_OK : E_INVALIDARG);
        EXPECT_FALSE(TakePublishedErrorInfo().has_value());
        ASSERT_EQ((object->*c.get)(&after), S_OK);
        EXPECT_EQ(after, c.accepted ? c.value : before);
    }
}

// Slew rates and the target resolution must be positive, pattern times not negative, NaN never passes;
// raster rendering properties store any value.
TEST_F(RenderingValuesTest, TimeAndRateSettersRefuseOutOfRangeValuesAndKeepTheOldOne) {
    {
        using I = IPatternAlignments;
        ExpectPutChecks<I>(MakePatternAlignments({}),
                           {BW_PUT(SlewRate, 2e9, true), BW_PUT(SlewRate, 0.0, false),
                            BW_PUT(SlewRate, -1.0, false), BW_PUT(SlewRate, kNaN, false)});
    }
    {
        using I = IRasterAlignments;
        ExpectPutChecks<I>(MakeRasterAlignments({}),
                           {BW_PUT(SlewRate, 0.0, false), BW_PUT(SlewRate, 3e10, true),
                            BW_PUT(ScanSync, 1e-6, true), BW_PUT(ScanSync, -1e-9, false),
                            BW_PUT(ScanSync, 0.0, true), BW_PUT(PreScan, 2e-6, true),
                            BW_PUT(PreScan, -2e-6, false), BW_PUT(AcquisitionWaitTime, 3e-6, true),
                            BW_PUT(AcquisitionWaitTime, -3e-6, false), BW_PUT(AcquisitionDelay, 4e-6, true),
                            BW_PUT(AcquisitionDelay, kNaN, false), BW_PUT(PreFlyback, 5e-6, true),
                            BW_PUT(PreFlyback, -5e-6, false)});
    }
    {
        using I = IPatternRenderingProperties;
        ExpectPutChecks<I>(
            MakePatternRenderingProperties({}),
            {BW_PUT(TargetDwellTimeResolution, 1e-7, true), BW_PUT(TargetDwellTimeResolution, 0.0, false),
             BW_PUT(TargetDwellTimeResolution, -1e-7, false), BW_PUT(GatePulseIdleTime, 0.0, true),
             BW_PUT(GatePulseIdleTime, -1e-9, false), BW_PUT(PreBlankingTime, 0.0, true),
             BW_PUT(PreBlankingTime, -1e-6, false), BW_PUT(PostBlankingTime, 3e-6, true),
             BW_PUT(PostBlankingTime, kNaN, false), BW_PUT(PatternStartAsymmetryTime, 0.0, true),
             BW_PUT(PatternStartAsymmetryTime, -5e-8, false)});
    }
    {
        using I = IRasterRenderingProperties;
        ExpectPutChecks<I>(MakeRasterRenderingProperties({}),
                           {BW_PUT(TargetDwellTimeResolution, -1e-7, true),
                            BW_PUT(GatePulseIdleTime, -2e-6, true), BW_PUT(MainsLockPeriod, 0.0, true),
                            BW_PUT(MainsLockPeriod, -0.02, true)});
    }
}
#undef BW_PUT

// Enumerations and pitches are not checked here: the patterns that use them decide.
TEST_F(RenderingValuesTest, EnumerationsAndPitchesAreStoredUnchecked) {
    auto properties = MakePatternRenderingProperties({});
    EXPECT_EQ(properties->put_GenerationStrategy(static_cast<GenerationStrategy>(7)), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(properties).generationStrategy, 7);

    auto rectangular = MakeScanStrategyRectangular({});
    EXPECT_EQ(rectangular->put_PitchX(-0.5), S_OK);
    EXPECT_EQ(rectangular->put_PitchY(0.0), S_OK);
    EXPECT_EQ(rectangular->put_FillStyle(FillStyle(7)), S_OK);
    EXPECT_EQ(rectangular->put_MultiPass(MultiPass(9)), S_OK);
    RectangularStrategy expected{-0.5, 0.0};
    expected.fillStyle = FillStyle(7);
    expected.multiPass = MultiPass(9);
    EXPECT_EQ(ReadScanStrategyRectangular(rectangular), expected);
    auto circular = MakeScanStrategyCircular({});
    EXPECT_EQ(circular->put_PitchT(-1.0), S_OK);
    EXPECT_EQ(circular->put_ScanType(CircleScanType(3)), S_OK);
    EXPECT_EQ(ReadScanStrategyCircular(circular),
              (CircularStrategy{-1.0, 0.01, FillStyle(0), CircleScanType(3)}));
}

// Both kinds need minimum >= 0 and minimum <= maximum; pattern alignments also refuse equal ends. A refused
// range fails with "Range values not correct" against the object's interface and keeps the old range.
TEST_F(RenderingValuesTest, RangeChecksDifferOnlyInEqualEnds) {
    struct Case {
        RangeInt range;
        bool patternAccepts, rasterAccepts;
    } const cases[] = {{{0, 1}, true, true},       {{100, 100}, false, true},
                       {{0, 0}, false, true},      {{-1, 10}, false, false},
                       {{10, 5}, false, false},    {{0, 65535}, true, true},
                       {{-20, -10}, false, false}, {{2147483647, 2147483647}, false, true}};
    auto pattern = MakePatternAlignments({});
    auto raster = MakeRasterAlignments({});
    const RangeInt before{1000, 2000};
    auto check = [&](auto* alignments, REFIID iid, const RangeInt& range, bool accepted) {
        ASSERT_EQ(alignments->put_Range(CreateRange(before)), S_OK);
        const HRESULT hr = alignments->put_Range(CreateRange(range));
        EXPECT_EQ(hr, accepted ? S_OK : E_INVALIDARG);
        if (!accepted)
            ExpectError(iid, u"Range values not correct");
        CComPtr<IRangeInt> stored;
        ASSERT_EQ(alignments->get_Range(&stored), S_OK);
        EXPECT_EQ(ReadRange(stored), accepted ? range : before);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.minimum) + ".." + std::to_string(c.range.maximum));
        check(pattern.Get(), IID_IPatternAlignments, c.range, c.patternAccepts);
        check(raster.Get(), IID_IRasterAlignments, c.range, c.rasterAccepts);
    }
    EXPECT_EQ(pattern->put_Range(nullptr), E_POINTER);
    ExpectError(IID_IPatternAlignments, u"null IRangeInt");
    EXPECT_EQ(ReadPatternAlignments(pattern, "X").range, before);
}

// Value objects are copied in and out: a handed-out object or a put one changed later changes nothing.
TEST_F(RenderingValuesTest, ValueObjectsAreCopiedInAndOut) {
    auto alignments = MakePatternAlignments({});
    CComPtr<IRangeInt> first, second;
    ASSERT_EQ(alignments->get_Range(&first), S_OK);
    ASSERT_EQ(alignments->get_Range(&second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    ASSERT_EQ(first->put_Minimum(0), S_OK);
    EXPECT_EQ(ReadRange(second), (RangeInt{16384, 49152}));
    EXPECT_EQ(ReadPatternAlignments(alignments, "X").range, (RangeInt{16384, 49152}));

    auto pattern = MakePatternRenderingProperties({});
    auto given = MakePatternAlignments({{100, 200}, 3e9});
    ASSERT_EQ(pattern->put_PatternAlignmentsX(given), S_OK);
    ASSERT_EQ(given->put_SlewRate(4e9), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX, (PatternAlignment{{100, 200}, 3e9}));
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentY, PatternAlignment{});
    CComPtr<IPatternAlignments> x;
    ASSERT_EQ(pattern->get_PatternAlignmentsX(&x), S_OK);
    ASSERT_EQ(x->put_SlewRate(2e11), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX.slewRate, 3e9);
    ASSERT_EQ(pattern->put_PatternAlignmentsX(x), S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX.slewRate, 2e11);

    auto raster = MakeRasterRenderingProperties({});
    CComPtr<IRasterAlignments> y;
    ASSERT_EQ(raster->get_RasterAlignmentsY(&y), S_OK);
    ASSERT_EQ(y->put_PreFlyback(1e-3), S_OK);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentY.preFlyback, 0.0);
    ASSERT_EQ(raster->put_RasterAlignmentsY(y), S_OK);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentY.preFlyback, 1e-3);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentX, RasterAlignment{});
}

TEST_F(RenderingValuesTest, NullAlignmentObjectIsRefusedWithThePropertyNameAndKeepsTheValue) {
    const PatternAlignment patternAxis{{1, 2}, 5.0};
    auto pattern = MakePatternRenderingProperties(
        {1e-7, 0, 0, 0, 0, GenerationStrategy_UseAlignments, patternAxis, patternAxis});
    const RasterAlignment rasterAxis{{3, 3}, 6.0, 1.0, 2.0, 3.0, 4.0, 5.0};
    auto raster = MakeRasterRenderingProperties({1e-7, 0, 0, rasterAxis, rasterAxis});
    using P = IPatternRenderingProperties;
    using R = IRasterRenderingProperties;
    const struct {
        std::function<HRESULT()> put;
        IID iid;
        std::u16string message;
    } cases[] = {
        {[&] { return pattern->put_PatternAlignmentsX(nullptr); }, P::iid,
         u"PatternAlignmentsX object is null"},
        {[&] { return pattern->put_PatternAlignmentsY(nullptr); }, P::iid,
         u"PatternAlignmentsY object is null"},
        {[&] { return raster->put_RasterAlignmentsX(nullptr); }, R::iid, u"RasterAlignmentsX object is null"},
        {[&] { return raster->put_RasterAlignmentsY(nullptr); }, R::iid,
         u"RasterAlignmentsY object is null"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.put(), E_INVALIDARG);
        ExpectError(c.iid, c.message);
    }
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentX, patternAxis);
    EXPECT_EQ(ReadPatternRenderingProperties(pattern).alignmentY, patternAxis);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentX, rasterAxis);
    EXPECT_EQ(ReadRasterRenderingProperties(raster).alignmentY, rasterAxis);
}

// Every field distinct and away from its default, so a value read into the wrong field or not at all shows.
TEST_F(RenderingValuesTest, RecordsRoundTripThroughTheObjects) {
    const PatternRenderingSettings pattern{
        1e-7, 2e-6, 3e-6, 4e-6, 5e-8, GenerationStrategy_DoNotUseAlignments, {{1, 2}, 7e9}, {{3, 4}, 8e9}};
    EXPECT_EQ(ReadPatternRenderingProperties(MakePatternRenderingProperties(pattern)), pattern);
    EXPECT_EQ(ReadPatternAlignments(MakePatternAlignments(pattern.alignmentY), "X"), pattern.alignmentY);
    const RasterRenderingSettings raster{1e-7,
                                         2e-6,
                                         0.0166,
                                         {{1, 2}, 7e9, 1e-6, 2e-6, 3e-6, 4e-6, 5e-6},
                                         {{3, 3}, 8e9, 6e-6, 7e-6, 8e-6, 9e-6, 10e-6}};
    EXPECT_EQ(ReadRasterRenderingProperties(MakeRasterRenderingProperties(raster)), raster);
    EXPECT_EQ(ReadRasterAlignments(MakeRasterAlignments(raster.alignmentY), "X"), raster.alignmentY);

    const RasterStrategy rasterStrategy{ScanOrientation_Vertical, ScanDirection_Reverse,
                                        ScanDirection_Forward, ScanType_Serpentine};
    const RectangularStrategy rectangular{0.25,
                                          0.5,
                                          ScanOrientation_Vertical,
                                          ScanDirection_Forward,
                                          ScanDirection_Reverse,
                                          FillStyle_Frame,
                                          ScanType_Serpentine,
                                          MultiPass_AllOrientations};
    const CircularStrategy circular{0.002, 0.03, FillStyle_Frame, CircleScanType_OuterToInner,
                                    MultiPass_OneOrientation};
    EXPECT_EQ(ReadScanStrategyRaster(MakeScanStrategyRaster(rasterStrategy)), rasterStrategy);
    EXPECT_EQ(ReadScanStrategyRectangular(MakeScanStrategyRectangular(rectangular)), rectangular);
    EXPECT_EQ(ReadScanStrategyCircular(MakeScanStrategyCircular(circular)), circular);
}

TEST_F(RenderingValuesTest, ReadingANullObjectIsRefusedWithItsName) {
    const struct {
        std::function<void()> read;
        std::string expected;
    } cases[] = {
        {[] { ReadPatternRenderingProperties(nullptr); },
         "HRESULT 80070057: The parameter is incorrect.: null IPatternRenderingProperties"},
        {[] { ReadRasterRenderingProperties(nullptr); }, "invalid_argument: null IRasterRenderingProperties"},
        {[] { ReadRasterAlignments(nullptr, "RasterAlignmentsY"); },
         "invalid_argument: RasterAlignmentsY object is null"},
        {[] { ReadPatternAlignments(nullptr, "PatternAlignmentsX"); },
         "invalid_argument: PatternAlignmentsX object is null"},
        {[] { ReadScanStrategyRaster(nullptr); }, "invalid_argument: ScanStrategy object is null"},
        {[] { ReadScanStrategyRectangular(nullptr); }, "invalid_argument: ScanStrategy object is null"},
        {[] { ReadScanStrategyCircular(nullptr); }, "invalid_argument: ScanStrategy object is null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(c.read), c.expected);
}

} // namespace
