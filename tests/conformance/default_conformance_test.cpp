// Every class starts at its documented defaults: one row per class, read through the automation members
// exactly as a client sees a freshly created object.
#include "conformance/conformance_support.h"

#include "common/pattern_test_support.h"
#include "tools/job_json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace conformance {
namespace {

using Norvane::Lumis::Scanning::Tool::Json;

// Each row is a JSON object of the documented defaults; nested objects stand for the properties read through
// an object value ("RenderingProperties": {"PreBlankingTime": ...} reads
// RenderingProperties.PreBlankingTime), booleans read as 1 and 0.
struct DefaultsCase {
    const char* name;
    bool shape; // whether the shape pattern defaults below apply too
    const char* defaults;
};

// What every shape pattern starts with: an update every 1/60 s, no gate pulse, no sync source, and the
// default rendering properties (a 25 ns target tick, blanking of 1 us, the centre half of the field).
constexpr const char* kShapeDefaults = R"({"AcquisitionUpdateInterval": 0.016666666666666666,
    "EnableGatePulse": 0, "ScanSynchronizationSource": 0,
    "RenderingProperties": {"TargetDwellTimeResolution": 2.5e-8, "GatePulseIdleTime": 1.2e-6,
        "PreBlankingTime": 1e-6, "PostBlankingTime": 1e-6, "PatternStartAsymmetryTime": 5e-8,
        "GenerationStrategy": 0, "PatternAlignmentsY": {"SlewRate": 1.5e11},
        "PatternAlignmentsX": {"Range": {"Minimum": 16384, "Maximum": 49152}}}})";
constexpr bool kShape = true;

const DefaultsCase kDefaults[] = {
    {"PatternLine", kShape, R"({"Begin": {"X": 0, "Y": 0}, "End": {"X": 1, "Y": 1}, "BeginDwellTime": 1e-6,
        "EndDwellTime": 1e-6, "Pitch": 0.1, "ScanDirection": 0, "MultiPass": 0})"},
    {"PatternRectangle", kShape, R"({"Rectangle": {"Left": 0, "Top": 0, "Right": 1, "Bottom": 1},
        "BeginDwellTime": 1e-6, "EndDwellTime": 1e-6,
        "ScanStrategy": {"PitchX": 0.1, "PitchY": 0.1, "ScanType": 0}})"},
    {"PatternCircle", kShape, R"({"Center": {"X": 0.5, "Y": 0.5}, "InnerRadius": 0, "OuterRadius": 0.5,
        "InnerDwellTime": 1e-6, "OuterDwellTime": 1e-6, "InnerCircleBlankingTime": 1e-6,
        "ScanStrategy": {"PitchT": 0.001, "PitchR": 0.01, "ScanType": 0}})"},
    {"PatternPolygon", kShape, R"({"BeginDwellTime": 1e-6, "EndDwellTime": 1e-6,
        "ScanStrategy": {"PitchX": 0.1, "PitchY": 0.1}})"},
    // An element starts without a pattern, played once.
    {"BeamweaverElement", false, R"({"RepeatCount": 1})"},
    {"BeamweaverCollection", kShape, R"({"Count": 0})"},
    {"PatternRegularCrossSection", kShape, R"({"Rectangle": {"Left": 0, "Bottom": 1}, "DwellTime": 1e-6,
        "PitchX": 0.1, "PitchY": 0.1, "SectionCount": 5, "LineScanOrientation": 0, "FrameScanDirection": 0,
        "ScanType": 0})"},
    {"PatternMultiPassCrossSection", kShape, R"({"Rectangle": {"Top": 0, "Right": 1}, "DwellTime": 1e-6,
        "PitchX": 0.1, "PitchY": 0.1, "PassCount": 1, "ScanRatio": 1, "FrameScanDirection": 0,
        "LineScanOrientation": 0, "ScanType": 0, "BlankBeamBetweenLines": 1})"},
    {"PatternSpot", kShape, R"({"Position": {"X": 0.5, "Y": 0.5}, "DwellTime": 1e-6})"},
    {"RasterScan", false, R"({"DwellTime": 1e-6, "ImageSize": {"Width": 512, "Height": 512},
        "SelectedArea": {"Left": 0, "Bottom": 1}, "LineInterlace": 1, "LineIntegrate": 1,
        "ScanSynchronization": 0, "AcquisitionUpdateInterval": 0.016666666666666666})"},
    {"EelsRaster", false, R"({"DwellTime": 0.001, "ImageSize": {"Width": 64, "Height": 64},
        "SelectedArea": {"Right": 1}, "GatePulseIdleTime": 1e-6, "AcqEnableWhileWaiting": 1})"},
    {"SqtRaster", false, R"({"DwellTime": 1e-6, "ImageSize": {"Width": 512, "Height": 512}, "Sync": 0.1,
        "PreScan": 0.1, "Flyback": 0.02})"},
    // A bitmap renders without blanking unless it is asked for, and holds no image before a Load.
    {"PatternBitmapFile", false, R"({"MinDwellTime": 1e-7, "MaxDwellTime": 1e-6,
        "Rectangle": {"Left": 0, "Top": 0, "Right": 1, "Bottom": 1}, "ImageSize": {"Width": 0, "Height": 0},
        "TransformationMatrix": {"M0": 1, "M1": 0}, "AcquisitionUpdateInterval": 0.016666666666666666,
        "ScanStrategy": {"LineScanOrientation": 0, "LineScanDirection": 0, "FrameScanDirection": 0,
                         "ScanType": 0},
        "EnableGatePulse": 0,
        "RenderingProperties": {"TargetDwellTimeResolution": 2.5e-8, "GatePulseIdleTime": 1.2e-6,
            "PreBlankingTime": 0, "PostBlankingTime": 0, "PatternStartAsymmetryTime": 5e-8,
            "GenerationStrategy": 0, "PatternAlignmentsY": {"Range": {"Maximum": 49152}},
            "PatternAlignmentsX": {"Range": {"Minimum": 16384}, "SlewRate": 1.5e11}}})"},
    {"PatternStep", false,
     R"({"LineTime": 1e-5, "Delay": 0, "AcquisitionUpdateInterval": 0.016666666666666666,
        "EnableGatePulse": 0, "ScanSynchronizationSource": 0})"},
    {"PatternWobble", false, R"({"DwellTime": 4e-4, "Count": 8000,
        "X": {"Amplitude": 0, "Frequency": 0, "Phase": 0}, "Y": {"Amplitude": 0, "Frequency": 0, "Phase": 0},
        "AcquisitionUpdateInterval": 0.016666666666666666})"},
    // A stream file blanks neither before nor after its points.
    {"PatternStreamFile", false, R"({"AcquisitionUpdateInterval": 0.016666666666666666, "EnableGatePulse": 0,
        "TransformationMatrix": {"M0": 1, "M2": 0},
        "RenderingProperties": {"TargetDwellTimeResolution": 2.5e-8, "GatePulseIdleTime": 1.2e-6,
            "PreBlankingTime": 0, "PostBlankingTime": 0, "PatternStartAsymmetryTime": 5e-8,
            "PatternAlignmentsY": {"Range": {"Maximum": 49152}},
            "PatternAlignmentsX": {"Range": {"Minimum": 16384}, "SlewRate": 1.5e11}}})"},
    {"PatternRawMillPoints", false,
     R"({"AcquisitionUpdateInterval": 0.016666666666666666, "EnableGatePulse": 0,
        "ScanSynchronizationSource": 0, "AllowSubPatternNavigation": 0, "BlankBeamBetweenSubPatterns": 0})"},
    // An empty collection counts no points and no ticks and has no resolution yet.
    {"SubPatternCollection", false, R"({"Count": 0, "TotalPointCount": 0, "MinimumDwellTicks": 0,
        "MaximumDwellTicks": 0, "DwellTimeResolution": 0})"},
};

// The rows' nested objects as the snapshot's dotted paths.
void Flatten(const Json& value, const std::string& path, std::map<std::string, double>& out) {
    if (!value.is_object()) {
        out[path] = value.get<double>();
        return;
    }
    for (const auto& [key, inner] : value.items())
        Flatten(inner, path.empty() ? key : path + "." + key, out);
}

double NumberOf(const std::string& text) {
    if (text == "true")
        return 1.0;
    if (text == "false")
        return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && !text.empty() ? value : -12345.0;
}

class DefaultConformance : public Norvane::testing::LibraryTest,
                           public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(DefaultConformance, AFreshObjectReadsItsDocumentedDefaults) {
    const DefaultsCase& c = GetParam();
    const Snapshot snapshot = ReadSnapshot(BuildObject(c.name, "{}"));
    std::map<std::string, double> defaults;
    Flatten(Json::parse(c.defaults), "", defaults);
    if (c.shape)
        Flatten(Json::parse(kShapeDefaults), "", defaults);
    for (const auto& [path, value] : defaults) {
        const auto found = snapshot.find(path);
        ASSERT_NE(found, snapshot.end()) << path;
        EXPECT_EQ(NumberOf(found->second), value) << path << " reads " << found->second;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, DefaultConformance, ::testing::ValuesIn(kDefaults),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace conformance
