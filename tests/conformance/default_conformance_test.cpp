// Every class starts at its documented defaults: one row per class, read through the automation members
// exactly as a client sees a freshly created object.
#include "conformance/conformance_support.h"

#include "common/pattern_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace conformance {
namespace {

struct Default {
    const char* path;
    double value; // booleans read as 1 and 0
};

struct DefaultsCase {
    const char* name;
    std::vector<Default> defaults;
};

// What every shape pattern starts with: an update every 1/60 s, no gate pulse, no sync source, and the
// default rendering properties (a 25 ns target tick, blanking of 1 us, the centre half of the field).
std::vector<Default> ShapeDefaults(std::vector<Default> own) {
    const std::vector<Default> common = {
        {"AcquisitionUpdateInterval", 1.0 / 60.0},
        {"EnableGatePulse", 0},
        {"ScanSynchronizationSource", 0},
        {"RenderingProperties.TargetDwellTimeResolution", 2.5e-8},
        {"RenderingProperties.GatePulseIdleTime", 1.2e-6},
        {"RenderingProperties.PreBlankingTime", 1e-6},
        {"RenderingProperties.PostBlankingTime", 1e-6},
        {"RenderingProperties.PatternStartAsymmetryTime", 5e-8},
        {"RenderingProperties.GenerationStrategy", 0},
        {"RenderingProperties.PatternAlignmentsX.Range.Minimum", 16384},
        {"RenderingProperties.PatternAlignmentsX.Range.Maximum", 49152},
        {"RenderingProperties.PatternAlignmentsY.SlewRate", 1.5e11},
    };
    own.insert(own.end(), common.begin(), common.end());
    return own;
}

const DefaultsCase kDefaults[] = {
    {"PatternLine", ShapeDefaults({{"Begin.X", 0.0},
                                   {"Begin.Y", 0.0},
                                   {"End.X", 1.0},
                                   {"End.Y", 1.0},
                                   {"BeginDwellTime", 1e-6},
                                   {"EndDwellTime", 1e-6},
                                   {"Pitch", 0.1},
                                   {"ScanDirection", 0},
                                   {"MultiPass", 0}})},
    {"PatternRectangle", ShapeDefaults({{"Rectangle.Left", 0.0},
                                        {"Rectangle.Top", 0.0},
                                        {"Rectangle.Right", 1.0},
                                        {"Rectangle.Bottom", 1.0},
                                        {"BeginDwellTime", 1e-6},
                                        {"EndDwellTime", 1e-6},
                                        {"ScanStrategy.PitchX", 0.1},
                                        {"ScanStrategy.PitchY", 0.1},
                                        {"ScanStrategy.ScanType", 0}})},
    {"PatternCircle", ShapeDefaults({{"Center.X", 0.5},
                                     {"Center.Y", 0.5},
                                     {"InnerRadius", 0.0},
                                     {"OuterRadius", 0.5},
                                     {"InnerDwellTime", 1e-6},
                                     {"OuterDwellTime", 1e-6},
                                     {"InnerCircleBlankingTime", 1e-6},
                                     {"ScanStrategy.PitchT", 0.001},
                                     {"ScanStrategy.PitchR", 0.01},
                                     {"ScanStrategy.ScanType", 0}})},
    {"PatternPolygon", ShapeDefaults({{"BeginDwellTime", 1e-6},
                                      {"EndDwellTime", 1e-6},
                                      {"ScanStrategy.PitchX", 0.1},
                                      {"ScanStrategy.PitchY", 0.1}})},
    // An element starts without a pattern, played once.
    {"BeamweaverElement", {{"RepeatCount", 1}}},
    {"BeamweaverCollection", ShapeDefaults({{"Count", 0}})},
    {"PatternRegularCrossSection", ShapeDefaults({{"Rectangle.Left", 0.0},
                                                  {"Rectangle.Bottom", 1.0},
                                                  {"DwellTime", 1e-6},
                                                  {"PitchX", 0.1},
                                                  {"PitchY", 0.1},
                                                  {"SectionCount", 5},
                                                  {"LineScanOrientation", 0},
                                                  {"FrameScanDirection", 0},
                                                  {"ScanType", 0}})},
    {"PatternMultiPassCrossSection", ShapeDefaults({{"Rectangle.Top", 0.0},
                                                    {"Rectangle.Right", 1.0},
                                                    {"DwellTime", 1e-6},
                                                    {"PitchX", 0.1},
                                                    {"PitchY", 0.1},
                                                    {"PassCount", 1},
                                                    {"ScanRatio", 1.0},
                                                    {"FrameScanDirection", 0},
                                                    {"LineScanOrientation", 0},
                                                    {"ScanType", 0},
                                                    {"BlankBeamBetweenLines", 1}})},
    {"PatternSpot", ShapeDefaults({{"Position.X", 0.5}, {"Position.Y", 0.5}, {"DwellTime", 1e-6}})},
    {"RasterScan",
     {{"DwellTime", 1e-6},
      {"ImageSize.Width", 512},
      {"ImageSize.Height", 512},
      {"SelectedArea.Left", 0.0},
      {"SelectedArea.Bottom", 1.0},
      {"LineInterlace", 1},
      {"LineIntegrate", 1},
      {"ScanSynchronization", 0},
      {"AcquisitionUpdateInterval", 1.0 / 60.0}}},
    {"EelsRaster",
     {{"DwellTime", 0.001},
      {"ImageSize.Width", 64},
      {"ImageSize.Height", 64},
      {"SelectedArea.Right", 1.0},
      {"GatePulseIdleTime", 1e-6},
      {"AcqEnableWhileWaiting", 1}}},
    {"SqtRaster",
     {{"DwellTime", 1e-6},
      {"ImageSize.Width", 512},
      {"ImageSize.Height", 512},
      {"Sync", 0.1},
      {"PreScan", 0.1},
      {"Flyback", 0.02}}},
    // A bitmap renders without blanking unless it is asked for, and holds no image before a Load.
    {"PatternBitmapFile",
     {{"MinDwellTime", 1e-7},
      {"MaxDwellTime", 1e-6},
      {"Rectangle.Left", 0.0},
      {"Rectangle.Top", 0.0},
      {"Rectangle.Right", 1.0},
      {"Rectangle.Bottom", 1.0},
      {"ImageSize.Width", 0},
      {"ImageSize.Height", 0},
      {"ScanStrategy.LineScanOrientation", 0},
      {"ScanStrategy.LineScanDirection", 0},
      {"ScanStrategy.FrameScanDirection", 0},
      {"ScanStrategy.ScanType", 0},
      {"TransformationMatrix.M0", 1.0},
      {"TransformationMatrix.M1", 0.0},
      {"AcquisitionUpdateInterval", 1.0 / 60.0},
      {"EnableGatePulse", 0},
      {"RenderingProperties.TargetDwellTimeResolution", 2.5e-8},
      {"RenderingProperties.GatePulseIdleTime", 1.2e-6},
      {"RenderingProperties.PreBlankingTime", 0.0},
      {"RenderingProperties.PostBlankingTime", 0.0},
      {"RenderingProperties.PatternStartAsymmetryTime", 5e-8},
      {"RenderingProperties.GenerationStrategy", 0},
      {"RenderingProperties.PatternAlignmentsX.Range.Minimum", 16384},
      {"RenderingProperties.PatternAlignmentsY.Range.Maximum", 49152},
      {"RenderingProperties.PatternAlignmentsX.SlewRate", 1.5e11}}},
    {"PatternStep",
     {{"LineTime", 1e-5},
      {"Delay", 0.0},
      {"AcquisitionUpdateInterval", 1.0 / 60.0},
      {"EnableGatePulse", 0},
      {"ScanSynchronizationSource", 0}}},
    {"PatternWobble",
     {{"DwellTime", 4e-4},
      {"Count", 8000},
      {"X.Amplitude", 0.0},
      {"X.Frequency", 0.0},
      {"X.Phase", 0.0},
      {"Y.Amplitude", 0.0},
      {"Y.Frequency", 0.0},
      {"Y.Phase", 0.0},
      {"AcquisitionUpdateInterval", 1.0 / 60.0}}},
    // A stream file blanks neither before nor after its points.
    {"PatternStreamFile",
     {{"AcquisitionUpdateInterval", 1.0 / 60.0},
      {"EnableGatePulse", 0},
      {"RenderingProperties.TargetDwellTimeResolution", 2.5e-8},
      {"RenderingProperties.GatePulseIdleTime", 1.2e-6},
      {"RenderingProperties.PreBlankingTime", 0.0},
      {"RenderingProperties.PostBlankingTime", 0.0},
      {"RenderingProperties.PatternStartAsymmetryTime", 5e-8},
      {"RenderingProperties.PatternAlignmentsX.Range.Minimum", 16384},
      {"RenderingProperties.PatternAlignmentsY.Range.Maximum", 49152},
      {"RenderingProperties.PatternAlignmentsX.SlewRate", 1.5e11},
      {"TransformationMatrix.M0", 1.0},
      {"TransformationMatrix.M2", 0.0}}},
    {"PatternRawMillPoints",
     {{"AcquisitionUpdateInterval", 1.0 / 60.0},
      {"EnableGatePulse", 0},
      {"ScanSynchronizationSource", 0},
      {"AllowSubPatternNavigation", 0},
      {"BlankBeamBetweenSubPatterns", 0}}},
    // An empty collection counts no points and no ticks and has no resolution yet.
    {"SubPatternCollection",
     {{"Count", 0},
      {"TotalPointCount", 0},
      {"MinimumDwellTicks", 0},
      {"MaximumDwellTicks", 0},
      {"DwellTimeResolution", 0.0}}},
};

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
    for (const Default& d : c.defaults) {
        const auto found = snapshot.find(d.path);
        ASSERT_NE(found, snapshot.end()) << d.path;
        EXPECT_EQ(NumberOf(found->second), d.value) << d.path << " reads " << found->second;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, DefaultConformance, ::testing::ValuesIn(kDefaults),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace conformance
