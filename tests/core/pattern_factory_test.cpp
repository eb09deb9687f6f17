// What is the factory's own: values it stores without the setters' tests, and CreateClone. What every
// class shares (creation, interfaces, null out pointers, null value objects) is in the conformance suites.
#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "core/pattern_factory.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"
#include "module/class_table.h"
#include "platform/class_factory.h"

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using Norvane::CreateInstance;
using Norvane::testing::ExpectError;

class PatternFactoryTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        factory = CreateInstance<IPatternFactory2>(CLSID_PatternFactory);
    }
    CComPtr<IPatternFactory2> factory;
};

TEST_F(PatternFactoryTest, AlignmentsKeepARangeAndSlewRateTheirSettersRefuse) {
    CComPtr<IPatternAlignments> alignments;
    ASSERT_EQ(factory->CreatePatternAlignments(CreateRange({300, 300}).Get(), 0.0, &alignments), S_OK);
    EXPECT_EQ(ReadPatternAlignments(alignments.Get(), "alignments"), (PatternAlignment{{300, 300}, 0.0}));
    EXPECT_EQ(alignments->put_SlewRate(0.0), E_INVALIDARG);
    EXPECT_EQ(alignments->put_Range(CreateRange({300, 300}).Get()), E_INVALIDARG);
}

TEST_F(PatternFactoryTest, RenderingPropertiesTakeEachAxisFromItsOwnObjectAndEveryTimeAsGiven) {
    CComPtr<IPatternAlignments> x;
    CComPtr<IPatternAlignments> y;
    ASSERT_EQ(factory->CreatePatternAlignments(CreateRange({1, 2}).Get(), 3.0, &x), S_OK);
    ASSERT_EQ(factory->CreatePatternAlignments(CreateRange({4, 5}).Get(), 6.0, &y), S_OK);
    CComPtr<IPatternRenderingProperties> properties;
    ASSERT_EQ(factory->CreatePatternRenderingProperties(-1.0, -2.0, -3.0, -4.0, -5.0, GenerationStrategy(9),
                                                        x.Get(), y.Get(), &properties),
              S_OK);
    EXPECT_EQ(ReadPatternRenderingProperties(properties.Get()),
              (PatternRenderingSettings{
                  -1.0, -2.0, -3.0, -4.0, -5.0, GenerationStrategy(9), {{1, 2}, 3.0}, {{4, 5}, 6.0}}));
}

TEST_F(PatternFactoryTest, RasterAlignmentsStartWithoutDelayAndPreFlyback) {
    CComPtr<IRasterAlignments> alignments;
    ASSERT_EQ(factory->CreateRasterAlignments(CreateRange({9, 1}).Get(), -1.0, -2.0, -3.0, -4.0, &alignments),
              S_OK);
    EXPECT_EQ(ReadRasterAlignments(alignments.Get(), "alignments"),
              (RasterAlignment{{9, 1}, -1.0, -2.0, -3.0, -4.0, 0.0, 0.0}));

    CComPtr<IRasterRenderingProperties> properties;
    ASSERT_EQ(factory->CreateRasterRenderingProperties(1e-7, 2e-6, 0.0, alignments.Get(), alignments.Get(),
                                                       &properties),
              S_OK);
    const RasterRenderingSettings read = ReadRasterRenderingProperties(properties.Get());
    EXPECT_EQ(read.mainsLockPeriod, 0.0);
    EXPECT_EQ(read.alignmentY, read.alignmentX);
    EXPECT_EQ(read.alignmentX.range, (RangeInt{9, 1}));
}

// Null alignment objects are refused as null pointers, naming the argument, before any object is read.
TEST_F(PatternFactoryTest, NullAlignmentObjectsAreNullPointersNamingTheArgument) {
    CComPtr<IPatternAlignments> axis = MakePatternAlignments({});
    CComPtr<IRasterAlignments> rasterAxis = MakeRasterAlignments({});
    struct Case {
        IPatternAlignments* x;
        IPatternAlignments* y;
        IRasterAlignments* rasterX;
        IRasterAlignments* rasterY;
        const char16_t* message;
    };
    for (const Case& c :
         {Case{nullptr, axis.Get(), nullptr, rasterAxis.Get(), u"pIAlignmentsX object is null"},
          Case{axis.Get(), nullptr, rasterAxis.Get(), nullptr, u"pIAlignmentsY object is null"},
          Case{nullptr, nullptr, nullptr, nullptr, u"pIAlignmentsX object is null"}}) {
        CComPtr<IPatternRenderingProperties> properties;
        EXPECT_EQ(factory->CreatePatternRenderingProperties(0, 0, 0, 0, 0, GenerationStrategy(0), c.x, c.y,
                                                            &properties),
                  E_POINTER);
        ExpectError(IID_IPatternFactory, c.message);
        CComPtr<IRasterRenderingProperties> raster;
        EXPECT_EQ(factory->CreateRasterRenderingProperties(0, 0, 0, c.rasterX, c.rasterY, &raster),
                  E_POINTER);
        ExpectError(IID_IPatternFactory, c.message);
        EXPECT_FALSE(properties);
        EXPECT_FALSE(raster);
    }
}

TEST_F(PatternFactoryTest, StrategiesKeepValuesOutsideTheirEnumerations) {
    CComPtr<IScanStrategyRectangular> rectangular;
    ASSERT_EQ(factory->CreateScanStrategyRectangular(-0.5, 2.0, ScanOrientation(7), ScanDirection(8),
                                                     ScanDirection(9), FillStyle(10), ScanType(11),
                                                     MultiPass(12), &rectangular),
              S_OK);
    EXPECT_EQ(ReadScanStrategyRectangular(rectangular.Get()),
              (RectangularStrategy{-0.5, 2.0, ScanOrientation(7), ScanDirection(8), ScanDirection(9),
                                   FillStyle(10), ScanType(11), MultiPass(12)}));
    CComPtr<IScanStrategyCircular> circular;
    ASSERT_EQ(factory->CreateScanStrategyCircular(0.0, -1.0, FillStyle(3), CircleScanType(4), MultiPass(5),
                                                  &circular),
              S_OK);
    EXPECT_EQ(ReadScanStrategyCircular(circular.Get()),
              (CircularStrategy{0.0, -1.0, FillStyle(3), CircleScanType(4), MultiPass(5)}));
    CComPtr<IScanStrategyRaster> raster;
    ASSERT_EQ(factory->CreateScanStrategyRaster(ScanOrientation(2), ScanDirection(3), ScanDirection(4),
                                                ScanType(5), &raster),
              S_OK);
    EXPECT_EQ(ReadScanStrategyRaster(raster.Get()),
              (RasterStrategy{ScanOrientation(2), ScanDirection(3), ScanDirection(4), ScanType(5)}));
}

// A rectangle from the factory carries its pitches in a strategy whose other values are the first of
// their enumerations, and one dwell time at both ends.
TEST_F(PatternFactoryTest, ARectangleTakesItsPitchesIntoItsStrategyAndOneDwellAtBothEnds) {
    CComPtr<IPatternRectangle> rectangle;
    ASSERT_EQ(factory->CreateRectangle(CreateRectangleFloat({0.25, 0.5, 0.75, 0.875}).Get(), 0.125, 0.0625,
                                       2e-6, &rectangle),
              S_OK);
    CComPtr<IRectangleFloat> area;
    ASSERT_EQ(rectangle->get_Rectangle(&area), S_OK);
    EXPECT_EQ(ReadRectangleFloat(area.Get()), (RectangleFloat{0.25, 0.5, 0.75, 0.875}));
    CComPtr<IScanStrategyRectangular> strategy;
    ASSERT_EQ(rectangle->get_ScanStrategy(&strategy), S_OK);
    EXPECT_EQ(ReadScanStrategyRectangular(strategy.Get()), (RectangularStrategy{0.125, 0.0625}));
    double begin = 0.0;
    double end = 0.0;
    EXPECT_EQ(rectangle->get_BeginDwellTime(&begin), S_OK);
    EXPECT_EQ(rectangle->get_EndDwellTime(&end), S_OK);
    EXPECT_EQ(begin, 2e-6);
    EXPECT_EQ(end, 2e-6);
}

TEST_F(PatternFactoryTest, ACloneOfARectangleIsEqualIndependentAndNotAnExclusion) {
    CComPtr<IPatternRectangle> source;
    ASSERT_EQ(factory->CreateRectangle(CreateRectangleFloat({0.25, 0.25, 0.5, 0.5}).Get(), 0.05, 0.05, 1e-6,
                                       &source),
              S_OK);
    CComPtr<IExcludablePatternShape> excludable = QueryAs<IExcludablePatternShape>(source.Get());
    ASSERT_EQ(excludable->put_IsExclusion(VARIANT_TRUE), S_OK);
    const auto sourcePoints = Norvane::testing::RenderedPoints(source.Get());

    CComPtr<IPattern> copy;
    ASSERT_EQ(factory->CreateClone(source.Get(), &copy), S_OK);
    CComPtr<IPatternRectangle> rectangle = QueryAs<IPatternRectangle>(copy.Get());
    ASSERT_TRUE(rectangle);
    VARIANT_BOOL exclusion = VARIANT_TRUE;
    EXPECT_EQ(QueryAs<IExcludablePatternShape>(copy.Get())->get_IsExclusion(&exclusion), S_OK);
    EXPECT_EQ(exclusion, VARIANT_FALSE);

    ASSERT_EQ(rectangle->put_Rectangle(CreateRectangleFloat({0.0, 0.0, 1.0, 1.0}).Get()), S_OK);
    EXPECT_EQ(Norvane::testing::RenderedPoints(source.Get()), sourcePoints);
    CComPtr<IRectangleFloat> area;
    ASSERT_EQ(source->get_Rectangle(&area), S_OK);
    EXPECT_EQ(ReadRectangleFloat(area.Get()), (RectangleFloat{0.25, 0.25, 0.5, 0.5}));
}

TEST_F(PatternFactoryTest, CloningNothingGivesNothing) {
    CComPtr<IPattern> copy;
    EXPECT_EQ(factory->CreateClone(nullptr, &copy), S_OK);
    EXPECT_FALSE(copy);
}

// The copy is made by class identifier, never by the input's own Clone: a class that is not registered
// fails the way every creation does, naming the identifier.
TEST_F(PatternFactoryTest, ACloneOfAClassNoLongerRegisteredNamesTheCreationThatFailed) {
    const auto line = CreateInstance<IPattern>(CLSID_PatternLine);
    const ClassEntry entry = *FindClass(CLSID_PatternLine);
    UnregisterClasses({entry});
    CComPtr<IPattern> copy;
    const HRESULT hr = factory->CreateClone(line.Get(), &copy);
    RegisterClasses({entry});
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    ExpectError(IID_IPatternFactory, u"CoCreateInstance({D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1})");
    EXPECT_FALSE(copy);
}

} // namespace
