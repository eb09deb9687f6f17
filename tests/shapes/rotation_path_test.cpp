// A transformed solid rectangle is written in one pass; its records must be the very ones that writing the
// grid and then mapping every point by the formula gives, whatever the strategy, field and matrix.
#include "shapes/rectangle_mapped_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

struct RenderCase {
    RectangleGeometry geometry;
    PatternRenderingSettings settings;
    TransformationMatrix matrix;
    coordinate<double> center;
};

// The records as defined: the grid as written, then every point mapped one by one.
std::vector<PatternPoint> WrittenThenMapped(const RenderCase& k, const CPattern& pattern) {
    std::vector<PatternPoint> points(static_cast<std::size_t>(RectangleListPointCount(k.geometry, pattern)));
    WriteRectanglePoints(points, k.geometry, pattern, PointFlag_Acquire);
    pattern.MapAbout(k.center).MapPointsBy(DacAffineMap::MapPath::Direct, points);
    return points;
}

// Written over a list of leftovers, so that a record the writer skips shows.
std::vector<PatternPoint> WrittenMapped(const RenderCase& k, const CPattern& pattern) {
    std::vector<PatternPoint> points(static_cast<std::size_t>(RectangleListPointCount(k.geometry, pattern)),
                                     MakePoint(0xFFFF, 0xFFFF, 0xFFFF, 0xFF));
    WriteMappedRectanglePoints(points, k.geometry, pattern, pattern.MapAbout(k.center), PointFlag_Acquire);
    return points;
}

void ExpectSameRecords(const RenderCase& k) {
    CPattern pattern{ScanDeviceConfig{}};
    pattern.SetRenderingSettings(k.settings);
    pattern.SetTransformationMatrix(k.matrix);
    const std::vector<PatternPoint> expected = WrittenThenMapped(k, pattern);
    const std::vector<PatternPoint> written = WrittenMapped(k, pattern);
    ASSERT_EQ(written.size(), expected.size());
    const auto differs = std::mismatch(written.begin(), written.end(), expected.begin());
    EXPECT_TRUE(differs.first == written.end())
        << "first difference at " << (differs.first - written.begin());
}

// Seeded so that a failure repeats. Fields: the default, the whole DAC range (with a bare matrix, the
// case that leaves out the additions of zero), a random part, and one reaching past the DAC range so that
// runs are clamped before the map. Rectangles: the whole field, a tiny one (a single line or point) and
// random ones. Matrices: rotations about a moved point, mirrors, shears, and enlargements that carry rows
// out of the field, so that clamping starts or stops in the middle of a row.
struct RandomRender {
    explicit RandomRender(std::uint32_t seed) : random(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    RangeInt Range(int kind) {
        switch (kind) {
        case 0:
            return {16384, 49152};
        case 1:
            return {0, 65535};
        case 2: {
            const int low = Pick(40000);
            return {low, low + 2000 + Pick(25000)};
        }
        default:
            return {-3000 - Pick(5000), 68000 + Pick(5000)};
        }
    }

    RectangleFloat Rectangle() {
        switch (Pick(4)) {
        case 0:
            return {0.0, 0.0, 1.0, 1.0};
        case 1: {
            const double x = Uniform(0.0, 1.0);
            const double y = Uniform(0.0, 1.0);
            return {x, y, std::min(1.0, x + Uniform(0.0, 0.01)), y};
        }
        default: {
            const double a = Uniform(0.0, 1.0), b = Uniform(0.0, 1.0), c = Uniform(0.0, 1.0),
                         d = Uniform(0.0, 1.0);
            return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
        }
        }
    }

    TransformationMatrix Matrix(bool bare) {
        const double angle = Uniform(-3.2, 3.2);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double shiftX = bare ? 0.0 : Uniform(-0.4, 0.4);
        const double shiftY = bare ? 0.0 : Uniform(-0.4, 0.4);
        switch (Pick(4)) {
        case 0:
            return {c, -s, shiftX, s, c, shiftY};
        case 1:
            return {-1.0, 0.0, bare ? 0.0 : 1.0, 0.0, 1.0, shiftY};
        case 2:
            return {1.0, Uniform(-0.6, 0.6), shiftX, Uniform(-0.6, 0.6), 1.0, shiftY};
        default:
            return {1.6 * c, -1.6 * s, shiftX, 1.6 * s, 1.6 * c, shiftY};
        }
    }

    RectangularStrategy Strategy() {
        RectangularStrategy strategy;
        strategy.pitchX = Uniform(0.008, 0.08);
        strategy.pitchY = Uniform(0.008, 0.08);
        strategy.orientation = static_cast<ScanOrientation>(Pick(2));
        strategy.lineDirection = static_cast<ScanDirection>(Pick(2));
        strategy.frameDirection = static_cast<ScanDirection>(Pick(2));
        strategy.scanType = static_cast<ScanType>(Pick(2));
        strategy.multiPass = static_cast<MultiPass>(Pick(3));
        return strategy;
    }

    double BlankingTime() { return std::array{0.0, 1e-6, 3e-6}[static_cast<std::size_t>(Pick(3))]; }

    RenderCase Case() {
        RenderCase k;
        const int field = Pick(4);
        const bool bare = field == 1 && Pick(2) == 0;
        k.settings.alignmentX.range = Range(field);
        k.settings.alignmentY.range = Range(field);
        k.settings.preBlankingTime = BlankingTime();
        k.settings.postBlankingTime = BlankingTime();
        k.settings.patternStartAsymmetryTime = BlankingTime();
        k.geometry.rectangle = Rectangle();
        k.geometry.strategy = Strategy();
        k.geometry.beginDwellTime = Uniform(1e-7, 2e-5);
        k.geometry.endDwellTime = Uniform(1e-7, 2e-5);
        k.matrix = Matrix(bare);
        k.center =
            bare || Pick(2) == 0 ? coordinate<double>{} : coordinate<double>{Uniform(0, 1), Uniform(0, 1)};
        return k;
    }

    std::mt19937 random;
};

TEST(RotationPathTest, OnePassGivesTheRecordsOfWritingThenMappingBitForBit) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomRender random(seed);
        ExpectSameRecords(random.Case());
    }
}

// Which rectangles take the one pass, at the bound on a line's length and past it, and that the others
// still give the defined records. A step of one DAC unit: pitch 1.5 / span truncates to 1, so a line over a
// span of 65535 has 65536 points and one over 80000 has 80001 (three of them at pitch 0.5 across).
TEST(RotationPathTest, FramesAndLinesPastTheBoundTakeTheTwoPassWay) {
    const double c = std::cos(0.2);
    const double s = std::sin(0.2);
    struct Case {
        const char* name;
        RangeInt rangeX;
        RectangularStrategy strategy;
        bool onePass;
    };
    const Case cases[] = {
        {"rows of 65536 points", {0, 65535}, {.pitchX = 1.5 / 65535, .pitchY = 0.5}, true},
        {"rows of 80001 points", {-10000, 70000}, {.pitchX = 1.5 / 80000, .pitchY = 0.5}, false},
        {"rows of 80001 points in one of four passes",
         {-10000, 70000},
         {.pitchX = 1.5 / 80000, .pitchY = 0.5, .multiPass = MultiPass_AllOrientations},
         false},
        {"columns across a wide field",
         {-10000, 70000},
         {.pitchX = 0.5, .pitchY = 0.01, .orientation = ScanOrientation_Vertical},
         true},
        {"frame", {0, 65535}, {.pitchX = 0.01, .pitchY = 0.01, .fillStyle = FillStyle_Frame}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RenderCase render;
        render.settings.alignmentX.range = k.rangeX;
        render.geometry.rectangle = {0.0, 0.0, 1.0, 1.0};
        render.geometry.strategy = k.strategy;
        render.matrix = {c, -s, 0.05, s, c, -0.05};
        CPattern pattern{ScanDeviceConfig{}};
        pattern.SetRenderingSettings(render.settings);
        EXPECT_EQ(WritesMappedInOnePass(render.geometry, pattern), k.onePass);
        ExpectSameRecords(render);
    }
}

// Too short a list is refused before anything is written, as the unmapped writer refuses it.
TEST(RotationPathTest, TooShortAListIsRefused) {
    const CPattern pattern{ScanDeviceConfig{}};
    RectangleGeometry geometry;
    std::vector<PatternPoint> points(static_cast<std::size_t>(RectangleListPointCount(geometry, pattern)) - 1,
                                     MakePoint(1, 2, 3, 4));
    const std::vector<PatternPoint> before = points;
    EXPECT_THROW(
        WriteMappedRectanglePoints(points, geometry, pattern, pattern.MapAbout({}), PointFlag_Acquire),
        std::invalid_argument);
    EXPECT_TRUE(points == before);
}

} // namespace
} // namespace Norvane::Lumis::Scanning
