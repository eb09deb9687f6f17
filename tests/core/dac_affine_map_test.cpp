// The transformation of long point lists reads each DAC value's relative position from a table; the
// records it writes must be the very ones the formula gives point by point.
#include "core/dac_affine_map.h"
#include "core/pattern_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

namespace {

// Seeded so that a failure repeats: rotations with scale and shear, centers and translations anywhere
// near the field, DAC axes of any extent within 0..65535, and points spread over the whole DAC range
// with every corner value among them, so that clamping on both sides is exercised. The reserved byte of
// a stored point may hold anything; a mapped point has it cleared.
struct RandomCase {
    explicit RandomCase(std::uint32_t seed) : random(seed) {}

    DacAxis Axis() {
        std::uniform_int_distribution<int> value(0, 65535);
        const int a = value(random);
        const int b = value(random);
        return {static_cast<double>(std::min(a, b)),
                static_cast<double>(std::max(a, b) - std::min(a, b) + 1)};
    }

    DacAffineMap Map() {
        std::uniform_real_distribution<double> entry(-1.5, 1.5);
        std::uniform_real_distribution<double> shift(-0.5, 1.5);
        const TransformationMatrix matrix{entry(random), entry(random), shift(random),
                                          entry(random), entry(random), shift(random)};
        const DacAxis x = Axis();
        const DacAxis y = Axis();
        return {x, y, matrix, {shift(random), shift(random)}};
    }

    std::vector<PatternPoint> Points(std::size_t count) {
        std::uniform_int_distribution<int> value(0, 65535);
        std::vector<PatternPoint> points{MakePoint(0, 0, 1, 1), MakePoint(65535, 65535, 2, 2),
                                         MakePoint(0, 65535, 3, 3), MakePoint(65535, 0, 4, 4)};
        while (points.size() < count) {
            PatternPoint point = MakePoint(static_cast<std::uint16_t>(value(random)),
                                           static_cast<std::uint16_t>(value(random)),
                                           static_cast<std::uint16_t>(value(random)), PointFlag_Acquire);
            point.reserved = static_cast<std::uint8_t>(value(random)); // every path writes it as 0
            points.push_back(point);
        }
        return points;
    }

    std::mt19937 random;
};

bool SameBits(const std::vector<PatternPoint>& a, const std::vector<PatternPoint>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PatternPoint)) == 0;
}

} // namespace

// Every way of mapping against the formula point by point, on seeded random matrices and fields.
TEST(DacAffineMapTest, EveryPathGivesTheFormulasRecordsBitForBit) {
    std::vector<DacAffineMap::MapPath> paths{DacAffineMap::MapPath::Tables};
    if (DacAffineMap::HasVectorTables())
        paths.push_back(DacAffineMap::MapPath::VectorTables);
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        RandomCase random(seed);
        const DacAffineMap map = random.Map();
        const std::vector<PatternPoint> points = random.Points(4099); // four at a time, and three more
        std::vector<PatternPoint> direct = points;
        map.MapPointsBy(DacAffineMap::MapPath::Direct, direct);
        for (const DacAffineMap::MapPath path : paths) {
            std::vector<PatternPoint> mapped = points;
            map.MapPointsBy(path, mapped);
            ASSERT_TRUE(SameBits(direct, mapped)) << static_cast<int>(path);
        }
    }
}

// A rectangle of whole DAC steps, as a rendering writes it, long enough for MapPoints to take the tables.
TEST(DacAffineMapTest, LongListsTakeTheTablesWithTheSameResult) {
    RandomCase random(2024);
    const DacAffineMap map = random.Map();
    std::vector<PatternPoint> direct;
    for (std::uint16_t y = 1000; direct.size() < DacAffineMap::kTablePoints; y += 7)
        for (std::uint16_t x = 200; x < 60000; x += 113)
            direct.push_back(MakePoint(x, y, 5, PointFlag_Acquire));
    std::vector<PatternPoint> mapped = direct;
    map.MapPointsBy(DacAffineMap::MapPath::Direct, direct);
    map.MapPoints(mapped);
    EXPECT_TRUE(SameBits(direct, mapped));
}

namespace {

// A line as a grid writes it: a whole-step run clamped to the DAC range (so it may stand still at an
// edge), along X or along Y, at a shared coordinate across.
struct RandomLine {
    bool vertical = false;
    std::vector<std::uint16_t> along;
    std::uint16_t across = 0;
};

RandomLine MakeLine(std::mt19937& random) {
    std::uniform_int_distribution<int> start(-2000, 67535);
    std::uniform_int_distribution<int> step(1, 3000);
    std::uniform_int_distribution<int> count(1, 41); // both sides of four at a time and its tail
    std::uniform_int_distribution<int> value(0, 65535);
    RandomLine line;
    line.vertical = value(random) % 2 == 0;
    const int first = start(random);
    const int signedStep = value(random) % 2 == 0 ? step(random) : -step(random);
    const int points = count(random);
    for (int i = 0; i < points; ++i)
        line.along.push_back(static_cast<std::uint16_t>(std::clamp(first + i * signedStep, 0, 65535)));
    line.across = static_cast<std::uint16_t>(value(random));
    return line;
}

std::vector<PatternPoint> ByFormula(const DacAffineMap& map, const RandomLine& line) {
    std::vector<PatternPoint> points;
    for (const std::uint16_t along : line.along) {
        const double x = line.vertical ? line.across : along;
        const double y = line.vertical ? along : line.across;
        const coordinate<double> moved = map.Apply(x, y);
        points.push_back(MakePoint(ClampToDac(moved.x), ClampToDac(moved.y), 77, PointFlag_Blank));
    }
    return points;
}

std::vector<PatternPoint> ByLine(const DacAffineMap& map, const RandomLine& line,
                                 DacAffineMap::LinePath path) {
    std::vector<double> alongX;
    std::vector<double> alongY;
    for (const std::uint16_t along : line.along) {
        const MapTerms terms = line.vertical ? map.TermsOfY(along) : map.TermsOfX(along);
        alongX.push_back(terms.x);
        alongY.push_back(terms.y);
    }
    const MapTerms across = line.vertical ? map.TermsOfX(line.across) : map.TermsOfY(line.across);
    std::vector<PatternPoint> points(line.along.size(), MakePoint(1, 2, 3, 4));
    map.WriteLineBy(path, {alongX, alongY, across}, 77, PointFlag_Blank, points.data());
    return points;
}

// Maps of three kinds: random ones, which clamp most lines somewhere; gentle ones about the middle of the
// field, which leave many lines inside it (the vector path then skips the clamp); and bare ones (no
// translation, center 0, fields from 0), for which the vector path leaves out the additions of zero.
DacAffineMap LineMap(std::uint32_t seed, RandomCase& random) {
    std::uniform_real_distribution<double> tilt(-0.3, 0.3);
    switch (seed % 3) {
    case 0:
        return random.Map();
    case 1: {
        const double a = tilt(random.random);
        return {{0.0, 65535.0},
                {1000.0, 60000.0},
                {std::cos(a), -std::sin(a), 0.01, std::sin(a), std::cos(a), -0.02},
                {0.5, 0.5}};
    }
    default: {
        const double a = 3.0 * tilt(random.random);
        return {{0.0, 65535.0},
                {0.0, 65535.0},
                {std::cos(a), -std::sin(a), 0.0, std::sin(a), std::cos(a), 0.0},
                {}};
    }
    }
}

} // namespace

// Every path of writing a line against the formula point by point.
TEST(DacAffineMapTest, EveryLinePathGivesTheFormulasRecordsBitForBit) {
    std::vector<DacAffineMap::LinePath> paths{DacAffineMap::LinePath::Portable};
    if (DacAffineMap::HasVectorTables())
        paths.push_back(DacAffineMap::LinePath::Vector);
    if (DacAffineMap::HasWideVectors())
        paths.push_back(DacAffineMap::LinePath::WideVector);
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomCase random(seed);
        const DacAffineMap map = LineMap(seed, random);
        for (int n = 0; n < 20; ++n) {
            const RandomLine line = MakeLine(random.random);
            const std::vector<PatternPoint> expected = ByFormula(map, line);
            for (const DacAffineMap::LinePath path : paths)
                ASSERT_TRUE(SameBits(expected, ByLine(map, line, path)))
                    << n << " " << static_cast<int>(path);
        }
    }
}
