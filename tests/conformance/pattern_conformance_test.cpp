// What every pattern shares, checked once over a table of pattern rows: cloning and copying through the
// automation members, validation and the refusal of invalid renderings, the loop time a rendering implies,
// the identity matrix, the exclusion-zone path and rendering by name. A pattern joins with one row.
#include "conformance/conformance_support.h"

#include "common/pattern_test_support.h"
#include "core/pattern_impl.h"
#include "core/rendering_limits.h"
#include "module/class_table.h"
#include "tools/job_file.h"

#include <beamweaver/cross_section.h>
#include <beamweaver/pattern.h>
#include <beamweaver/spot.h>
#include <beamweaver/step_wobble.h>

#include <gtest/gtest.h>

#include <cmath>

namespace conformance {
namespace {

using namespace Norvane::testing;
using Norvane::CheckResult;
using Norvane::Lumis::Scanning::DllCanUnloadNow;
using Norvane::Lumis::Scanning::IPatternListRendering;
using Norvane::Lumis::Scanning::kDefaultRenderingPointLimit;
using Norvane::Lumis::Scanning::ListRendering;
using Norvane::Lumis::Scanning::PointBufferView;
using Norvane::Lumis::Scanning::SetRenderingPointLimit;
using Norvane::Lumis::Scanning::Tool::Json;

struct PatternCase {
    const char* name;
    // Sets every property the class copies away from its default; the rendering it gives has
    // `points` points in `subPatterns` sub patterns.
    const char* job;
    std::uint32_t points;
    std::int32_t subPatterns;
    // Makes a default object invalid; Validate then reports `invalidDescription`. Null for a class whose
    // every settable value renders.
    const char* invalidJob = nullptr;
    const char16_t* invalidDescription = u"";
    // What Validate describes a valid default object with.
    const char16_t* validDescription = u"";
    // Properties Clone and CopyTo leave at the target's own value.
    std::vector<std::string> notCopied = {};
    const char16_t* nullTargetMessage = u"pIPattern object is null";
    // False for a raster whose lead-in or one-tick points the shared exclusion check cannot tell from its
    // pixels; its own suite tests its exclusion.
    bool sharedExclusionCheck = true;
    // Whether GetLoopTime validates first (and so fails for an invalid pattern).
    bool loopTimeValidates = true;
    // Whether the class answers IExclusionAwarePattern and renders through a stored zone.
    bool exclusionAware = true;
    // The interface a failed Render reports against.
    const IID* renderErrorInterface = &IID_IExclusionAwarePattern;
    // How many loop times one rendering plays.
    double loopsPlayed = 1.0;
    // Set for a class whose default object has nothing to validate yet: its Validate fails with this.
    const char16_t* freshValidationError = nullptr;
    // Whether GetEffectiveLoopTime (where the class has it) fails with the validation description, not only
    // with E_INVALIDARG; false for a class that reports the problems of the lines it builds instead.
    bool effectiveLoopTimeValidates = true;
    // False for the spot, whose AcquisitionUpdateInterval sets how many points it renders.
    bool countsUpdatePoints = true;
};

const PatternCase kPatterns[] = {
    // |End - Begin| = sqrt(0.6^2 + 0.7^2) = 0.922 at pitch 0.05: trunc(18.44) + 1 = 19 points, twice with
    // the return pass, plus pre-blanking, asymmetry and post-blanking points: 41. A 2e-6 s target is coarser
    // than any dwell needs, so it becomes the tick: a 3e-6 s dwell still passes, 1e-6 s does not.
    {"PatternLine",
     R"({"Begin": [0.1, 0.2], "End": [0.7, 0.9], "BeginDwellTime": 2e-6, "EndDwellTime": 5e-6, "Pitch": 0.05,
         "ScanDirection": 1, "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "MultiPass": 1,
         "AcquisitionUpdateInterval": 0.5, "EnableGatePulse": true, "ScanSynchronizationSource": 1,
         "RenderingProperties": {"PreBlankingTime": 3e-6}})",
     41, 1, R"({"RenderingProperties": {"TargetDwellTimeResolution": 2e-6}, "EndDwellTime": 3e-6})",
     u"BeginDwellTime out of range. "},
    // Width and height 0.5 = 16384 DAC at pitch 0.1 (3276 DAC): trunc(16384 / 3276) + 1 = 6 per axis, 36
    // points, plus the three lead-in and lead-out points: 39. Pitch 1e-5 of the 32768 span is 0.33 DAC steps.
    {"PatternRectangle",
     R"({"Rectangle": [0.1, 0.2, 0.6, 0.7], "BeginDwellTime": 2e-6, "EndDwellTime": 4e-6,
         "ScanStrategy": {"PitchX": 0.1, "PitchY": 0.1, "ScanType": 1},
         "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "AcquisitionUpdateInterval": 0.5,
         "EnableGatePulse": true, "RenderingProperties": {"PostBlankingTime": 3e-6}})",
     39, 1, R"({"RenderingProperties": {"TargetDwellTimeResolution": 2e-6},
                "ScanStrategy": {"PitchX": 1e-5, "PitchY": 1e-5}})",
     u"BeginDwellTime out of range. EndDwellTime out of range. PitchX out of range. PitchY out of range. "},
    // One ring of radius 0.3 at pitch 0.1: 2 pi / (2 asin(1/6)) = 18.8, so 19 angles and 20 points, plus
    // three lead-in and lead-out points: 23.
    {"PatternCircle",
     R"({"Center": [0.45, 0.5], "InnerRadius": 0.3, "OuterRadius": 0.3, "InnerDwellTime": 2e-6,
         "OuterDwellTime": 2e-6, "ScanStrategy": {"PitchT": 0.1}, "InnerCircleBlankingTime": 3e-6,
         "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "EnableGatePulse": true})",
     23, 1, R"({"RenderingProperties": {"TargetDwellTimeResolution": 2e-6}})",
     u"InnerDwellTime out of range. OuterDwellTime out of range. "},
    // The triangle (0.125, 0.125), (0.875, 0.125), (0.5, 0.875) at pitch 0.125: rows of 7, 6, 5, 4, 3, 2
    // and 1 points, 28, plus three lead-in and lead-out points: 31. A default polygon has no vertices.
    {"PatternPolygon",
     R"({"AddPoint": [[0.125, 0.125], [0.875, 0.125], [0.5, 0.875]], "BeginDwellTime": 2e-6,
         "EndDwellTime": 3e-6, "ScanStrategy": {"PitchX": 0.125, "PitchY": 0.125},
         "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "AcquisitionUpdateInterval": 0.5})",
     31, 1, "{}", u"Polygon must contain at least 3 points. "},
    // The rectangle row's 39 points played twice and the line row's 19 points with its three lead-in and
    // lead-out points, 22: 61 points in 2 sub patterns. An empty collection spans no dwell: min and max
    // are both -1, and -1 > 4095 x -1.
    {.name = "BeamweaverCollection",
     .job = R"({"Add": [{"class": "BeamweaverElement", "RepeatCount": 2,
                         "Pattern": {"class": "PatternRectangle", "Rectangle": [0.1, 0.2, 0.6, 0.7],
                                     "BeginDwellTime": 2e-6, "EndDwellTime": 4e-6}},
                        {"class": "BeamweaverElement",
                         "Pattern": {"class": "PatternLine", "Begin": [0.1, 0.2], "End": [0.7, 0.9],
                                     "Pitch": 0.05, "BeginDwellTime": 2e-6}}],
                "AcquisitionUpdateInterval": 0.5, "EnableGatePulse": true, "ScanSynchronizationSource": 1,
                "RenderingProperties": {"PatternStartAsymmetryTime": 1e-7}})",
     .points = 61,
     .subPatterns = 2,
     .invalidJob = "{}",
     .invalidDescription = u"MinDwellTime and MaxDwellTime out of range. "},
    // Four sections of (0.2..0.6) = 0.4 in Y: tops 0.2, 0.3, 0.4 and 0.5. Across, 0.4 of the X span
    // 49152 is 19660 DAC at pitch 4915 (0.1 x 49152): 5 columns. Down, 13107, 9830, 6553 and 3276 DAC at
    // pitch 3276: 5, 4, 3 and 2 rows. 5 x 14 = 70 points plus three lead-in and lead-out points per
    // section: 82 points in 4 sub patterns.
    {.name = "PatternRegularCrossSection",
     .job = R"({"Rectangle": [0.2, 0.2, 0.6, 0.6], "DwellTime": 2e-6, "PitchX": 0.1, "PitchY": 0.1,
                "SectionCount": 4, "ScanType": 1, "FrameScanDirection": 0, "LineScanOrientation": 0,
                "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "AcquisitionUpdateInterval": 0.5,
                "EnableGatePulse": true,
                "RenderingProperties": {"PatternAlignmentsX": {"Range": [8192, 57344]}}})",
     .points = 82,
     .subPatterns = 4,
     .validDescription = u"OK",
     .exclusionAware = false,
     .renderErrorInterface = &IID_IPatternRegularCrossSection},
    // L = 0.5 / 0.125 + 1 = 5 lines from the bottom up, of 0.5 / 0.125 + 1 = 5 points each with
    // three lead-in and lead-out points: 5 x 8 = 40 points in 5 sub patterns, played 2, 2, 3, 3 and 4
    // times (first = trunc(6 / 3) = 2, g = (4 - 2) / 4 = 0.5).
    {.name = "PatternMultiPassCrossSection",
     .job = R"({"Rectangle": [0.25, 0.25, 0.75, 0.75], "DwellTime": 2e-6, "PitchX": 0.125, "PitchY": 0.125,
                "PassCount": 3, "ScanRatio": 2, "FrameScanDirection": 1, "BlankBeamBetweenLines": false,
                "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "AcquisitionUpdateInterval": 0.5,
                "EnableGatePulse": true,
                "RenderingProperties": {"PatternAlignmentsX": {"Range": [8192, 57344]}}})",
     .points = 40,
     .subPatterns = 5,
     .invalidJob = R"({"RenderingProperties": {"TargetDwellTimeResolution": 2e-6}})",
     .invalidDescription = u"DwellTime out of range. ",
     .validDescription = u"OK",
     .exclusionAware = false,
     .renderErrorInterface = &IID_IPatternMultiPassCrossSection,
     .effectiveLoopTimeValidates = false},
    // 4 x 4 pixels at 1 us (40 ticks) over 16384..49152 with a slew of 4.096e9 DAC/s (32768 DAC in 8 us):
    // each line is 4 pixels and 8 flyback points, 12; the frame flyback's 320 ticks split into points of
    // 320 / 100 = 3 ticks, ceil(320 / 3) = 107 of them: 4 x 12 + 107 = 155 points in 5 sub patterns. Scan
    // type 2 is no scan type the raster renders.
    {"RasterScan",
     R"({"ImageSize": [4, 4], "LineIntegrate": 2, "EnableGatePulse": true, "ScanSynchronization": 2,
         "RenderingProperties": {"RasterAlignmentsX": {"SlewRate": 4.096e9},
                                 "RasterAlignmentsY": {"SlewRate": 4.096e9}}})",
     155, 5, R"({"ScanStrategy": {"ScanType": 2}})", u"Invalid raster parameters",
     u"Raster parameters are valid"},
    // 4 x 3 pixels: every row is a lead-in point and 4 pixels, each split into its acquiring ticks and a
    // one-tick point that does not acquire: 3 x (1 + 4 x 2) = 27 points in 3 sub patterns. The loop time
    // counts the lead-in once per row: (4 + 1) x 3 x 1 us.
    {.name = "EelsRaster",
     .job = R"({"ImageSize": [4, 3], "DwellTime": 1e-6, "EnableGatePulse": true, "GatePulseIdleTime": 2e-5,
                "AcqEnableWhileWaiting": false, "ScanAlignmentsY": {"Range": [100, 2000], "SlewRate": 5e9}})",
     .points = 27,
     .subPatterns = 3,
     .validDescription = u"OK",
     .sharedExclusionCheck = false},
    // Without sync, pre-scan and flyback a line is its 8 pixels and the frame flyback is empty: 4 x 8 = 32
    // points in 1 + 4 sub patterns.
    {.name = "SqtRaster",
     .job = R"({"ImageSize": [8, 4], "DwellTime": 2e-6, "Sync": 0, "PreScan": 0, "Flyback": 0})",
     .points = 32,
     .subPatterns = 5,
     .validDescription = u"OK",
     .nullTargetMessage = u"null pattern",
     .sharedExclusionCheck = false},
    // ceil(1e-4 / 2e-6) = 50 identical points in one sub pattern. The loop time is the points' time
    // whether or not the spot is valid.
    {.name = "PatternSpot",
     .job = R"({"Position": [0.25, 0.375], "DwellTime": 2e-6, "AcquisitionUpdateInterval": 1e-4,
                "EnableGatePulse": true, "ScanSynchronizationSource": 1,
                "RenderingProperties": {"PreBlankingTime": 3e-6}})",
     .points = 50,
     .subPatterns = 1,
     .invalidJob = R"({"RenderingProperties": {"TargetDwellTimeResolution": 2e-6}})",
     .invalidDescription = u"DwellTime out of range.",
     .validDescription = u"OK",
     .loopTimeValidates = false,
     .countsUpdatePoints = false},
    // Three positions of 4 samples: three sub patterns sharing one template of 4 points, 12 points. A list
    // renders without an exclusion zone and reports against its own interface.
    {.name = "PatternSpotList",
     .job = R"({"DwellTime": 2e-6, "SamplesPerPosition": 4, "Add": [[0.25, 0.5], [0.75, 0.5], [0.25, 0.25]],
                "AcquisitionUpdateInterval": 0.5, "EnableGatePulse": true, "ScanSynchronizationSource": 1,
                "RenderingProperties": {"PreBlankingTime": 3e-6}})",
     .points = 12,
     .subPatterns = 3,
     .invalidJob = "{}",
     .invalidDescription = u"Empty SpotList.",
     .loopTimeValidates = false,
     .exclusionAware = false,
     .renderErrorInterface = &IID_IPatternSpotList},
    // Three items of 2 samples (1, 3 and 2 us, ticks of 0.5 us): three sub patterns of 2 points, 6 points.
    {.name = "PatternSpotList2",
     .job = R"({"SamplesPerPosition": 2, "AddItem": [[[0.25, 0.5], 1e-6], [[0.75, 0.5], 3e-6]],
                "Add": [{"class": "PatternSpotListItem", "Position": [0.25, 0.25], "DwellTime": 2e-6}],
                "AcquisitionUpdateInterval": 0.5, "EnableGatePulse": true, "ScanSynchronizationSource": 1,
                "RenderingProperties": {"PreBlankingTime": 3e-6}})",
     .points = 6,
     .subPatterns = 3,
     .invalidJob = "{}",
     .invalidDescription = u"Empty SpotList.",
     .loopTimeValidates = false,
     .exclusionAware = false,
     .renderErrorInterface = &IID_IPatternSpotList2},
    // 256 x 192 pixels, every one present, plus one pre-blanking, one asymmetry and one post-blanking point
    // (each time under the 4095 ticks of 25 ns one point holds): 49152 + 3 = 49155 points. Its Rectangle is
    // not copied (the bitmap suite shows that), so the job leaves it alone; the matrix keeps the whole image
    // inside the field, as the exclusion check needs.
    {.name = "PatternBitmapFile",
     .job = R"({"Load": [")" BW_SOURCE_DIR R"(/examples/bitmap_gradient.bmp"],
                "MinDwellTime": 1e-6, "MaxDwellTime": 3e-6, "ScanStrategy": {"LineScanOrientation": 1, "ScanType": 1},
                "TransformationMatrix": [0.5, 0.1, 0.2, -0.1, 0.5, 0.3], "AcquisitionUpdateInterval": 0.5,
                "EnableGatePulse": true, "ScanSynchronizationSource": 1,
                "RenderingProperties": {"PreBlankingTime": 3e-6, "PostBlankingTime": 2e-6}})",
     .points = 49155,
     .subPatterns = 1,
     .invalidJob = R"({"Load": [")" BW_SOURCE_DIR R"(/examples/bitmap_gradient.bmp"], "MinDwellTime": 3e-6,
                       "MaxDwellTime": 2e-6})",
     .invalidDescription = u"MinDwellTime greater than MaxDwellTime. ",
     .freshValidationError = u"null IRawImage2"},
    // 4000 points of 2.5e-8 s per line, two lines in two sub patterns: 8000 points. The loop time is one
    // line.
    {.name = "PatternStep",
     .job = R"({"LineTime": 1e-4, "AcquisitionUpdateInterval": 0.5, "EnableGatePulse": true,
                "ScanSynchronizationSource": 1})",
     .points = 8000,
     .subPatterns = 2,
     .validDescription = u"OK",
     .exclusionAware = false,
     .renderErrorInterface = &IID_IPatternStep,
     .loopsPlayed = 2.0},
    // 40 samples of one tick in one sub pattern; the axes are set in place on the pattern's own objects.
    {.name = "PatternWobble",
     .job = R"({"DwellTime": 2e-4, "Count": 40, "X": {"Amplitude": 0.25, "Frequency": 50, "Phase": 0.5},
                "Y": [0.125, 75, 1.5], "AcquisitionUpdateInterval": 0.5, "EnableGatePulse": true,
                "ScanSynchronizationSource": 1})",
     .points = 40,
     .subPatterns = 1,
     .validDescription = u"OK",
     .nullTargetMessage = u"null pattern",
     .exclusionAware = false,
     .renderErrorInterface = &IID_IPatternWobble},
    // 2 us, 3 us, 4 us (blanked) and 2 us points of a 12-bit file, played twice: the pre-blanking point and
    // the asymmetry point before them, 6 points in one sub pattern. The loop time is one pass.
    {.name = "PatternStreamFile",
     .job = "{\"Load\": [\"" BW_SOURCE_DIR "/tests/sources/data/conformance.str\"],"
            R"(
                "TransformationMatrix": [0.9, 0.1, 0.02, -0.1, 0.9, 0.03], "AcquisitionUpdateInterval": 0.5,
                "EnableGatePulse": true, "ScanSynchronizationSource": 1,
                "RenderingProperties": {"PreBlankingTime": 3e-6}})",
     .points = 6,
     .subPatterns = 1,
     .loopsPlayed = 2.0},
    // Three points at offsets (10, 20), played 3 times, from the client's own collection; the second lies
    // outside the exclusion quarter only through its Y offset (32760 + 20 > 32768). Its rendering does not
    // use the synchronization source, and copies leave it.
    {.name = "PatternRawMillPoints",
     .job = R"({"Pattern": {"class": "SubPatternCollection", "DwellTimeResolution": 1e-7,
                            "Add": [[{"class": "PatternPointList", "Points": [[20000, 30000, 5, 1],
                                     [20000, 32760, 6, 1], [40000, 30000, 7, 1]]}, 0, 10, 20, 3]]},
                "AcquisitionUpdateInterval": 0.5, "AllowSubPatternNavigation": true,
                "BlankBeamBetweenSubPatterns": true, "ScanSynchronizationSource": 1})",
     .points = 3,
     .subPatterns = 1,
     .invalidJob = "{}",
     .invalidDescription = u"SubPatternCollection object is null",
     .notCopied = {"ScanSynchronizationSource"}},
};

CComPtr<IPattern> Build(const char* className, const std::string& job) {
    return QueryAs<IPattern>(BuildObject(className, job).Get());
}

CComPtr<IPattern> Fresh(const char* className) {
    return Build(className, "{}");
}

// Every sub pattern's points in order, moved by its offsets.
std::vector<PatternPoint> Placed(const Rendering& rendering) {
    std::vector<PatternPoint> placed;
    for (const RenderedSubPattern& sub : rendering.subPatterns)
        for (PatternPoint p : sub.points) {
            p.x = static_cast<std::uint16_t>(p.x + sub.offsetX);
            p.y = static_cast<std::uint16_t>(p.y + sub.offsetY);
            placed.push_back(p);
        }
    return placed;
}

std::u16string ValidationOf(IPattern* pattern, VARIANT_BOOL* valid = nullptr) {
    CComPtr<IPatternValidationResult> result;
    CheckResult(pattern->Validate(&result));
    CComBSTR description;
    CheckResult(result->get_Description(&description));
    if (valid != nullptr)
        CheckResult(result->get_Valid(valid));
    return std::u16string(description.View());
}

std::vector<std::string> Without(std::vector<std::string> names, const std::vector<std::string>& ignored) {
    std::erase_if(names, [&](const std::string& n) {
        return std::find(ignored.begin(), ignored.end(), n) != ignored.end();
    });
    return names;
}

// A zone holding the quarter of the field up to 0.5 on both axes, so that a sub pattern's offset
// on either axis decides which of its points it cuts.
CComPtr<IExclusionZone> QuarterZone() {
    auto zone = BuildObject("ExclusionZone", R"({"AddShape": [{"class": "ShapeRectangle",
        "Rectangle": [0.0, 0.0, 0.5, 0.5], "DACRangeX": [16384, 49152], "DACRangeY": [16384, 49152]}]})");
    return QueryAs<IExclusionZone>(zone.Get());
}

class PatternConformance : public LibraryTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternConformance, RendersTheFiguresOfItsRowAndItsLoopTimeIsWhatItPlays) {
    const PatternCase& c = GetParam();
    auto pattern = Build(c.name, c.job);
    const Rendering rendering = Render(pattern);
    double playedSeconds = 0.0; // every point's dwell, times its sub pattern's repeat count
    for (const RenderedSubPattern& sub : rendering.subPatterns)
        for (const PatternPoint& p : sub.points)
            playedSeconds += p.dwell * rendering.resolution * sub.repeats;
    const auto points = static_cast<std::uint32_t>(Placed(rendering).size());
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(rendering.subPatterns.size(), static_cast<std::size_t>(c.subPatterns));
    // Each point's dwell is a whole number of ticks (a truncated dwell, or a time split into equal points),
    // so what the rendering plays differs from the loop time by less than one tick per point.
    double loopTime = 0.0, resolution = 0.0;
    ASSERT_EQ(pattern->GetLoopTime(&loopTime), S_OK);
    ASSERT_EQ(pattern->GetDwellTimeResolution(&resolution), S_OK);
    EXPECT_LT(std::abs(c.loopsPlayed * loopTime - playedSeconds), points * resolution);
}

TEST_P(PatternConformance, CloneAndCopyToGiveAnEqualIndependentObject) {
    const PatternCase& c = GetParam();
    auto original = Build(c.name, c.job);
    const Snapshot before = ReadSnapshot(original);
    EXPECT_FALSE(Without(DifferingProperties(before, ReadSnapshot(Fresh(c.name))), c.notCopied).empty());

    auto cloneable = QueryAs<ICloneablePattern>(original.Get());
    ASSERT_TRUE(cloneable);
    CComPtr<IPattern> clone;
    ASSERT_EQ(cloneable->Clone(&clone), S_OK);
    ASSERT_TRUE(clone);
    EXPECT_NE(QueryAs<IUnknown>(clone.Get()).Get(), QueryAs<IUnknown>(original.Get()).Get());
    GUID clsid{}, cloneClsid{};
    original->ClassID(&clsid);
    clone->ClassID(&cloneClsid);
    EXPECT_EQ(cloneClsid, clsid);
    EXPECT_EQ(Without(DifferingProperties(before, ReadSnapshot(clone)), c.notCopied),
              std::vector<std::string>{});
    EXPECT_EQ(ToString(Placed(Render(clone))), ToString(Placed(Render(original))));

    auto target = Fresh(c.name);
    ASSERT_EQ(cloneable->CopyTo(target), S_OK);
    EXPECT_EQ(Without(DifferingProperties(before, ReadSnapshot(target)), c.notCopied),
              std::vector<std::string>{});

    // Changing the copies leaves the original as it was.
    for (IPattern* copy : {clone.Get(), target.Get()}) {
        CheckResult(copy->put_AcquisitionUpdateInterval(0.125));
        auto shape = QueryAs<IPatternShape>(copy);
        CComPtr<IPatternRenderingProperties> properties;
        if (shape && SUCCEEDED(shape->get_RenderingProperties(&properties)) && properties) {
            CheckResult(properties->put_PreBlankingTime(7e-6));
            CheckResult(shape->put_RenderingProperties(properties));
        }
    }
    EXPECT_EQ(ReadSnapshot(original), before);
}

// A clone, a copy and everything they hold (a collection's elements and their patterns) are released with
// their last reference: no object is left behind to keep the module loaded.
TEST_P(PatternConformance, ClonesAndCopiesReleaseEverythingTheyHold) {
    const PatternCase& c = GetParam();
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    {
        auto original = Build(c.name, c.job);
        auto cloneable = QueryAs<ICloneablePattern>(original.Get());
        CComPtr<IPattern> clone;
        ASSERT_EQ(cloneable->Clone(&clone), S_OK);
        ASSERT_EQ(cloneable->CopyTo(Fresh(c.name)), S_OK);
    }
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_P(PatternConformance, CopyToRefusesANullTargetAndAPatternOfAnotherKind) {
    const PatternCase& c = GetParam();
    auto pattern = Build(c.name, c.job);
    auto cloneable = QueryAs<ICloneablePattern>(pattern.Get());
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(cloneable->CopyTo(nullptr), E_INVALIDARG);
    ExpectError(IID_ICloneablePattern, c.nullTargetMessage);

    for (const PatternCase& other : kPatterns) {
        if (std::string(other.name) == c.name)
            continue;
        auto target = Fresh(other.name);
        EXPECT_TRUE(FAILED(cloneable->CopyTo(target))) << other.name;
    }
}

TEST_P(PatternConformance, InvalidPatternsRefuseRenderingAndLoopTimeWithTheirDescription) {
    const PatternCase& c = GetParam();
    VARIANT_BOOL valid = VARIANT_FALSE;
    const bool defaultIsInvalid = c.invalidJob != nullptr && std::string(c.invalidJob) == "{}";
    auto fresh = Fresh(c.name);
    if (c.freshValidationError != nullptr) {
        CComPtr<IPatternValidationResult> result;
        EXPECT_EQ(fresh->Validate(&result), E_INVALIDARG);
        EXPECT_EQ(TakePublishedErrorInfo().value().description, c.freshValidationError);
    } else {
        const std::u16string freshDescription = ValidationOf(fresh, &valid);
        EXPECT_EQ(valid, defaultIsInvalid ? VARIANT_FALSE : VARIANT_TRUE);
        if (!defaultIsInvalid) {
            EXPECT_EQ(freshDescription, c.validDescription);
        }
    }
    if (c.invalidJob == nullptr)
        GTEST_SKIP() << "every value it accepts renders";

    auto pattern = Build(c.name, c.invalidJob);
    EXPECT_EQ(ValidationOf(pattern, &valid), c.invalidDescription);
    EXPECT_EQ(valid, VARIANT_FALSE);
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(pattern->Render(&definition), E_INVALIDARG);
    EXPECT_FALSE(definition);
    ExpectError(*c.renderErrorInterface, c.invalidDescription);
    if (!c.loopTimeValidates)
        GTEST_SKIP() << "the loop time is computed without validating";
    double time = 0.0;
    EXPECT_EQ(pattern->GetLoopTime(&time), E_INVALIDARG);
    EXPECT_EQ(TakePublishedErrorInfo().value().description, c.invalidDescription);
    for (const DescribedInterface& described : DescribedInterfaces(pattern))
        for (const MemberDescription& member : described.description->members)
            if (std::string(member.name) == "GetEffectiveLoopTime") {
                CComVariant result;
                EXPECT_EQ(member.invoke(described.pointer.Get(), nullptr, &result).hr, E_INVALIDARG);
                const std::u16string description = TakePublishedErrorInfo().value().description;
                if (c.effectiveLoopTimeValidates) {
                    EXPECT_EQ(description, c.invalidDescription);
                }
            }
}

// Updates are counted in the pattern's points as a 32-bit count: an interval of 0 or less asks for none,
// one of 1e300 s saturates at 2^32 - 1 instead of wrapping. Without the gate pulse there are no idle ticks.
TEST_P(PatternConformance, UpdatePointsSaturateAndNoGatePulseMeansNoIdleTicks) {
    const PatternCase& c = GetParam();
    const auto rendered = [&](const char* keys) {
        Json job = Json::parse(c.job);
        job.update(Json::parse(keys));
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(Build(c.name, job.dump())->Render(&definition), S_OK) << keys;
        return definition ? ReadRendering(definition) : Rendering{};
    };
    EXPECT_EQ(rendered(R"({"EnableGatePulse": false})").gatePulseIdleTicks, 0u);
    if (!c.countsUpdatePoints)
        GTEST_SKIP() << "its interval sets its point count";
    EXPECT_EQ(rendered(R"({"AcquisitionUpdateInterval": 0})").acquisitionUpdatePoints, 0u);
    EXPECT_EQ(rendered(R"({"AcquisitionUpdateInterval": -1})").acquisitionUpdatePoints, 0u);
    EXPECT_EQ(rendered(R"({"AcquisitionUpdateInterval": 1e300})").acquisitionUpdatePoints, 4294967295u);
}

// A limit of 0 refuses every list; one of the rendering's own size lets it through. With a single sub
// pattern the list holds the whole rendering, so one point less names both numbers exactly.
TEST_P(PatternConformance, ARenderingBeyondThePointLimitIsRefusedBeforeAllocation) {
    const PatternCase& c = GetParam();
    auto pattern = Build(c.name, c.job);
    const struct RestoreLimit {
        ~RestoreLimit() { SetRenderingPointLimit(kDefaultRenderingPointLimit); }
    } restore;
    const auto refusal = [&](std::uint64_t limit) {
        SetRenderingPointLimit(limit);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(pattern->Render(&definition), E_OUTOFMEMORY) << limit;
        EXPECT_FALSE(definition);
        const auto report = TakePublishedErrorInfo();
        EXPECT_EQ(report.value().guid, *c.renderErrorInterface);
        return report.value().description;
    };
    const std::u16string refused = refusal(0);
    EXPECT_TRUE(refused.starts_with(u"Rendering needs ") && refused.ends_with(u" points; the limit is 0"));
    if (c.subPatterns == 1) {
        const std::string expected = "Rendering needs " + std::to_string(c.points) +
                                     " points; the limit is " + std::to_string(c.points - 1);
        EXPECT_EQ(refusal(c.points - 1), std::u16string(expected.begin(), expected.end()));
    }
    SetRenderingPointLimit(c.points);
    EXPECT_EQ(Placed(Render(pattern)).size(), c.points);
}

TEST_P(PatternConformance, AnIdentityMatrixRendersAsNoMatrix) {
    const PatternCase& c = GetParam();
    auto pattern = Build(c.name, c.job);
    const Snapshot snapshot = ReadSnapshot(pattern);
    if (!snapshot.contains("TransformationMatrix.M0"))
        GTEST_SKIP() << "no transformation matrix";
    const auto transformed = Placed(Render(pattern));
    Json reset = Json::parse(c.job);
    reset["TransformationMatrix"] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    auto plain = Build(c.name, reset.dump());
    reset.erase("TransformationMatrix");
    auto untouched = Build(c.name, reset.dump());
    EXPECT_EQ(ToString(Placed(Render(plain))), ToString(Placed(Render(untouched))));
    EXPECT_NE(ToString(Placed(Render(plain))), ToString(transformed));
}

// A zone holding a quarter of the field removes every exposing point there and keeps the others.
TEST_P(PatternConformance, AnExclusionZoneCutsItsShapesOutOfTheRendering) {
    const PatternCase& c = GetParam();
    if (!c.exclusionAware)
        GTEST_SKIP() << "rendered without an exclusion zone";
    if (!c.sharedExclusionCheck)
        GTEST_SKIP() << "its own suite tests its exclusion";
    auto pattern = Build(c.name, c.job);
    const auto whole = Placed(Render(pattern));
    auto aware = QueryAs<IExclusionAwarePattern>(pattern.Get());
    ASSERT_TRUE(aware);
    ASSERT_EQ(aware->SetExclusionZone(QuarterZone()), S_OK);
    const auto cut = Placed(Render(pattern));
    auto exposing = [](const PatternPoint& p) { return (p.flags & PointFlag_Blank) == 0 && p.dwell > 2; };
    // Relative x and y <= 0.5, edges included.
    auto inQuarter = [](const PatternPoint& p) { return p.x <= 32768 && p.y <= 32768; };
    const auto exposedInside = [&](const std::vector<PatternPoint>& points) {
        return std::count_if(points.begin(), points.end(),
                             [&](const auto& p) { return exposing(p) && inQuarter(p); });
    };
    const auto exposedOutside = [&](const std::vector<PatternPoint>& points) {
        return std::count_if(points.begin(), points.end(),
                             [&](const auto& p) { return exposing(p) && !inQuarter(p); });
    };
    ASSERT_GT(exposedInside(whole), 0) << "the row's rendering must reach the quarter";
    EXPECT_EQ(exposedInside(cut), 0);
    EXPECT_EQ(exposedOutside(cut), exposedOutside(whole));

    ASSERT_EQ(aware->ClearExclusionZone(), S_OK);
    EXPECT_EQ(ToString(Placed(Render(pattern))), ToString(whole));
}

// A pattern that plays one point list hands that list over without packaging it: the points, placement and
// resolution of Render's one sub pattern, with and without an exclusion zone, and Render's refusals.
TEST_P(PatternConformance, AListRenderingIsWhatRenderPackages) {
    const PatternCase& c = GetParam();
    auto pattern = Build(c.name, c.job);
    auto single = QueryAs<IPatternListRendering>(pattern.Get());
    if (!single)
        GTEST_SKIP() << "renders more than one list";
    const auto expectRenderedList = [&] {
        const Rendering rendering = Render(pattern);
        ListRendering list;
        ASSERT_EQ(single->RenderList(&list), S_OK);
        ASSERT_EQ(rendering.subPatterns.size(), 1u);
        const RenderedSubPattern& sub = rendering.subPatterns[0];
        EXPECT_EQ(sub.offsetX, 0);
        EXPECT_EQ(sub.offsetY, 0);
        EXPECT_EQ(sub.repeats, 1u);
        EXPECT_EQ(list.resolution, rendering.resolution);
        const auto points = PointBufferView(list.list).Points();
        EXPECT_EQ(ToString({points.begin(), points.end()}), ToString(sub.points));
    };
    expectRenderedList();
    ASSERT_EQ(QueryAs<IExclusionAwarePattern>(pattern.Get())->SetExclusionZone(QuarterZone()), S_OK);
    expectRenderedList();
    EXPECT_EQ(single->RenderList(nullptr), E_POINTER);

    if (c.invalidJob == nullptr)
        return;
    auto invalid = Build(c.name, c.invalidJob);
    CComPtr<IScanDefinition> definition;
    const HRESULT rendered = invalid->Render(&definition);
    const auto renderError = TakePublishedErrorInfo();
    ListRendering list;
    EXPECT_EQ(QueryAs<IPatternListRendering>(invalid.Get())->RenderList(&list), rendered);
    const auto listError = TakePublishedErrorInfo();
    ASSERT_TRUE(renderError && listError);
    EXPECT_EQ(listError->guid, renderError->guid);
    EXPECT_EQ(listError->description, renderError->description);
    EXPECT_FALSE(list.list);
}

TEST_P(PatternConformance, RendersByNameThroughItsAutomationInterface) {
    const PatternCase& c = GetParam();
    auto pattern = Build(c.name, c.job);
    CComPtr<IDispatch> dispatch = QueryAs<IDispatch>(pattern.Get());
    std::u16string name = u"Render";
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    CComVariant result;
    ASSERT_EQ(dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    auto definition = QueryAs<IScanDefinition>(result.pdispVal);
    ASSERT_TRUE(definition);
    EXPECT_EQ(ToString(Placed(ReadRendering(definition))), ToString(Placed(Render(pattern))));
}

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryPattern, PatternConformance, ::testing::ValuesIn(kPatterns),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace conformance
