// What is the factory's own: values it stores without the setters' tests (and what a class's construction
// still refuses), how patterns holding such values validate and render, and CreateClone. What every class
// shares (creation, interfaces, null out pointers, null value objects) is in the conformance suites.
#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "core/pattern_factory.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"
#include "core/validation.h"
#include "module/class_table.h"
#include "platform/class_factory.h"

#include "common/image_files.h"
#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using Norvane::CreateInstance;
using Norvane::testing::ExpectError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class PatternFactoryTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        factory = CreateInstance<IPatternFactory2>(CLSID_PatternFactory);
    }
    CComPtr<IPatternFactory2> factory;
};

// One property through the automation members by name; "Rectangle.Left" reads Left of the object that
// Rectangle returns. Numbers of every kind read as doubles.
CComVariant ReadProperty(IUnknown* object, std::u16string name) {
    CComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object);
    CComVariant result;
    if (!dispatch) {
        ADD_FAILURE() << "no automation object to read from";
        return result;
    }
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{};
    EXPECT_EQ(dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    return result;
}

// One property through the automation members by name; "Rectangle.Left" reads Left of the object that
// Rectangle returns. Numbers of every kind read as doubles.
double ReadNumber(IUnknown* object, const std::u16string& path) {
    const std::size_t dot = path.find(u'.');
    CComVariant value = ReadProperty(object, path.substr(0, dot));
    if (dot != std::u16string::npos)
        return ReadNumber(value.vt == VT_DISPATCH ? value.pdispVal : nullptr, path.substr(dot + 1));
    if (value.vt == VT_R8)
        return value.dblVal;
    if (value.vt == VT_I4)
        return value.lVal;
    ADD_FAILURE() << "the property is not a number";
    return kNaN;
}

std::u16string ReadText(IUnknown* object, const std::u16string& name) {
    const CComVariant value = ReadProperty(object, name);
    return value.vt == VT_BSTR ? std::u16string(BstrView(value.bstrVal)) : u"(not a string)";
}

// Equal as stored: the same double, or both not a number.
bool SameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

CComPtr<ICoordinateFloat> Point(double x, double y) {
    return CreateCoordinate({x, y});
}

CComPtr<IRectangleFloat> Area(double left, double top, double right, double bottom) {
    return CreateRectangleFloat({left, top, right, bottom});
}

ValidationOutcome ValidationOf(IPattern* pattern) {
    CComPtr<IPatternValidationResult> result;
    EXPECT_EQ(pattern->Validate(&result), S_OK);
    return result ? ReadValidationResult(result.Get()) : ValidationOutcome{true, u"(no result)"};
}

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

// Every factory method that fills a pattern, given values its setters would refuse: each is stored as
// given and reads back exactly through the automation members.
TEST_F(PatternFactoryTest, PatternsKeepValuesTheirSettersRefuse) {
    struct Row {
        const char* method;
        std::function<CComPtr<IUnknown>(IPatternFactory2*)> create;
        std::vector<std::pair<std::u16string, double>> expected;
    };
    const std::vector<Row> rows = {
        {"CreateRaster",
         [](IPatternFactory2* f) {
             CComPtr<IRasterScan> p;
             EXPECT_EQ(f->CreateRaster(CreateSize({0, -3}).Get(), -1e-6, &p), S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"ImageSize.Width", 0}, {u"ImageSize.Height", -3}, {u"DwellTime", -1e-6}}},
        {"CreateRectangle",
         [](IPatternFactory2* f) {
             CComPtr<IPatternRectangle> p;
             EXPECT_EQ(f->CreateRectangle(Area(-0.25, 0.75, 1.5, 0.5).Get(), 0.0, 1.5, -2e-6, &p), S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         // The strategy's other values are the first of their enumerations.
         {{u"Rectangle.Left", -0.25},
          {u"Rectangle.Top", 0.75},
          {u"Rectangle.Right", 1.5},
          {u"Rectangle.Bottom", 0.5},
          {u"ScanStrategy.PitchX", 0.0},
          {u"ScanStrategy.PitchY", 1.5},
          {u"ScanStrategy.FillStyle", 0},
          {u"ScanStrategy.MultiPass", 0},
          {u"BeginDwellTime", -2e-6},
          {u"EndDwellTime", -2e-6}}},
        {"CreateLine",
         [](IPatternFactory2* f) {
             CComPtr<IPatternLine> p;
             EXPECT_EQ(f->CreateLine(Point(1.5, -0.5).Get(), Point(2.0, kNaN).Get(), 0.0, 0.0, &p), S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"Begin.X", 1.5},
          {u"Begin.Y", -0.5},
          {u"End.X", 2.0},
          {u"End.Y", kNaN},
          {u"Pitch", 0.0},
          {u"BeginDwellTime", 0.0},
          {u"EndDwellTime", 0.0},
          {u"ScanDirection", 0},
          {u"MultiPass", 0}}},
        {"CreateCircle",
         [](IPatternFactory2* f) {
             CComPtr<IPatternCircle> p;
             EXPECT_EQ(f->CreateCircle(Point(1.5, -1.0).Get(), 2.0, -1.0, 0.0, 3.0, -1e-6, &p), S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"Center.X", 1.5},
          {u"Center.Y", -1.0},
          {u"InnerRadius", 2.0},
          {u"OuterRadius", -1.0},
          {u"ScanStrategy.PitchR", 0.0},
          {u"ScanStrategy.PitchT", 3.0},
          {u"ScanStrategy.FillStyle", FillStyle_Solid},
          {u"InnerDwellTime", -1e-6},
          {u"OuterDwellTime", -1e-6}}},
        {"CreateCircularScanPattern",
         [](IPatternFactory2* f) {
             CComPtr<IPatternCircle> p;
             EXPECT_EQ(f->CreateCircularScanPattern(Point(2.0, 0.5).Get(), 2.0, 4, 1e-6, &p), S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         // PitchT = 2 × 6.283185307179586 / 4, exact in binary; the ring is a frame.
         {{u"Center.X", 2.0},
          {u"InnerRadius", 2.0},
          {u"OuterRadius", 2.0},
          {u"ScanStrategy.PitchR", 2.0},
          {u"ScanStrategy.PitchT", 3.141592653589793},
          {u"ScanStrategy.FillStyle", FillStyle_Frame},
          {u"ScanStrategy.MultiPass", MultiPass_None}}},
        {"CreateBitmapFile",
         [](IPatternFactory2* f) {
             CComPtr<IPattern> p;
             EXPECT_EQ(f->CreateBitmapFile(nullptr, -1e-6, 0.0, &p), S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"MinDwellTime", -1e-6}, {u"MaxDwellTime", 0.0}}},
        {"CreatePatternPolygon",
         [](IPatternFactory2* f) {
             CComPtr<IPatternPolygon> p;
             EXPECT_EQ(f->CreatePatternPolygon(Point(-1.0, 0.5).Get(), Point(2.0, 0.5).Get(),
                                               Point(0.5, 3.0).Get(), 0.0, 1.0, -1.0, &p),
                       S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"ScanStrategy.PitchX", 0.0},
          {u"ScanStrategy.PitchY", 1.0},
          {u"BeginDwellTime", -1.0},
          {u"EndDwellTime", -1.0}}},
        {"CreatePatternRegularCrossSection",
         [](IPatternFactory2* f) {
             CComPtr<IPatternRegularCrossSection> p;
             EXPECT_EQ(f->CreatePatternRegularCrossSection(Area(0.5, 0.5, 0.25, 1.5).Get(), 0.0, 1.0, 0.0,
                                                           ScanOrientation(7), ScanDirection(9), &p),
                       S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"Rectangle.Left", 0.5},
          {u"Rectangle.Right", 0.25},
          {u"Rectangle.Bottom", 1.5},
          {u"PitchX", 0.0},
          {u"PitchY", 1.0},
          {u"DwellTime", 0.0},
          {u"LineScanOrientation", 7},
          {u"FrameScanDirection", 9}}},
        {"CreatePatternMultiPassCrossSection",
         [](IPatternFactory2* f) {
             CComPtr<IPatternMultiPassCrossSection> p;
             EXPECT_EQ(f->CreatePatternMultiPassCrossSection(Area(-0.5, 0.0, 1.0, 2.0).Get(), -0.1, 1.0,
                                                             -1e-6, 0, -2.0, ScanOrientation(3),
                                                             ScanDirection(4), &p),
                       S_OK);
             return CComPtr<IUnknown>(p.Get());
         },
         {{u"Rectangle.Left", -0.5},
          {u"Rectangle.Bottom", 2.0},
          {u"PitchX", -0.1},
          {u"PitchY", 1.0},
          {u"DwellTime", -1e-6},
          {u"PassCount", 0},
          {u"ScanRatio", -2.0},
          {u"LineScanOrientation", 3},
          {u"FrameScanDirection", 4}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        const CComPtr<IUnknown> pattern = row.create(factory.Get());
        ASSERT_TRUE(pattern);
        for (const auto& [path, value] : row.expected) {
            const double read = ReadNumber(pattern.Get(), path);
            EXPECT_TRUE(SameValue(read, value)) << std::string(path.begin(), path.end()) << " reads " << read;
        }
    }
}

// What a class's own construction tests is still refused, with the construction's message reported
// against the factory; creation hands out nothing.
TEST_F(PatternFactoryTest, ConstructionsThatTestTheirValuesRefuseThem) {
    struct Row {
        const char* method;
        std::function<HRESULT(IPatternFactory2*, CComPtr<IUnknown>&)> create;
        std::u16string message;
    };
    const auto spot = [](double x, double y, double dwell) {
        return [=](IPatternFactory2* f, CComPtr<IUnknown>& out) {
            CComPtr<IPatternSpot> p;
            const HRESULT hr = f->CreateSpot(Point(x, y).Get(), dwell, &p);
            out = p.Get();
            return hr;
        };
    };
    const auto eels = [](SizeInt size, RectangleFloat area, double dwell) {
        return [=](IPatternFactory2* f, CComPtr<IUnknown>& out) {
            CComPtr<IEelsRaster> p;
            const HRESULT hr =
                f->CreateEelsRaster(CreateSize(size).Get(), CreateRectangleFloat(area).Get(), dwell, &p);
            out = p.Get();
            return hr;
        };
    };
    const std::vector<Row> rows = {
        {"spot at x 1.5", spot(1.5, 0.5, 1e-6), u"coordinates must be in 0..1 range"},
        {"spot at y -0.2", spot(0.5, -0.2, 1e-6), u"coordinates must be in 0..1 range"},
        {"spot at NaN", spot(kNaN, 0.5, 1e-6), u"coordinates must be in 0..1 range"},
        {"spot dwelling 0", spot(0.5, 0.5, 0.0), u"invalid dwelltime"},
        {"spot dwelling NaN", spot(1.0, 0.0, kNaN), u"invalid dwelltime"},
        {"spot dwelling forever", spot(1.0, 0.0, std::numeric_limits<double>::infinity()),
         u"invalid dwelltime"},
        {"eels 0 wide", eels({0, 4}, {0, 0, 1, 1}, 1e-6), u"invalid ImageSize"},
        {"eels 0 high, area outside", eels({4, 0}, {0, 0, 2, 1}, 1e-6), u"invalid ImageSize"},
        {"eels area right 1.5", eels({4, 4}, {0, 0, 1.5, 1}, 1e-6), u"coordinates must be in 0..1 range"},
        {"eels area top -0.1, dwell 0", eels({4, 4}, {0, -0.1, 1, 1}, 0.0),
         u"coordinates must be in 0..1 range"},
        {"eels dwelling -1", eels({4, 4}, {0, 0, 1, 1}, -1.0), u"invalid dwelltime"},
        {"bitmap min above max",
         [](IPatternFactory2* f, CComPtr<IUnknown>& out) {
             CComPtr<IPattern> p;
             const HRESULT hr = f->CreateBitmapFile(CComBSTR(u"no such file.bmp"), 2e-6, 1e-6, &p);
             out = p.Get();
             return hr;
         },
         u"Invalid dwelltime"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        CComPtr<IUnknown> created;
        EXPECT_EQ(row.create(factory.Get(), created), E_INVALIDARG);
        ExpectError(IID_IPatternFactory, row.message);
        EXPECT_FALSE(created);
    }
}

// The edge values the constructions accept: both ends of [0, 1], and an EELS area that is inverted
// (its values are each within the field).
TEST_F(PatternFactoryTest, ConstructionsAcceptTheEndsOfTheField) {
    CComPtr<IPatternSpot> spot;
    ASSERT_EQ(factory->CreateSpot(Point(1.0, 0.0).Get(), 1e-6, &spot), S_OK);
    EXPECT_EQ(ReadNumber(spot.Get(), u"Position.X"), 1.0);
    CComPtr<IEelsRaster> eels;
    ASSERT_EQ(
        factory->CreateEelsRaster(CreateSize({1, 1}).Get(), Area(1.0, 1.0, 0.0, 0.0).Get(), 1e-6, &eels),
        S_OK);
    EXPECT_EQ(ReadNumber(eels.Get(), u"SelectedArea.Left"), 1.0);
    EXPECT_EQ(ReadNumber(eels.Get(), u"SelectedArea.Bottom"), 0.0);
}

// A bitmap given a file loads it at creation; a file the reader cannot load fails the creation.
TEST_F(PatternFactoryTest, ABitmapLoadsItsFileAtCreation) {
    const Norvane::testing::TemporaryDirectory directory;
    const std::string file = directory.Write("three.bmp", Norvane::testing::MakeBmp(3, 2, [](int, int) {
                                                 return Norvane::testing::Bgr{128, 1, 1};
                                             }));
    CComPtr<IPattern> bitmap;
    ASSERT_EQ(
        factory->CreateBitmapFile(CComBSTR(std::u16string(file.begin(), file.end())), 1e-6, 1e-6, &bitmap),
        S_OK);
    EXPECT_EQ(ReadText(bitmap.Get(), u"fileName"), std::u16string(file.begin(), file.end()));
    EXPECT_EQ(ReadNumber(bitmap.Get(), u"ImageSize.Width"), 3);

    CComPtr<IPattern> missing;
    EXPECT_NE(factory->CreateBitmapFile(CComBSTR(u"/no/such/file.bmp"), 1e-6, 1e-6, &missing), S_OK);
    EXPECT_FALSE(missing);
}

// Rectangle (-0.75, 0.5, 0.5, 1.75) over the default range 16384..49152 (span 32768), pitch 0.25:
// X1 = 16384 - 24576 = -8192, X2 = 16384 + 16384 = 32768, Y1 = 32768, Y2 = 16384 + 57344 = 73728;
// steps 8192, so kx = ky = 40960 / 8192 = 5 and 6 x 6 points. The grid ends on (X2, Y2); the first point
// is (X2 - 5 * 8192, Y2 - 5 * 8192) = (-8192, 32768), written as (0, 32768); the last (32768, 73728),
// written as (32768, 65535).
TEST_F(PatternFactoryTest, ARectanglePartlyOutsideTheFieldValidatesAndRendersWithItsStoredValues) {
    CComPtr<IPatternRectangle> rectangle;
    ASSERT_EQ(factory->CreateRectangle(Area(-0.75, 0.5, 0.5, 1.75).Get(), 0.25, 0.25, 1e-6, &rectangle),
              S_OK);
    const ValidationOutcome validation = ValidationOf(rectangle.Get());
    EXPECT_TRUE(validation.valid);
    EXPECT_EQ(validation.description, u"");

    std::vector<PatternPoint> pattern;
    for (const PatternPoint& point : Norvane::testing::RenderedPoints(rectangle.Get()))
        if (point.flags == PointFlag_Acquire)
            pattern.push_back(point);
    ASSERT_EQ(pattern.size(), 36u);
    EXPECT_EQ(pattern.front().x, 0);
    EXPECT_EQ(pattern.front().y, 32768);
    EXPECT_EQ(pattern.back().x, 32768);
    EXPECT_EQ(pattern.back().y, 65535);
    // Row 1 starts one step below the first: y = 32768 + 8192.
    EXPECT_EQ(pattern[6].y, 40960);
}

// The factory stores the dwell times without recomputing the resolution: the rectangle keeps the one of
// its defaults (1e-6 s fits 4095 ticks of 2.5e-8 s) until Validate, which computes it for 1e-3 s:
// 1e-3 / (4095 x 2.5e-8) = 9.77, so 2^4 units, 4e-7 s.
TEST_F(PatternFactoryTest, ARectangleRecomputesItsResolutionOnlyWhenValidated) {
    CComPtr<IPatternRectangle> rectangle;
    ASSERT_EQ(factory->CreateRectangle(Area(0, 0, 1, 1).Get(), 0.1, 0.1, 1e-3, &rectangle), S_OK);
    double resolution = 0.0;
    ASSERT_EQ(rectangle->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_EQ(resolution, 2.5e-8);
    ValidationOf(rectangle.Get());
    ASSERT_EQ(rectangle->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(resolution, 4e-7);
}

// A stored value no setter would let through never crashes, hangs or allocates without bound: the
// pattern reports it in Validate (and Render fails with that text), or Render refuses it.
TEST_F(PatternFactoryTest, HostileStoredValuesFailValidationOrRenderWithAClearMessage) {
    struct Row {
        const char* kind;
        std::function<CComPtr<IPattern>(IPatternFactory2*)> create;
        bool validates;            // what Validate reports
        std::u16string validation; // its description
        HRESULT rendered;          // what Render returns
        std::u16string message;    // and the error's description
    };
    const auto rectangle = [](RectangleFloat area, double pitchX, double pitchY, double dwell) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternRectangle> p;
            EXPECT_EQ(f->CreateRectangle(CreateRectangleFloat(area).Get(), pitchX, pitchY, dwell, &p), S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto line = [](double pitch, double dwell) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternLine> p;
            EXPECT_EQ(f->CreateLine(Point(0.1, 0.1).Get(), Point(0.9, 0.9).Get(), pitch, dwell, &p), S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto circle = [](double inner, double outer, double pitchR, double pitchT) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternCircle> p;
            EXPECT_EQ(f->CreateCircle(Point(0.5, 0.5).Get(), inner, outer, pitchR, pitchT, 1e-6, &p), S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto ring = [](double radius, std::int32_t count) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternCircle> p;
            EXPECT_EQ(f->CreateCircularScanPattern(Point(0.5, 0.5).Get(), radius, count, 1e-6, &p), S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto polygon = [](coordinate<double> apex, double pitchX, double pitchY) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternPolygon> p;
            EXPECT_EQ(f->CreatePatternPolygon(Point(0.1, 0.1).Get(), Point(0.9, 0.1).Get(),
                                              CreateCoordinate(apex).Get(), pitchX, pitchY, 1e-6, &p),
                      S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto sections = [](RectangleFloat area, double pitch, double dwell) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternRegularCrossSection> p;
            EXPECT_EQ(f->CreatePatternRegularCrossSection(CreateRectangleFloat(area).Get(), pitch, pitch,
                                                          dwell, ScanOrientation_Horizontal,
                                                          ScanDirection_Forward, &p),
                      S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto wedge = [](double pitch, std::int32_t passes, double ratio, double dwell) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPatternMultiPassCrossSection> p;
            EXPECT_EQ(f->CreatePatternMultiPassCrossSection(Area(0.2, 0.2, 0.6, 0.6).Get(), pitch, pitch,
                                                            dwell, passes, ratio, ScanOrientation_Horizontal,
                                                            ScanDirection_Forward, &p),
                      S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const auto raster = [](SizeInt size, double dwell) {
        return [=](IPatternFactory2* f) {
            CComPtr<IRasterScan> p;
            EXPECT_EQ(f->CreateRaster(CreateSize(size).Get(), dwell, &p), S_OK);
            return CComPtr<IPattern>(p.Get());
        };
    };
    const Norvane::testing::TemporaryDirectory directory;
    const std::string file = directory.Write("gray.bmp", Norvane::testing::MakeBmp(8, 8, [](int, int) {
                                                 return Norvane::testing::Bgr{128, 1, 1};
                                             }));
    const auto bitmap = [name = std::u16string(file.begin(), file.end())](double minDwell, double maxDwell) {
        return [=](IPatternFactory2* f) {
            CComPtr<IPattern> p;
            EXPECT_EQ(f->CreateBitmapFile(CComBSTR(name), minDwell, maxDwell, &p), S_OK);
            return p;
        };
    };
    const std::u16string bothDwells = u"BeginDwellTime out of range. EndDwellTime out of range. ";
    const std::u16string invalidRaster = u"Invalid raster parameters";
    const std::vector<Row> rows = {
        {"rectangle, pitch 0", rectangle({0, 0, 1, 1}, 0.0, 0.0, 1e-6), false,
         u"PitchX out of range. PitchY out of range. ", E_INVALIDARG,
         u"PitchX out of range. PitchY out of range. "},
        {"rectangle, pitch NaN and -0.1", rectangle({0, 0, 1, 1}, kNaN, -0.1, 1e-6), false,
         u"PitchX out of range. PitchY out of range. ", E_INVALIDARG,
         u"PitchX out of range. PitchY out of range. "},
        {"rectangle, dwell NaN", rectangle({0, 0, 1, 1}, 0.1, 0.1, kNaN), false, bothDwells, E_INVALIDARG,
         bothDwells},
        {"rectangle, dwell -1e-6", rectangle({0, 0, 1, 1}, 0.1, 0.1, -1e-6), false, bothDwells, E_INVALIDARG,
         bothDwells},
        {"rectangle, inverted", rectangle({0.8, 0.8, 0.2, 0.2}, 0.1, 0.1, 1e-6), false,
         u"Rectangle values not correct. ", E_INVALIDARG, u"Rectangle values not correct. "},
        {"rectangle, NaN edge", rectangle({kNaN, 0, 1, 1}, 0.1, 0.1, 1e-6), false,
         u"Rectangle values not correct. ", E_INVALIDARG, u"Rectangle values not correct. "},
        {"line, pitch 0", line(0.0, 1e-6), false, u"Pitch out of range. ", E_INVALIDARG,
         u"Pitch out of range. "},
        {"line, pitch -0.1", line(-0.1, 1e-6), false, u"Pitch out of range. ", E_INVALIDARG,
         u"Pitch out of range. "},
        {"line, pitch NaN", line(kNaN, 1e-6), false, u"Pitch out of range. ", E_INVALIDARG,
         u"Pitch out of range. "},
        {"line, dwell NaN", line(0.1, kNaN), false, bothDwells, E_INVALIDARG, bothDwells},
        {"circle, radial pitch 0", circle(0.0, 0.5, 0.0, 0.001), false, u"PitchR out of range. ",
         E_INVALIDARG, u"PitchR out of range. "},
        {"circle, tangential pitch NaN", circle(0.0, 0.5, 0.01, kNaN), false, u"PitchT out of range. ",
         E_INVALIDARG, u"PitchT out of range. "},
        {"circle, negative radii", circle(-0.5, kNaN, 0.01, 0.001), false,
         u"InnerRadius out of range. OuterRadius out of range. ", E_INVALIDARG,
         u"InnerRadius out of range. OuterRadius out of range. "},
        // PitchT = 0.25 x 2 pi / 0 is infinite, wider than the ring: the frame cannot be laid out.
        {"ring of 0 points", ring(0.25, 0), true, u"", E_INVALIDARG,
         u"PitchT exceeds the diameter of the circle"},
        {"ring of -6 points", ring(0.25, -6), false, u"PitchT out of range. ", E_INVALIDARG,
         u"PitchT out of range. "},
        {"polygon, pitch 0", polygon({0.5, 0.9}, 0.0, 0.0), false,
         u"PitchX out of range. PitchY out of range. ", E_INVALIDARG,
         u"PitchX out of range. PitchY out of range. "},
        {"polygon, NaN vertex", polygon({kNaN, 0.9}, 0.1, 0.1), false, u"Point values not correct. ",
         E_INVALIDARG, u"Point values not correct. "},
        // 1e9 - 0.1 of the field is far more lines than DAC positions.
        {"polygon, vertex far outside", polygon({0.5, 1e9}, 0.1, 0.1), false, u"Point values not correct. ",
         E_INVALIDARG, u"Point values not correct. "},
        {"regular cross section, pitch 0", sections({0, 0, 1, 1}, 0.0, 1e-6), true, u"OK", E_INVALIDARG,
         u"PitchX out of range. PitchY out of range. "},
        {"regular cross section, inverted", sections({0.8, 0.8, 0.2, 0.2}, 0.1, 1e-6), true, u"OK",
         E_INVALIDARG, u"Rectangle values not correct. "},
        {"multi-pass cross section, pitch 0", wedge(0.0, 1, 1.0, 1e-6), false,
         u"PitchX out of range. PitchY out of range. ", E_INVALIDARG,
         u"PitchX out of range. PitchY out of range. "},
        {"multi-pass cross section, 0 passes", wedge(0.1, 0, 1.0, 1e-6), false, u"PassCount out of range. ",
         E_INVALIDARG, u"PassCount out of range. "},
        {"multi-pass cross section, ratio NaN", wedge(0.1, 1, kNaN, 1e-6), false, u"ScanRatio out of range. ",
         E_INVALIDARG, u"ScanRatio out of range. "},
        {"multi-pass cross section, dwell NaN", wedge(0.1, 1, 1.0, kNaN), false, u"DwellTime out of range. ",
         E_INVALIDARG, u"DwellTime out of range. "},
        {"raster, no pixels", raster({0, 512}, 1e-6), false, invalidRaster, E_INVALIDARG, invalidRaster},
        {"raster, dwell NaN", raster({512, 512}, kNaN), false, invalidRaster, E_INVALIDARG, invalidRaster},
        {"raster, dwell 0", raster({512, 512}, 0.0), false, invalidRaster, E_INVALIDARG, invalidRaster},
        {"bitmap, minimum dwell NaN", bitmap(kNaN, 1e-6), false, u"MinDwellTime out of range. ", E_INVALIDARG,
         u"MinDwellTime out of range. "},
        // An infinite maximum makes the resolution infinite, coarser than either time.
        {"bitmap, maximum dwell infinite", bitmap(1e-6, std::numeric_limits<double>::infinity()), false,
         u"MinDwellTime out of range. MaxDwellTime out of range. ", E_INVALIDARG,
         u"MinDwellTime out of range. MaxDwellTime out of range. "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const CComPtr<IPattern> pattern = row.create(factory.Get());
        ASSERT_TRUE(pattern);
        const ValidationOutcome validation = ValidationOf(pattern.Get());
        EXPECT_EQ(validation.valid, row.validates);
        EXPECT_EQ(validation.description, row.validation);
        CComPtr<IScanDefinition> rendered;
        EXPECT_EQ(pattern->Render(&rendered), row.rendered);
        EXPECT_FALSE(rendered);
        const auto report = Norvane::testing::TakePublishedErrorInfo();
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->description, row.message);
    }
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
