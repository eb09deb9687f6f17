// What is the factory's own: values it stores without the setters' tests, how patterns holding such values
// validate and render, and CreateClone. What every class shares (creation, interfaces, null out pointers,
// null value objects, the refusals of a class's own construction) is in the conformance suites.
#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "core/pattern_factory.h"
#include "core/rendering_conversions.h"
#include "core/scan_strategy_conversions.h"
#include "core/validation.h"
#include "module/class_table.h"
#include "platform/class_factory.h"

#include "common/image_files.h"
#include "common/job_object.h"
#include "common/pattern_test_support.h"
#include "support/snapshot_numbers.h"
#include "tools/automation_object.h"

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
using Norvane::testing::ReadNumbers;
using Tool::Json;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class PatternFactoryTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        factory = CreateInstance<IPatternFactory2>(CLSID_PatternFactory);
    }
    CComPtr<IPatternFactory2> factory;
};

// One call of a factory method: what it returned and what it handed out.
struct Created {
    HRESULT hr;
    CComPtr<IUnknown> object;
};
using Creation = std::function<Created(IPatternFactory2*)>;

template <class I, class Call> Creation Making(Call call) {
    return [call](IPatternFactory2* f) {
        CComPtr<I> made;
        const HRESULT hr = call(f, &made);
        return Created{hr, CComPtr<IUnknown>(made.Get())};
    };
}

// A factory method called by name through its automation members, the arguments converted from JSON as a
// job converts them: a coordinate [x, y], a rectangle [left, top, right, bottom], a size [width, height].
Creation Calling(const char* method, const Json& arguments) {
    return [=](IPatternFactory2* f) {
        const Tool::AutomationObject target(f, method);
        const DispatchMember& member = *target.Find(method);
        std::vector<CComVariant> values;
        for (std::size_t i = 0; i < arguments.size(); ++i)
            values.push_back(Tool::JobArgument(member.method->params[i], arguments[i], method));
        CComVariant result;
        const HRESULT hr = target.Call(member, values, &result).hr;
        return Created{hr,
                       result.vt == VT_DISPATCH ? CComPtr<IUnknown>(result.pdispVal) : CComPtr<IUnknown>()};
    };
}
// An empty name passes no file at all.
Creation Bitmap(const std::string& file, double minDwell, double maxDwell) {
    return Making<IPattern>([=](IPatternFactory2* f, IPattern** p) {
        const CComBSTR name(file);
        return f->CreateBitmapFile(file.empty() ? nullptr : static_cast<BSTR>(name), minDwell, maxDwell, p);
    });
}

// The pattern a creation that must succeed makes.
CComPtr<IPattern> PatternMadeBy(const Creation& create, IPatternFactory2* factory) {
    const Created created = create(factory);
    EXPECT_EQ(created.hr, S_OK);
    return QueryAs<IPattern>(created.object.Get());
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
    const struct {
        const char* method;
        Creation create;
        std::vector<std::pair<std::string, double>> expected;
    } rows[] = {
        {"CreateRaster",
         Calling("CreateRaster", {{0, -3}, -1e-6}),
         {{"ImageSize.Width", 0}, {"ImageSize.Height", -3}, {"DwellTime", -1e-6}}},
        // The strategy's other values are the first of their enumerations.
        {"CreateRectangle",
         Calling("CreateRectangle", {{-0.25, 0.75, 1.5, 0.5}, 0.0, 1.5, -2e-6}),
         {{"Rectangle.Left", -0.25},
          {"Rectangle.Top", 0.75},
          {"Rectangle.Right", 1.5},
          {"Rectangle.Bottom", 0.5},
          {"ScanStrategy.PitchX", 0.0},
          {"ScanStrategy.PitchY", 1.5},
          {"ScanStrategy.FillStyle", 0},
          {"ScanStrategy.MultiPass", 0},
          {"BeginDwellTime", -2e-6},
          {"EndDwellTime", -2e-6}}},
        {"CreateLine",
         Calling("CreateLine", {{1.5, -0.5}, {2.0, kNaN}, 0.0, 0.0}),
         {{"Begin.X", 1.5},
          {"Begin.Y", -0.5},
          {"End.X", 2.0},
          {"End.Y", kNaN},
          {"Pitch", 0.0},
          {"BeginDwellTime", 0.0},
          {"EndDwellTime", 0.0},
          {"ScanDirection", 0},
          {"MultiPass", 0}}},
        {"CreateCircle",
         Calling("CreateCircle", {{1.5, -1.0}, 2.0, -1.0, 0.0, 3.0, -1e-6}),
         {{"Center.X", 1.5},
          {"Center.Y", -1.0},
          {"InnerRadius", 2.0},
          {"OuterRadius", -1.0},
          {"ScanStrategy.PitchR", 0.0},
          {"ScanStrategy.PitchT", 3.0},
          {"ScanStrategy.FillStyle", FillStyle_Solid},
          {"InnerDwellTime", -1e-6},
          {"OuterDwellTime", -1e-6}}},
        // PitchT = 2 × 6.283185307179586 / 4, exact in binary; the ring is a frame.
        {"CreateCircularScanPattern",
         Calling("CreateCircularScanPattern", {{2.0, 0.5}, 2.0, 4, 1e-6}),
         {{"Center.X", 2.0},
          {"InnerRadius", 2.0},
          {"OuterRadius", 2.0},
          {"ScanStrategy.PitchR", 2.0},
          {"ScanStrategy.PitchT", 3.141592653589793},
          {"ScanStrategy.FillStyle", FillStyle_Frame},
          {"ScanStrategy.MultiPass", MultiPass_None}}},
        {"CreateBitmapFile", Bitmap("", -1e-6, 0.0), {{"MinDwellTime", -1e-6}, {"MaxDwellTime", 0.0}}},
        {"CreatePatternPolygon",
         Calling("CreatePatternPolygon", {{-1.0, 0.5}, {2.0, 0.5}, {0.5, 3.0}, 0.0, 1.0, -1.0}),
         {{"ScanStrategy.PitchX", 0.0},
          {"ScanStrategy.PitchY", 1.0},
          {"BeginDwellTime", -1.0},
          {"EndDwellTime", -1.0}}},
        {"CreatePatternRegularCrossSection",
         Calling("CreatePatternRegularCrossSection", {{0.5, 0.5, 0.25, 1.5}, 0.0, 1.0, 0.0, 7, 9}),
         {{"Rectangle.Left", 0.5},
          {"Rectangle.Right", 0.25},
          {"Rectangle.Bottom", 1.5},
          {"PitchX", 0.0},
          {"PitchY", 1.0},
          {"DwellTime", 0.0},
          {"LineScanOrientation", 7},
          {"FrameScanDirection", 9}}},
        {"CreatePatternMultiPassCrossSection",
         Calling("CreatePatternMultiPassCrossSection",
                 {{-0.5, 0.0, 1.0, 2.0}, -0.1, 1.0, -1e-6, 0, -2.0, 3, 4}),
         {{"Rectangle.Left", -0.5},
          {"Rectangle.Bottom", 2.0},
          {"PitchX", -0.1},
          {"PitchY", 1.0},
          {"DwellTime", -1e-6},
          {"PassCount", 0},
          {"ScanRatio", -2.0},
          {"LineScanOrientation", 3},
          {"FrameScanDirection", 4}}},
        // The ends of [0, 1] that the constructions testing their values accept, and an EELS area that is
        // inverted (its values are each within the field).
        {"CreateSpot", Calling("CreateSpot", {{1.0, 0.0}, 1e-6}), {{"Position.X", 1.0}, {"Position.Y", 0.0}}},
        {"CreateEelsRaster",
         Calling("CreateEelsRaster", {{1, 1}, {1.0, 1.0, 0.0, 0.0}, 1e-6}),
         {{"SelectedArea.Left", 1.0}, {"SelectedArea.Bottom", 0.0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.method);
        const auto numbers = ReadNumbers(PatternMadeBy(row.create, factory).Get());
        for (const auto& [path, value] : row.expected) {
            ASSERT_TRUE(numbers.contains(path)) << path;
            const double read = numbers.at(path);
            EXPECT_TRUE(read == value || (std::isnan(read) && std::isnan(value)))
                << path << " reads " << read;
        }
    }
}

// A bitmap given a file loads it at creation; a file the reader cannot load fails the creation.
TEST_F(PatternFactoryTest, ABitmapLoadsItsFileAtCreation) {
    const Norvane::testing::TemporaryDirectory directory;
    const std::string file = directory.Write("three.bmp", Norvane::testing::MakeBmp(3, 2, [](int, int) {
                                                 return Norvane::testing::Bgr{128, 1, 1};
                                             }));
    const CComPtr<IPattern> bitmap = PatternMadeBy(Bitmap(file, 1e-6, 1e-6), factory);
    EXPECT_EQ(conformance::ReadSnapshot(bitmap).at("fileName"), "\"" + file + "\"");
    EXPECT_EQ(ReadNumbers(bitmap).at("ImageSize.Width"), 3);
    const Created missing = Bitmap("/no/such/file.bmp", 1e-6, 1e-6)(factory);
    EXPECT_NE(missing.hr, S_OK);
    EXPECT_FALSE(missing.object);
}

// Rectangle (-0.75, 0.5, 0.5, 1.75) over the default range 16384..49152 (span 32768), pitch 0.25:
// X1 = 16384 - 24576 = -8192, X2 = 16384 + 16384 = 32768, Y1 = 32768, Y2 = 16384 + 57344 = 73728;
// steps 8192, so kx = ky = 40960 / 8192 = 5 and 6 x 6 points. The grid ends on (X2, Y2); the first point
// is (X2 - 5 * 8192, Y2 - 5 * 8192) = (-8192, 32768), written as (0, 32768); the last (32768, 73728),
// written as (32768, 65535).
TEST_F(PatternFactoryTest, ARectanglePartlyOutsideTheFieldValidatesAndRendersWithItsStoredValues) {
    CComPtr<IPatternRectangle> rectangle;
    ASSERT_EQ(factory->CreateRectangle(CreateRectangleFloat({-0.75, 0.5, 0.5, 1.75}).Get(), 0.25, 0.25, 1e-6,
                                       &rectangle),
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
    ASSERT_EQ(factory->CreateRectangle(CreateRectangleFloat({0, 0, 1, 1}).Get(), 0.1, 0.1, 1e-3, &rectangle),
              S_OK);
    double resolution = 0.0;
    ASSERT_EQ(rectangle->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_EQ(resolution, 2.5e-8);
    ValidationOf(rectangle.Get());
    ASSERT_EQ(rectangle->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_DOUBLE_EQ(resolution, 4e-7);
}

// A stored value no setter would let through never crashes, hangs or allocates without bound: the
// pattern reports it in Validate and Render fails with that text, or it validates and Render refuses it
// with a text of its own.
TEST_F(PatternFactoryTest, HostileStoredValuesFailValidationOrRenderWithAClearMessage) {
    const auto line = [](double pitch, double dwell) {
        return Calling("CreateLine", {{0.1, 0.1}, {0.9, 0.9}, pitch, dwell});
    };
    const auto circle = [](double inner, double outer, double pitchR, double pitchT) {
        return Calling("CreateCircle", {{0.5, 0.5}, inner, outer, pitchR, pitchT, 1e-6});
    };
    const auto polygon = [](coordinate<double> apex, double pitch) {
        return Calling("CreatePatternPolygon",
                       {{0.1, 0.1}, {0.9, 0.1}, {apex.x, apex.y}, pitch, pitch, 1e-6});
    };
    const auto wedge = [](double pitch, std::int32_t passes, double ratio, double dwell) {
        return Calling("CreatePatternMultiPassCrossSection",
                       {{0.2, 0.2, 0.6, 0.6}, pitch, pitch, dwell, passes, ratio, 0, 0});
    };
    const Norvane::testing::TemporaryDirectory directory;
    const std::string gray = directory.Write("gray.bmp", Norvane::testing::MakeBmp(8, 8, [](int, int) {
                                                 return Norvane::testing::Bgr{128, 1, 1};
                                             }));
    const std::u16string pitches = u"PitchX out of range. PitchY out of range. ";
    const std::u16string dwells = u"BeginDwellTime out of range. EndDwellTime out of range. ";
    const std::u16string corners = u"Rectangle values not correct. ";
    const std::u16string vertices = u"Point values not correct. ";
    const std::u16string raster = u"Invalid raster parameters";
    const struct {
        const char* kind;
        Creation create;
        std::u16string validation; // what Validate describes; valid when "" or "OK"
        std::u16string rendering;  // what Render reports when it differs
    } rows[] = {
        {"rectangle, pitch 0", Calling("CreateRectangle", {{0, 0, 1, 1}, 0.0, 0.0, 1e-6}), pitches, {}},
        {"rectangle, pitch NaN and -0.1",
         Calling("CreateRectangle", {{0, 0, 1, 1}, kNaN, -0.1, 1e-6}),
         pitches,
         {}},
        {"rectangle, dwell NaN", Calling("CreateRectangle", {{0, 0, 1, 1}, 0.1, 0.1, kNaN}), dwells, {}},
        {"rectangle, dwell -1e-6", Calling("CreateRectangle", {{0, 0, 1, 1}, 0.1, 0.1, -1e-6}), dwells, {}},
        {"rectangle, inverted",
         Calling("CreateRectangle", {{0.8, 0.8, 0.2, 0.2}, 0.1, 0.1, 1e-6}),
         corners,
         {}},
        {"rectangle, NaN edge", Calling("CreateRectangle", {{kNaN, 0, 1, 1}, 0.1, 0.1, 1e-6}), corners, {}},
        {"line, pitch 0", line(0.0, 1e-6), u"Pitch out of range. ", {}},
        {"line, pitch -0.1", line(-0.1, 1e-6), u"Pitch out of range. ", {}},
        {"line, pitch NaN", line(kNaN, 1e-6), u"Pitch out of range. ", {}},
        {"line, dwell NaN", line(0.1, kNaN), dwells, {}},
        {"circle, radial pitch 0", circle(0.0, 0.5, 0.0, 0.001), u"PitchR out of range. ", {}},
        {"circle, tangential pitch NaN", circle(0.0, 0.5, 0.01, kNaN), u"PitchT out of range. ", {}},
        {"circle, negative radii",
         circle(-0.5, kNaN, 0.01, 0.001),
         u"InnerRadius out of range. OuterRadius out of range. ",
         {}},
        // PitchT = 0.25 x 2 pi / 0 is infinite, wider than the ring: the frame cannot be laid out.
        {"ring of 0 points", Calling("CreateCircularScanPattern", {{0.5, 0.5}, 0.25, 0, 1e-6}), u"",
         u"PitchT exceeds the diameter of the circle"},
        {"ring of -6 points",
         Calling("CreateCircularScanPattern", {{0.5, 0.5}, 0.25, -6, 1e-6}),
         u"PitchT out of range. ",
         {}},
        {"polygon, pitch 0", polygon({0.5, 0.9}, 0.0), pitches, {}},
        {"polygon, NaN vertex", polygon({kNaN, 0.9}, 0.1), vertices, {}},
        // 1e9 - 0.1 of the field is far more lines than DAC positions.
        {"polygon, vertex far outside", polygon({0.5, 1e9}, 0.1), vertices, {}},
        {"regular cross section, pitch 0",
         Calling("CreatePatternRegularCrossSection", {{0, 0, 1, 1}, 0.0, 0.0, 1e-6, 0, 0}), u"OK", pitches},
        {"regular cross section, inverted",
         Calling("CreatePatternRegularCrossSection", {{0.8, 0.8, 0.2, 0.2}, 0.1, 0.1, 1e-6, 0, 0}), u"OK",
         corners},
        {"multi-pass cross section, pitch 0", wedge(0.0, 1, 1.0, 1e-6), pitches, {}},
        {"multi-pass cross section, 0 passes", wedge(0.1, 0, 1.0, 1e-6), u"PassCount out of range. ", {}},
        {"multi-pass cross section, ratio NaN", wedge(0.1, 1, kNaN, 1e-6), u"ScanRatio out of range. ", {}},
        {"multi-pass cross section, dwell NaN", wedge(0.1, 1, 1.0, kNaN), u"DwellTime out of range. ", {}},
        {"raster, no pixels", Calling("CreateRaster", {{0, 512}, 1e-6}), raster, {}},
        {"raster, dwell NaN", Calling("CreateRaster", {{512, 512}, kNaN}), raster, {}},
        {"raster, dwell 0", Calling("CreateRaster", {{512, 512}, 0.0}), raster, {}},
        {"bitmap, minimum dwell NaN", Bitmap(gray, kNaN, 1e-6), u"MinDwellTime out of range. ", {}},
        // An infinite maximum makes the resolution infinite, coarser than either time.
        {"bitmap, maximum dwell infinite",
         Bitmap(gray, 1e-6, kInfinity),
         u"MinDwellTime out of range. MaxDwellTime out of range. ",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const CComPtr<IPattern> pattern = PatternMadeBy(row.create, factory);
        ASSERT_TRUE(pattern);
        const ValidationOutcome validation = ValidationOf(pattern.Get());
        EXPECT_EQ(validation.valid, row.validation.empty() || row.validation == u"OK");
        EXPECT_EQ(validation.description, row.validation);
        CComPtr<IScanDefinition> rendered;
        EXPECT_EQ(pattern->Render(&rendered), E_INVALIDARG);
        EXPECT_FALSE(rendered);
        const auto report = Norvane::testing::TakePublishedErrorInfo();
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->description, row.rendering.empty() ? row.validation : row.rendering);
    }
}

// A copy reads as its source but never takes the exclusion mark, and changes apart from it; cloning
// nothing gives nothing.
TEST_F(PatternFactoryTest, ACloneOfARectangleIsEqualIndependentAndNotAnExclusion) {
    const auto source =
        QueryAs<IPattern>(conformance::BuildObject("PatternRectangle", R"({"IsExclusion": true,
        "Rectangle": [0.25, 0.25, 0.5, 0.5], "ScanStrategy": {"PitchX": 0.05, "PitchY": 0.05}})")
                              .Get());
    const conformance::Snapshot before = conformance::ReadSnapshot(source);
    CComPtr<IPattern> copy;
    ASSERT_EQ(factory->CreateClone(source.Get(), &copy), S_OK);
    EXPECT_EQ(conformance::ReadSnapshot(copy), before);
    VARIANT_BOOL exclusion = VARIANT_TRUE;
    EXPECT_EQ(QueryAs<IExcludablePatternShape>(copy.Get())->get_IsExclusion(&exclusion), S_OK);
    EXPECT_EQ(exclusion, VARIANT_FALSE);
    Norvane::testing::ApplyJob(copy, R"({"Rectangle": [0, 0, 1, 1]})");
    EXPECT_EQ(conformance::ReadSnapshot(source), before);

    CComPtr<IPattern> nothing;
    EXPECT_EQ(factory->CreateClone(nullptr, &nothing), S_OK);
    EXPECT_FALSE(nothing);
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
