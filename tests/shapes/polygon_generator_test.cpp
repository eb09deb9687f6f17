/*
 * Tests the polygon generator's free functions against one pattern whose alignment makes every
 * coordinate a whole DAC step. LayOutPolygonPass turns the vertices into scan lines of point runs
 * for one pass, and PairCrossings supplies the inside spans it fills. PolygonListPointCount sizes
 * the point list; WritePolygonPoints then fills a list of exactly that size, so the count must
 * come first. PolygonValidationProblems gathers user-facing messages, while settings the generator
 * cannot handle make PolygonListPointCount throw.
 */
#include "shapes/polygon_generator.h"

#include "module/hresult_exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

// Alignment 0..1024 on both axes so every vertex and pitch is whole DAC steps: x lies at DAC 1024 x, pitch
// 0.125 is 128 steps, the tolerance 1/1024. Resolution 2.5e-8 s, lead-in of two points, one post point.
class PolygonGeneratorTest : public ::testing::Test {
  protected:
    // The settings are copied, edited and written back; editing the copy alone would leave the
    // pattern on its default alignment.
    void SetUp() override {
        PatternRenderingSettings settings = pattern_.GetRenderingSettings();
        settings.alignmentX.range = {0, 1024};
        settings.alignmentY.range = {0, 1024};
        pattern_.SetRenderingSettings(settings);
    }

    // The list holds the scanned points plus framing: for the triangle, 28 points, two lead-in
    // points and one post point give 31.
    std::vector<PatternPoint> Write(const PolygonGeometry& geometry, std::uint8_t flags = PointFlag_Acquire) {
        std::vector<PatternPoint> points(static_cast<std::size_t>(PolygonListPointCount(geometry, pattern_)));
        WritePolygonPoints(points, geometry, pattern_, flags);
        return points;
    }

    // A default PolygonPassSetting is a horizontal pass with the frame not reversed; no points are
    // written, only the runs are laid out.
    PolygonPass Pass(const PolygonGeometry& geometry, PolygonPassSetting setting = {}) {
        return LayOutPolygonPass(geometry, pattern_, setting);
    }

    // Shared by every call in a test, so the alignment set in SetUp governs all quantization.
    CPattern pattern_{ScanDeviceConfig{}};
};

// Both pitches 0.125 are 128 DAC steps under the fixture's alignment.
PolygonGeometry WithPitch(std::vector<coordinate<double>> vertices) {
    PolygonGeometry geometry;
    geometry.vertices = std::move(vertices);
    geometry.strategy.pitchX = geometry.strategy.pitchY = 0.125;
    return geometry;
}

// Apex on top, horizontal bottom edge: lines at y = 0.125 (k + 1), k = 0..6, of width 0.875 - y hold 7, 6, 5,
// 4, 3, 2 points and the apex 1: N = 28.
PolygonGeometry Triangle() {
    return WithPitch({{0.125, 0.125}, {0.875, 0.125}, {0.5, 0.875}});
}

// Exact double comparison holds because every start and step here is a whole DAC step; all lines
// are horizontal, so step.y must be 0.
void ExpectRun(const PointRun& run, DacPosition start, double step, std::int32_t count) {
    EXPECT_EQ(run.start, start);
    EXPECT_EQ(run.step.x, step);
    EXPECT_EQ(run.step.y, 0.0);
    EXPECT_EQ(run.count, count);
}

TEST_F(PolygonGeneratorTest, LinesRunFromTheEdgesAnchoredOnTheirRightEnds) {
    const PolygonPass pass = Pass(Triangle());
    ASSERT_EQ(pass.lines.size(), 7u);
    EXPECT_EQ(pass.pointCount, 28);
    ExpectRun(pass.lines[0].runs[0], {128, 128}, 128.0, 7); // anchored at 896, 896 - 6 * 128 = 128
    ExpectRun(pass.lines[3].runs[0], {320, 512}, 128.0, 4); // crossings 0.3125, 0.6875: trunc(3) + 1
    ExpectRun(pass.lines[6].runs[0], {512, 896}, 0.0, 1);   // the apex alone on its line
    PolygonGeometry reversed = Triangle();
    reversed.strategy.lineDirection = ScanDirection_Reverse;
    const PolygonPass down = Pass(reversed, {ScanOrientation_Horizontal, true});
    ExpectRun(down.lines.front().runs[0], {512, 896}, 0.0, 1); // frame reversed: from the top
    ExpectRun(down.lines.back().runs[0], {896, 128}, -128.0, 7);

    // A U with a notch down to y = 0.375 between x = 0.375 and 0.625: line 3 (y = 0.5) holds two segments;
    // 1 + 1 + 2 segments before it, so a serpentine starts it forward and runs the second one back.
    PolygonGeometry u = WithPitch({{0.125, 0.125},
                                   {0.875, 0.125},
                                   {0.875, 0.875},
                                   {0.625, 0.875},
                                   {0.625, 0.375},
                                   {0.375, 0.375},
                                   {0.375, 0.875},
                                   {0.125, 0.875}});
    // Its first segment spans 0.125..0.375 (DAC 128, 256, 384) and its second 0.625..0.875; the
    // serpentine runs the second segment back from 896.
    u.strategy.scanType = ScanType_Serpentine;
    const PolygonScanLine line = Pass(u).lines[3];
    ASSERT_EQ(line.runs.size(), 2u);
    ExpectRun(line.runs[0], {128, 512}, 128.0, 3);
    ExpectRun(line.runs[1], {896, 512}, -128.0, 3);
    // Under raster scanning, every segment runs forward, so the second segment starts at its left
    // end, 640.
    u.strategy.scanType = ScanType_Raster;
    ExpectRun(Pass(u).lines[3].runs[1], {640, 512}, 128.0, 3);
}

TEST_F(PolygonGeneratorTest, PairingTableForTouchingVertices) {
    struct Case {
        std::vector<LineCrossing> crossings;
        std::vector<InsideSpan> spans;
    };
    // In order: a lone touching vertex, a touching vertex inside a span, one closing a span, one
    // before a span, an odd trailing crossing dropped, and a lone crossing giving no span.
    const std::vector<Case> cases{
        {{{0.5, true}}, {{0.5, 0.5, true}}},
        {{{0.1, false}, {0.2, true}, {0.3, false}}, {{0.1, 0.3, false}}},
        {{{0.1, false}, {0.2, true}}, {{0.1, 0.2, false}}},
        {{{0.1, true}, {0.2, false}, {0.3, false}}, {{0.1, 0.1, true}, {0.2, 0.3, false}}},
        {{{0.1, false}, {0.2, false}, {0.3, false}}, {{0.1, 0.2, false}}},
        {{{0.1, false}}, {}},
    };
    // The index is streamed so a failure names its case.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto spans = PairCrossings(cases[i].crossings);
        ASSERT_EQ(spans.size(), cases[i].spans.size()) << i;
        for (std::size_t j = 0; j < spans.size(); ++j) {
            EXPECT_EQ(spans[j].from, cases[i].spans[j].from) << i;
            EXPECT_EQ(spans[j].to, cases[i].spans[j].to) << i;
            EXPECT_EQ(spans[j].touching, cases[i].spans[j].touching) << i;
        }
    }
}

TEST_F(PolygonGeneratorTest, DwellStepsOncePerLineAndPassesHaveTheirOwnLeadIns) {
    // d0 = 40 ticks; End - Begin = 67.5 ticks over N - 1 = 27: 2.5 ticks per line: 40, 42, 45, 47, 50,
    // 52, 55.
    PolygonGeometry triangle = Triangle();
    triangle.endDwellTime = 1e-6 + 67.5 * 2.5e-8;
    const auto points = Write(triangle);
    ASSERT_EQ(points.size(), 31u);
    const std::size_t firstOfLine[] = {2, 9, 15, 20, 24, 27, 29};
    const std::uint16_t dwell[] = {40, 42, 45, 47, 50, 52, 55};
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(points[firstOfLine[k]].dwell, dwell[k]) << k;
    // The apex is the last scanned point; the post point follows it at index 30.
    EXPECT_EQ(points[29], MakePoint(512, 896, 55, PointFlag_Acquire));
    // The default end dwell equals the begin dwell of 40 ticks (1e-6 s); framing points do not
    // count towards the loop time.
    EXPECT_NEAR(PolygonEffectiveLoopTime(Triangle(), pattern_), 28e-6, 1e-15); // 28 points of 1e-6 s

    // Each pass is framed separately: a blank lead-in at its first point with dwell 40, a second
    // lead-in point with dwell 2 and no flags, and a blank point after its last. So each pass
    // takes 3 + count entries, and the walk must end exactly at the list's size.
    triangle.strategy.multiPass = MultiPass_AllOrientations;
    const auto settings = PolygonFillPasses(triangle.strategy);
    ASSERT_EQ(settings.size(), 4u);
    EXPECT_EQ(PolygonPassCount(triangle.strategy), 4);
    const auto passes = Write(triangle, PointFlag_Blank);
    std::size_t at = 0;
    for (const PolygonPassSetting& setting : settings) {
        const auto count = static_cast<std::size_t>(Pass(triangle, setting).pointCount);
        const PatternPoint first = passes[at + 2], last = passes[at + 1 + count];
        EXPECT_EQ(passes[at], MakePoint(first.x, first.y, 40, PointFlag_Blank));
        EXPECT_EQ(passes[at + 1], MakePoint(first.x, first.y, 2, 0));
        EXPECT_EQ(passes[at + 2 + count], MakePoint(last.x, last.y, 40, PointFlag_Blank));
        at += 3 + count;
    }
    EXPECT_EQ(at, passes.size());
}

// Each edge starts one pitch past its start vertex, so the first point is 256, not 128. Four edges
// of 6 points plus 3 framing points give 27, and the blank post point repeats the closing vertex.
TEST_F(PolygonGeneratorTest, OutlineEdgesEndExactlyOnTheirEndVertices) {
    // Square edges of 0.75: floor(0.75 / 0.125) = 6 points each, stepping 128, the last on the end vertex.
    PolygonGeometry square = WithPitch({{0.125, 0.125}, {0.875, 0.125}, {0.875, 0.875}, {0.125, 0.875}});
    square.strategy.fillStyle = FillStyle_Frame;
    const auto points = Write(square);
    ASSERT_EQ(points.size(), 27u);
    EXPECT_EQ(points[0], MakePoint(256, 128, 40, PointFlag_Blank));
    EXPECT_EQ(points[2], MakePoint(256, 128, 40, PointFlag_Acquire));
    EXPECT_EQ(points[7], MakePoint(896, 128, 40, PointFlag_Acquire));
    EXPECT_EQ(points[8], MakePoint(896, 256, 40, PointFlag_Acquire));
    EXPECT_EQ(points[25], MakePoint(128, 128, 40, PointFlag_Acquire));
    EXPECT_EQ(points[26], MakePoint(128, 128, 40, PointFlag_Blank));
    EXPECT_DOUBLE_EQ(PolygonEffectiveLoopTime(square, pattern_), 24 * 40 * 2.5e-8);
}

// Validation collects every problem, each ending in ". ", and returns an empty string for a valid
// shape.
TEST_F(PolygonGeneratorTest, ProblemsAndUnexpectedSettings) {
    PolygonGeometry geometry = WithPitch({{0.1, 0.1}, {0.2, 0.2}});
    geometry.beginDwellTime = 1e-9;
    geometry.strategy.pitchX = 1e-4;
    EXPECT_EQ(PolygonValidationProblems(geometry, pattern_),
              "Polygon must contain at least 3 points. BeginDwellTime out of range. PitchX out of range. ");
    EXPECT_EQ(PolygonValidationProblems(Triangle(), pattern_), "");

    PolygonGeometry orientation = Triangle(), multiPass = Triangle();
    // Enum values cast from numbers outside the known set must be rejected rather than rendered.
    orientation.strategy.orientation = static_cast<ScanOrientation>(2);
    multiPass.strategy.multiPass = static_cast<MultiPass>(7);
    const std::pair<PolygonGeometry, std::string> cases[] = {
        {orientation, "LineScanOrientation out of range"},
        {multiPass, "MultiPass out of range"},
        // A sliver within one line: only its apex on the single line y = 0.5625.
        {WithPitch({{0.5, 0.5}, {0.5625, 0.5}, {0.53125, 0.5625}}), "PolygonPatternPointCount < 2"},
    };
    // Each case must throw E_UNEXPECTED from sizing; only the message's end is compared, since
    // what precedes it is not fixed here.
    for (const auto& [shape, message] : cases) {
        try {
            PolygonListPointCount(shape, pattern_);
            // Reached only when sizing accepted the shape.
            ADD_FAILURE() << message;
        } catch (const HResultException& error) {
            EXPECT_EQ(error.Error(), E_UNEXPECTED);
            EXPECT_TRUE(std::string(error.what()).ends_with(message)) << error.what();
        }
    }
}

} // namespace
} // namespace Norvane::Lumis::Scanning
