#include "composition/polygon_containment.h"
#include "shapes/pattern_polygon.h"
#include "shapes/polygon_generator.h"

#include "base/geometry_io.h"
#include "base/hresult_exception.h"
#include "core/rendering_limits.h"

#include "common/job_object.h"
#include "shape_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <utility>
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
// and inside one is passed over (however many there are), or closes it when no crossing follows.
TEST_F(PolygonGeneratorTest, PairingTableForTouchingVertices) {
    using Span = std::tuple<double, double, bool>;
    const std::pair<std::vector<LineCrossing>, std::vector<Span>> cases[] = {
        {{{0.5, true}}, {{0.5, 0.5, true}}},
        {{{0.1, false}, {0.2, true}, {0.3, false}}, {{0.1, 0.3, false}}},
        {{{0.1, false}, {0.2, true}, {0.25, true}, {0.3, false}}, {{0.1, 0.3, false}}},
        {{{0.1, false}, {0.2, true}, {0.25, true}}, {{0.1, 0.25, false}}},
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

    // The 24 outline points and 3 framing points are checked against the point limit before the outline
    // is laid out.
    SetRenderingPointLimit(26);
    try {
        PolygonListPointCount(square, pattern_);
        ADD_FAILURE() << "a limit of 26 let 27 points through";
    } catch (const HResultException& error) {
        EXPECT_EQ(error.Error(), E_OUTOFMEMORY);
        EXPECT_EQ(error.Description(), u"Rendering needs 27 points; the limit is 26");
    }
    SetRenderingPointLimit(kDefaultRenderingPointLimit);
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

// Fill (and the exclusion shape's containment) against a slow inside test per grid point, on seeded random
// outlines whose vertices crowd the scan lines. Alignment 0..512: the tolerance is 1/512; PitchX 1/512 puts a
// segment's points on every DAC step between its ends, PitchY 8/512 spaces the lines eight steps apart. A
// point within three steps of the outline may fall either way (one step of tolerance, up to two of truncation
// at the ends); every other point on a line is filled exactly when it lies inside.
class PolygonFillDifferentialTest : public ::testing::Test {
  protected:
    static constexpr int kSpan = 512;
    static constexpr double kStep = 1.0 / kSpan;
    using Vertices = std::vector<coordinate<double>>;

    void SetUp() override {
        PatternRenderingSettings settings = pattern_.GetRenderingSettings();
        settings.alignmentX.range = settings.alignmentY.range = {0, kSpan};
        pattern_.SetRenderingSettings(settings);
    }

    static constexpr double kMargin = 3.0 * kStep;
    using Edge = std::pair<coordinate<double>, coordinate<double>>;

    // The edges that reach within the margin of the line at y; no other edge can pass a point of the line
    // or come near it.
    static std::vector<Edge> EdgesNear(const Vertices& v, double y) {
        std::vector<Edge> edges;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
            if (std::min(v[i].y, v[j].y) <= y + kMargin && std::max(v[i].y, v[j].y) >= y - kMargin)
                edges.emplace_back(v[j], v[i]);
        return edges;
    }

    // Even-odd count of the edges that pass the point on its right.
    static bool Inside(const std::vector<Edge>& edges, coordinate<double> p) {
        bool inside = false;
        for (const auto& [a, b] : edges)
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        return inside;
    }

    static bool NearOutline(const std::vector<Edge>& edges, coordinate<double> p) {
        for (const auto& [a, b] : edges) {
            const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
            const double t =
                length == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
            const double ex = p.x - a.x - t * dx, ey = p.y - a.y - t * dy;
            if (ex * ex + ey * ey < kMargin * kMargin)
                return true;
        }
        return false;
    }

    // Compares every line of one pass; returns the number of points compared.
    int Compare(const Vertices& vertices, bool frameReversed) {
        PolygonGeometry geometry;
        geometry.vertices = vertices;
        geometry.strategy.pitchX = kStep;
        geometry.strategy.pitchY = 8 * kStep;
        const PolygonPass pass =
            LayOutPolygonPass(geometry, pattern_, {ScanOrientation_Horizontal, frameReversed});
        const auto [low, high] = std::minmax_element(vertices.begin(), vertices.end(),
                                                     [](const auto& a, const auto& b) { return a.y < b.y; });
        const double pitch = pattern_.QuantizeRelativeY(geometry.strategy.pitchY);
        const auto lines = static_cast<double>(pass.lines.size());
        int compared = 0;
        for (std::size_t k = 0; k < pass.lines.size(); ++k) {
            // Lines one pitch apart, the last on the edge where the frame ends.
            const double fromEnd = (lines - 1.0 - static_cast<double>(k)) * pitch;
            const double y = frameReversed ? low->y + fromEnd : high->y - fromEnd;
            std::vector<bool> filled(kSpan + 1, false);
            for (const PointRun& run : pass.lines[k].runs)
                for (std::int32_t j = 0; j < run.count; ++j) {
                    const double x = run.start.x + j * run.step.x;
                    EXPECT_TRUE(x >= 0 && x <= kSpan) << x;
                    filled[static_cast<std::size_t>(std::clamp(x, 0.0, double{kSpan}))] = true;
                }
            const std::vector<Edge> edges = EdgesNear(vertices, y);
            for (int x = 0; x <= kSpan; ++x) {
                const coordinate<double> p{x * kStep, y};
                if (NearOutline(edges, p))
                    continue;
                ++compared;
                const bool inside = Inside(edges, p);
                // The containment test walks the whole outline; every eighth point is enough for it.
                if (filled[static_cast<std::size_t>(x)] != inside ||
                    (x % 8 == 0 && PolygonContains(vertices, p) != inside)) {
                    ADD_FAILURE() << "line " << k << " (y " << y << ") DAC x " << x << ": inside " << inside
                                  << ", filled " << filled[static_cast<std::size_t>(x)] << ", contained "
                                  << PolygonContains(vertices, p);
                    return compared;
                }
            }
        }
        return compared;
    }

    CPattern pattern_{ScanDeviceConfig{}};
};

using Random = std::mt19937;

double Uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

int Integer(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A circle of 2000 to 3000 vertices, at most 2 pi 0.45 / 2000 = 0.0014 (0.72 DAC steps) apart, its radius
// off by up to `noise`.
std::vector<coordinate<double>> DenseCircle(Random& random, double noise) {
    const int count = Integer(random, 2000, 3000);
    const double radius = Uniform(random, 0.3, 0.45), phase = Uniform(random, 0.0, 1.0);
    std::vector<coordinate<double>> v;
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * (i + phase) / count;
        const double r = radius + Uniform(random, -noise, noise);
        v.push_back({0.5 + r * std::cos(angle), 0.5 + r * std::sin(angle)});
    }
    return v;
}

// A flat edge on y = edge and a skyline of plateaus on the scan lines (multiples of 8 steps from the edge)
// or within two steps of them: chains of near-horizontal edges, collinear vertices and duplicates, with
// vertical or slanted steps between the plateaus. Facing +y or -y from the edge.
std::vector<coordinate<double>> Skyline(Random& random, double edge, double towards) {
    constexpr double e = 1.0 / 512;
    std::vector<coordinate<double>> v{{0.1, edge}, {0.9, edge}};
    double x = 0.9;
    while (x > 0.1) {
        const double level = edge + towards * Integer(random, 2, 40) * 8 * e;
        const bool collinear = Integer(random, 0, 1) == 0;
        for (int n = Integer(random, 1, 6); n > 0 && x > 0.1; --n) {
            v.push_back({x, level + (collinear ? 0.0 : Uniform(random, -2 * e, 2 * e))});
            if (Integer(random, 0, 4) == 0)
                v.push_back(v.back());
            x = std::max(0.1, x - Uniform(random, 0.0, 0.03));
        }
    }
    v.push_back({0.1, v.back().y});
    return v;
}

// A star of corners at sorted angles, every edge split by collinear vertices, some of them duplicated.
std::vector<coordinate<double>> SplitStar(Random& random) {
    std::vector<double> angles(static_cast<std::size_t>(Integer(random, 3, 12)));
    for (double& angle : angles)
        angle = Uniform(random, 0.0, 2.0 * std::numbers::pi);
    std::sort(angles.begin(), angles.end());
    std::vector<coordinate<double>> corners, v;
    for (const double angle : angles) {
        const double r = Uniform(random, 0.1, 0.45);
        corners.push_back({0.5 + r * std::cos(angle), 0.5 + r * std::sin(angle)});
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const coordinate<double> a = corners[i], b = corners[(i + 1) % corners.size()];
        for (int n = 0, splits = Integer(random, 0, 40); n <= splits; ++n) {
            const double t = static_cast<double>(n) / (splits + 1);
            v.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            if (Integer(random, 0, 9) == 0)
                v.push_back(v.back());
        }
    }
    return v;
}

TEST_F(PolygonFillDifferentialTest, FillMatchesInsideTestOnCrowdedOutlines) {
    struct Family {
        const char* name;
        int polygons;
        bool frameReversed;
        std::function<Vertices(Random&)> make;
    };
    const Family families[] = {
        {"dense circle", 2, false, [](Random& r) { return DenseCircle(r, 0.0); }},
        {"dense circle, radius within a DAC step", 2, true, [](Random& r) { return DenseCircle(r, kStep); }},
        {"skyline over the last line", 40, false, [](Random& r) { return Skyline(r, 0.9, -1.0); }},
        {"skyline under the first line", 40, true, [](Random& r) { return Skyline(r, 0.1, 1.0); }},
        {"star with collinear and duplicated vertices", 40, false, SplitStar},
    };
    Random random(20261208);
    for (const Family& family : families) {
        int compared = 0;
        for (int i = 0; i < family.polygons && !HasFailure(); ++i) {
            Vertices vertices = family.make(random);
            if (i % 2 == 1)
                std::reverse(vertices.begin(), vertices.end());
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(i));
            compared += Compare(vertices, family.frameReversed);
        }
        EXPECT_GT(compared, 1000 * family.polygons) << family.name;
    }
}

// The triangle on the default alignment 16384..49152: x lies at DAC 16384 + 32768 x.
TEST_F(PolygonTest, MovingAVertexReshapesTheFillAndTheBoundingBox) {
    const auto polygon = FromJob<IPatternPolygon>("PatternPolygon", R"({"ScanStrategy": {"PitchX": 0.125,
        "PitchY": 0.125}, "AddPoint": [[0.125, 0.125], [0.875, 0.125], [0.5, 0.875]]})");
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
