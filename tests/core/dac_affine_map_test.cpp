// The transformation of long point lists reads each DAC value's relative position from a table; the
// records it writes must be the very ones the formula gives point by point.
#include "core/dac_affine_map.h"

#include <gtest/gtest.h>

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
