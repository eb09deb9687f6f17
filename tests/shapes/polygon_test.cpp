#include "shapes/pattern_polygon.h"
#include "shapes/polygon_generator.h"

#include "core/scan_strategy_conversions.h"
#include "module/geometry_io.h"
#include "module/hresult_exception.h"

#include "shape_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace Norvane::testing;
using PolygonTest = LibraryTest;

// Alignment 0..1024 on both axes so every vertex and pitch is whole DAC steps: x lies at DAC 1024 x, pitch
// 0.125 is 128 steps, the tolerance 1/1024. Resolution 2.5e-8 s, lead-in of two points, one post point.
class PolygonGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PatternRenderingSettings settings = pattern_.GetRenderingSettings();
        settings.alignmentX.range = settings.alignmentY.range = {0, 1024};
        pattern_.SetRenderingSettings(settings);
    }

    std::vector<PatternPoint> Write(const PolygonGeometry& geometry, std::uint8_t flags = PointFlag_Acquire) {
        std::vector<PatternPoint> points(static_cast<std::size_t>(PolygonListPointCount(geometry, pattern_)));
        WritePolygonPoints(points, geometry, pattern_, flags);
        return points;
    }

    PolygonPass Pass(const PolygonGeometry& geometry, PolygonPassSetting setting = {}) {
        return LayOutPolygonPass(geometry, pattern_, setting);
    }

    CPattern pattern_{ScanDeviceConfig{}};
};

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

void ExpectRun(const PointRun& run, DacPosition start, double step, std::int32_t count) {
    EXPECT_EQ(std::tuple(run.start, run.step.x, run.step.y, run.count), std::tuple(start, step, 0.0, count));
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
    // Vertical lines at x = 0.125 ... 0.875 cut it in 1 (touching corner), 3, 5, 7 (through the apex,
    // ordinary there), 5, 3, 1 points: 25.
    EXPECT_EQ(Pass(Triangle(), {ScanOrientation_Vertical, false}).pointCount, 25);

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
    u.strategy.scanType = ScanType_Serpentine;
    const PolygonScanLine line = Pass(u).lines[3];
    ASSERT_EQ(line.runs.size(), 2u);
    ExpectRun(line.runs[0], {128, 512}, 128.0, 3);
    ExpectRun(line.runs[1], {896, 512}, -128.0, 3);
    u.strategy.scanType = ScanType_Raster;
    ExpectRun(Pass(u).lines[3].runs[1], {640, 512}, 128.0, 3);
}

// Crossings pair in order; a touching vertex (true) stands alone as a span where it lies outside a span,
// and inside one is passed over, or closes it when no crossing follows.
TEST_F(PolygonGeneratorTest, PairingTableForTouchingVertices) {
    using Span = std::tuple<double, double, bool>;
    const std::pair<std::vector<LineCrossing>, std::vector<Span>> cases[] = {
        {{{0.5, true}}, {{0.5, 0.5, true}}},
        {{{0.1, false}, {0.2, true}, {0.3, false}}, {{0.1, 0.3, false}}},
        {{{0.1, false}, {0.2, true}}, {{0.1, 0.2, false}}},
        {{{0.1, true}, {0.2, false}, {0.3, false}}, {{0.1, 0.1, true}, {0.2, 0.3, false}}},
        {{{0.1, false}, {0.2, false}, {0.3, false}}, {{0.1, 0.2, false}}},
        {{{0.1, false}}, {}},
    };
    for (const auto& [crossings, expected] : cases) {
        std::vector<Span> spans;
        for (const InsideSpan& span : PairCrossings(crossings))
            spans.emplace_back(span.from, span.to, span.touching);
        EXPECT_EQ(spans, expected) << crossings.size() << " crossings from " << crossings[0].position;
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
    EXPECT_EQ(points[29], MakePoint(512, 896, 55, PointFlag_Acquire));
    EXPECT_NEAR(PolygonEffectiveLoopTime(Triangle(), pattern_), 28e-6, 1e-15); // 28 points of 1e-6 s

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

TEST_F(PolygonGeneratorTest, ProblemsAndUnexpectedSettings) {
    PolygonGeometry geometry = WithPitch({{0.1, 0.1}, {0.2, 0.2}});
    geometry.beginDwellTime = 1e-9;
    geometry.strategy.pitchX = 1e-4;
    EXPECT_EQ(PolygonValidationProblems(geometry, pattern_),
              "Polygon must contain at least 3 points. BeginDwellTime out of range. PitchX out of range. ");
    EXPECT_EQ(PolygonValidationProblems(Triangle(), pattern_), "");

    PolygonGeometry orientation = Triangle(), multiPass = Triangle();
    orientation.strategy.orientation = static_cast<ScanOrientation>(2);
    multiPass.strategy.multiPass = static_cast<MultiPass>(7);
    const std::pair<PolygonGeometry, std::string> cases[] = {
        {orientation, "LineScanOrientation out of range"},
        {multiPass, "MultiPass out of range"},
        // A sliver within one line: only its apex on the single line y = 0.5625.
        {WithPitch({{0.5, 0.5}, {0.5625, 0.5}, {0.53125, 0.5625}}), "PolygonPatternPointCount < 2"},
    };
    for (const auto& [shape, message] : cases) {
        try {
            PolygonListPointCount(shape, pattern_);
            ADD_FAILURE() << message;
        } catch (const HResultException& error) {
            EXPECT_EQ(error.Error(), E_UNEXPECTED);
            EXPECT_TRUE(std::string(error.what()).ends_with(message)) << error.what();
        }
    }
}

// The triangle on the default alignment 16384..49152: x lies at DAC 16384 + 32768 x.
TEST_F(PolygonTest, MovingAVertexReshapesTheFillAndTheBoundingBox) {
    auto polygon = CreateInstance<IPatternPolygon>(CLSID_PatternPolygon);
    for (const coordinate<double>& vertex : Triangle().vertices)
        ASSERT_EQ(polygon->AddPoint(CreateCoordinate(vertex)), S_OK);
    ASSERT_EQ(polygon->put_ScanStrategy(MakeScanStrategyRectangular({.pitchX = 0.125, .pitchY = 0.125})),
              S_OK);
    // The apex moved down to y = 0.625 leaves lines of widths (0.625 - y) 1.5 = 0.75, 0.5625, 0.375, 0.1875
    // below it: 7 + 5 + 4 + 2 points and the apex, 19, with three framing points.
    ASSERT_EQ(polygon->ModifyPoint(2, CreateCoordinate({0.5, 0.625})), S_OK);
    EXPECT_EQ(RenderedPoints(polygon).size(), 22u);
    CComPtr<IRectangleInt> box; // the vertices' extent: x 0.125 .. 0.875 (DAC 20480 .. 45056), y to 0.625
    ASSERT_EQ(polygon->GetDacBoundingBox(&box), S_OK);
    EXPECT_EQ(ReadRectangleInt(box), (RectangleInt{20480, 20480, 45056, 36864}));
}

} // namespace
} // namespace Norvane::Lumis::Scanning
