#include "base/geometry_io.h"
#include "composition/point_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

namespace {

using Points = std::vector<PatternPoint>;
using ContainsFunction = std::function<bool(coordinate<double>)>;

// Positions are on a 0..100 DAC field, so DAC 50 is relative 0.5.
constexpr RangeInt kField{0, 100};

PatternPoint LeadBlank(std::uint16_t x, std::uint16_t y = 0) {
    return MakePoint(x, y, 40, PointFlag_Blank);
}
PatternPoint Asymmetry(std::uint16_t x, std::uint16_t y = 0) {
    return MakePoint(x, y, 2, 0);
}
PatternPoint Exposing(std::uint16_t x, std::uint16_t y = 0) {
    return MakePoint(x, y, 7, PointFlag_Acquire);
}

// The band of relative x from 0.45 to 0.55 (DAC 45 to 55 on the test field), edges included.
bool InMiddleBand(coordinate<double> p) {
    return p.x >= 0.45 && p.x <= 0.55;
}

// Filters a copy of points held in a block of exactly their size, so that a write past the end is
// caught by the address sanitizer, and returns the points kept.
Points FilterThrough(const Points& points, const ShapeView& shape, std::uint16_t offsetX = 0,
                     std::uint16_t offsetY = 0) {
    auto block = std::make_unique<PatternPoint[]>(points.size());
    std::copy(points.begin(), points.end(), block.get());
    const std::uint32_t kept = FilterPoints({block.get(), points.size()}, offsetX, offsetY, shape);
    EXPECT_LE(kept, points.size());
    return {block.get(), block.get() + kept};
}

Points Filter(const Points& points, const ContainsFunction& contains, std::uint16_t offsetX = 0,
              std::uint16_t offsetY = 0, const TransformationMatrix& matrix = {}, RangeInt range = kField) {
    return FilterThrough(points, {.matrix = matrix, .rangeX = range, .rangeY = range, .contains = &contains},
                         offsetX, offsetY);
}

// Renderings through the band 0.45..0.55 in x (DAC 45 to 55).
TEST(PointFilterTest, RenderingsKeepTheirFramingAroundTheKeptPoints) {
    struct Case {
        const char* name;
        Points input;
        Points expected;
    };
    const Case cases[] = {
        // No blank point takes the place of the hole: the beam moves unblanked from 20 to 90.
        {"HoleInTheMiddleLeavesNoBlankPoint",
         {LeadBlank(10), Asymmetry(10), Exposing(10), Exposing(20), Exposing(50), Exposing(90),
          LeadBlank(90)},
         {LeadBlank(10), Asymmetry(10), Exposing(10), Exposing(20), Exposing(90), LeadBlank(90)}},
        {"LeadInMovesToTheFirstKeptPoint",
         {LeadBlank(50, 3), Asymmetry(50, 3), Exposing(50, 3), Exposing(45, 3), Exposing(70, 4),
          LeadBlank(70, 4)},
         {LeadBlank(70, 4), Asymmetry(70, 4), Exposing(70, 4), LeadBlank(70, 4)}},
        {"PostBlankingMovesToTheLastKeptPoint",
         {LeadBlank(10), Asymmetry(10), Exposing(10), Exposing(30, 8), Exposing(50), LeadBlank(50)},
         {LeadBlank(10), Asymmetry(10), Exposing(10), Exposing(30, 8), LeadBlank(30, 8)}},
        // Nothing was written before the post-blanking point, so nothing is left.
        {"AllInsideLeavesNothing", {LeadBlank(50), Asymmetry(50), Exposing(50), LeadBlank(50)}, {}},
        // 80-tick blanking points are other points and go; the asymmetry point (still 2 ticks) regenerates a
        // default lead-in of 40 and 2 ticks, and without it the lead-in disappears.
        {"EightyTickBlankingPointsRemoved",
         {MakePoint(10, 0, 80, PointFlag_Blank), Asymmetry(10), Exposing(10),
          MakePoint(10, 0, 80, PointFlag_Blank)},
         {LeadBlank(10), Asymmetry(10), Exposing(10)}},
        {"EightyTickBlankingWithoutAsymmetry",
         {MakePoint(10, 0, 80, PointFlag_Blank), Exposing(10), Exposing(20)},
         {Exposing(10), Exposing(20)}},
        {"LeadBlankWhilePendingCancelsTheLeadIn",
         {LeadBlank(10), Asymmetry(10), LeadBlank(10), Exposing(20)},
         {Exposing(20)}},
        // Without the leading blank point there is room only for the asymmetry point in front of the first
        // kept point: the regenerated lead-in never overwrites a point not yet read nor runs past the list.
        {"NoRoomForTheBlankPoint", {Asymmetry(10), Exposing(10)}, {Asymmetry(10), Exposing(10)}},
        {"NoRoomAfterAnExposingPoint",
         {Exposing(10), Asymmetry(20), Exposing(20), Exposing(30)},
         {Exposing(10), Asymmetry(20), Exposing(20), Exposing(30)}},
        // One dropped point inside the band makes room for the blank point as well.
        {"DroppedPointMakesRoom",
         {Exposing(10), Asymmetry(20), Exposing(50), Exposing(30)},
         {Exposing(10), LeadBlank(30), Asymmetry(30), Exposing(30)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filter(c.input, InMiddleBand), c.expected) << c.name;
}

// Each point follows an exposing point at 10 so that a lead-in blank has a position to move to. Only an
// exposing point (acquire without blank) and a 40-tick blank point are written; a start asymmetry (2 ticks,
// no flags) only makes the lead-in pending.
TEST(PointFilterTest, OnlyExposingAndLeadBlankPointsAreWritten) {
    const std::pair<PatternPoint, bool> cases[] = {
        {MakePoint(20, 0, 7, PointFlag_Acquire | PointFlag_Sync), true},
        {MakePoint(20, 0, 40, PointFlag_Blank | PointFlag_Sync), true},
        {MakePoint(20, 0, 39, PointFlag_Blank), false},
        {MakePoint(20, 0, 41, PointFlag_Blank), false},
        {MakePoint(20, 0, 40, PointFlag_Acquire | PointFlag_Blank), false},
        {MakePoint(20, 0, 3, PointFlag_Sync), false},
        {Asymmetry(20), false},
    };
    for (const auto& [point, kept] : cases) {
        const Points filtered = Filter({Exposing(10), point}, InMiddleBand);
        ASSERT_EQ(filtered.size(), kept ? 2u : 1u) << point.dwell << " ticks, flags " << int{point.flags};
        if (kept) {
            EXPECT_EQ((std::tuple{filtered[1].dwell, filtered[1].flags, filtered[1].reserved}),
                      (std::tuple{point.dwell, point.flags, point.reserved}));
        }
    }
}

// 65535 + 65535 = 131070 in 32 bits is relative 1.0 on a 0..131070 field; wrapped to 16 bits it would be
// 65534, about 0.5.
TEST(PointFilterTest, OffsetSumDoesNotWrap) {
    const ContainsFunction atRightEdge = [](coordinate<double> p) { return p.x == 1.0; };
    EXPECT_TRUE(Filter({Exposing(65535)}, atRightEdge, 65535, 0, {}, RangeInt{0, 131070}).empty());
}

// Relative x = (X − minimum) / (maximum − minimum): DAC 30 on 10..50 is 0.5.
TEST(PointFilterTest, RelativePositionUsesTheShapeRange) {
    const ContainsFunction atHalf = [](coordinate<double> p) { return p.x == 0.5 && p.y == 0.25; };
    EXPECT_TRUE(Filter({Exposing(30, 20)}, atHalf, 0, 0, {}, RangeInt{10, 50}).empty());
}

TEST(PointFilterTest, SingularMatrixFailsOnlyWithAnExposingPoint) {
    const TransformationMatrix singular{.m0 = 0.0, .m4 = 0.0};
    EXPECT_TRUE(Filter({LeadBlank(10), Asymmetry(10), LeadBlank(10)}, InMiddleBand, 0, 0, singular).empty());
    try {
        Filter({LeadBlank(10), Asymmetry(10), Exposing(10), LeadBlank(10)}, InMiddleBand, 0, 0, singular);
        FAIL() << "a singular matrix was inverted";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "matrix inverse does not exist");
    }
}

// An obviously correct filter written the other way round: it builds a new list instead of compacting in
// place. The room for a regenerated lead-in is the number of points read so far minus those written.
Points ReferenceFilter(const Points& input, const ContainsFunction& contains, std::uint16_t offsetX,
                       std::uint16_t offsetY, const TransformationMatrix& matrix) {
    const TransformationMatrix inverse = InvertMatrix(matrix);
    const auto inside = [&](const PatternPoint& p) {
        const double x = (p.x + offsetX) / 100.0;
        const double y = (p.y + offsetY) / 100.0;
        return contains(
            {inverse.m0 * x + inverse.m1 * y + inverse.m2, inverse.m3 * x + inverse.m4 * y + inverse.m5});
    };
    Points output;
    bool pending = false;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const PatternPoint& p = input[i];
        const bool acquire = (p.flags & PointFlag_Acquire) != 0;
        const bool blank = (p.flags & PointFlag_Blank) != 0;
        if (acquire && !blank && !inside(p)) {
            if (pending && i - output.size() >= 2)
                output.push_back(MakePoint(p.x, p.y, 40, PointFlag_Blank));
            if (pending)
                output.push_back(MakePoint(p.x, p.y, 2, 0));
            pending = false;
            output.push_back(p);
        } else if (blank && !acquire && p.dwell == 40) {
            if (!pending && !output.empty()) {
                PatternPoint moved = p;
                moved.x = output.back().x;
                moved.y = output.back().y;
                output.push_back(moved);
            }
            pending = false;
        } else if (!blank && !acquire && p.dwell == 2) {
            pending = true;
        }
    }
    return output;
}

PatternPoint RandomPoint(std::mt19937& random) {
    std::uniform_int_distribution<int> position(0, 100);
    const auto x = static_cast<std::uint16_t>(position(random));
    const auto y = static_cast<std::uint16_t>(position(random));
    static constexpr std::uint8_t kFlags[] = {0,
                                              PointFlag_Acquire,
                                              PointFlag_Blank,
                                              PointFlag_Acquire | PointFlag_Blank,
                                              PointFlag_Acquire | PointFlag_Sync,
                                              PointFlag_Blank | PointFlag_Sync};
    static constexpr std::uint16_t kDwells[] = {2, 40, 1, 39, 80, 7};
    std::uniform_int_distribution<std::size_t> pick(0, 5);
    PatternPoint point = MakePoint(x, y, kDwells[pick(random)], kFlags[pick(random)]);
    point.reserved = static_cast<std::uint8_t>(pick(random));
    return point;
}

TEST(PointFilterTest, MatchesTheReferenceOnRandomLists) {
    std::mt19937 random(20240611);
    const ContainsFunction disc = [](coordinate<double> p) {
        return (p.x - 0.3) * (p.x - 0.3) + (p.y - 0.4) * (p.y - 0.4) <= 0.09;
    };
    const TransformationMatrix matrix{
        .m0 = 1.5, .m1 = 0.25, .m2 = -0.125, .m3 = -0.5, .m4 = 0.75, .m5 = 0.0625};
    std::uniform_int_distribution<std::size_t> length(0, 40);
    std::uniform_int_distribution<int> offset(0, 30);
    for (int round = 0; round < 3000; ++round) {
        Points input(length(random));
        for (PatternPoint& point : input)
            point = RandomPoint(random);
        const auto offsetX = static_cast<std::uint16_t>(offset(random));
        const auto offsetY = static_cast<std::uint16_t>(offset(random));
        ASSERT_EQ(Filter(input, disc, offsetX, offsetY, matrix),
                  ReferenceFilter(input, disc, offsetX, offsetY, matrix))
            << "round " << round;
    }
}

// A circle's or a rectangle's long rows are decided a span at a time; every point must still go as the
// shape's test alone decides it. Row y holds an exposing point at every x.
Points Row(std::uint16_t y) {
    Points row;
    for (std::uint32_t x = 0; x <= 65535; ++x)
        row.push_back(Exposing(static_cast<std::uint16_t>(x), y));
    return row;
}

// On a field of 0..65536 DAC steps relative positions x / 65536 are exact; row y 32768 is relative 0.5.
// The rectangle 0.25..0.75 holds x 16384..49152 (edges included), so 65536 - 32769 = 32767 points stay;
// the circle of radius 0.25 at the center holds the same x, since (x / 65536 - 0.5)^2 <= 0.0625 exactly
// for |x - 32768| <= 16384; the annulus from 0.125 also spares |x - 32768| < 8192, 16383 points more.
TEST(PointFilterTest, RowSpansEndExactlyAtTheShapesEdges) {
    const struct {
        const char* name;
        ShapeGeometry geometry;
        std::size_t kept;
    } cases[] = {
        {"rectangle", RectangleFloat{0.25, 0.25, 0.75, 0.75}, 32767},
        {"disc", CircleShapeGeometry{{0.5, 0.5}, 0.0, 0.25}, 32767},
        {"annulus", CircleShapeGeometry{{0.5, 0.5}, 0.125, 0.25}, 32767 + 16383},
        {"inner above outer", CircleShapeGeometry{{0.5, 0.5}, 0.3, 0.25}, 65536},
    };
    for (const auto& c : cases) {
        for (const RectangleFloat bounds : {ShapeView{}.bounds, RectangleFloat{0.25, 0.25, 0.75, 0.75}}) {
            const ShapeView shape{.matrix = {},
                                  .rangeX = {0, 65536},
                                  .rangeY = {0, 65536},
                                  .bounds = bounds,
                                  .geometry = &c.geometry};
            EXPECT_EQ(FilterThrough(Row(32768), shape).size(), c.kept)
                << c.name << ", bounds " << bounds.left;
        }
    }
}

// Rows through the field, each with every stored x (so that every x where an answer changes is met) or
// every third (a pass too short for the position tables), some backwards and some broken by framing
// points.
Points RowsThroughTheField(std::uint32_t step, std::mt19937& random) {
    const std::uint16_t ys[] = {0, 13107, 16384, 20000, 26214, 32768, 39321, 45000, 52428, 65535};
    Points points{LeadBlank(0), Asymmetry(0)};
    std::bernoulli_distribution framed(0.5);
    std::uniform_int_distribution<std::size_t> at(0, 65535 / step);
    for (std::size_t r = 0; r < std::size(ys); ++r) {
        Points row;
        for (std::uint32_t x = 0; x <= 65535; x += step)
            row.push_back(Exposing(static_cast<std::uint16_t>(x), ys[r]));
        if (r % 3 == 1)
            std::reverse(row.begin(), row.end());
        if (framed(random)) {
            const std::size_t cut = at(random);
            const std::uint16_t x = row[cut].x;
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(cut),
                       {LeadBlank(x, ys[r]), Asymmetry(x, ys[r]), MakePoint(x, ys[r], 80, PointFlag_Blank)});
        }
        points.insert(points.end(), row.begin(), row.end());
        points.push_back(LeadBlank(65535, ys[r]));
        points.push_back(Asymmetry(0, ys[r]));
    }
    return points;
}

// Under mappings that keep rows straight (decided a span at a time) and ones that do not (decided point
// by point), against the shape's test called for every point through a function.
TEST(PointFilterTest, GeometriesDecideEveryPointAsTheirTestAlone) {
    const double c = std::cos(0.3);
    const double s = std::sin(0.3);
    const struct {
        const char* name;
        TransformationMatrix matrix;
        RangeInt rangeX;
        RangeInt rangeY;
        std::uint16_t offsetX;
        std::uint16_t offsetY;
    } mappings[] = {
        {"identity", {}, {0, 65536}, {0, 65536}, 0, 0},
        {"scaled and shifted", {.m0 = 1.5, .m2 = -0.2, .m4 = 0.75, .m5 = 0.1}, {0, 65535}, {0, 65535}, 0, 0},
        {"mirrored", {.m0 = -1.0, .m2 = 1.0, .m4 = -1.3, .m5 = 1.1}, {0, 65535}, {0, 65535}, 0, 0},
        {"reversed ranges with offsets", {}, {70000, -5000}, {-100, 40000}, 1000, 300},
        {"turned",
         {.m0 = c, .m1 = -s, .m2 = 0.2, .m3 = s, .m4 = c, .m5 = -0.1},
         {0, 65535},
         {0, 65535},
         0,
         0},
        {"one-value range", {}, {5, 5}, {0, 65535}, 0, 0},
    };
    const struct {
        const char* name;
        ShapeGeometry geometry;
        RectangleFloat bounds;
    } shapes[] = {
        {"annulus", CircleShapeGeometry{{0.45, 0.55}, 0.1, 0.3}, {0.15, 0.25, 0.75, 0.85}},
        {"disc", CircleShapeGeometry{{0.5, 0.5}, 0.0, 0.25}, {0.25, 0.25, 0.75, 0.75}},
        {"point", CircleShapeGeometry{{0.5, 0.5}, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}},
        {"empty annulus", CircleShapeGeometry{{0.5, 0.5}, 0.4, 0.2}, {0.3, 0.3, 0.7, 0.7}},
        {"rectangle", RectangleFloat{0.2, 0.25, 0.7, 0.8}, {0.2, 0.25, 0.7, 0.8}},
        {"line", RectangleFloat{0.3, 0.0, 0.3, 1.0}, {0.3, 0.0, 0.3, 1.0}},
        {"polygon", PolygonOutline{{{0.1, 0.1}, {0.7, 0.2}, {0.4, 0.8}, {0.35, 0.3}}}, {0.1, 0.1, 0.7, 0.8}},
    };
    std::mt19937 random(71);
    for (const std::uint32_t step : {1u, 3u}) {
        const Points points = RowsThroughTheField(step, random);
        for (const auto& m : mappings) {
            for (const auto& shape : shapes) {
                SCOPED_TRACE(std::string(m.name) + ", " + shape.name + ", step " + std::to_string(step));
                const ContainsFunction alone = [&](coordinate<double> p) {
                    return ShapeContains(shape.geometry, p);
                };
                const ShapeView byFunction{
                    .matrix = m.matrix, .rangeX = m.rangeX, .rangeY = m.rangeY, .contains = &alone};
                const ShapeView byGeometry{.matrix = m.matrix,
                                           .rangeX = m.rangeX,
                                           .rangeY = m.rangeY,
                                           .bounds = shape.bounds,
                                           .geometry = &shape.geometry};
                ASSERT_EQ(FilterThrough(points, byGeometry, m.offsetX, m.offsetY),
                          FilterThrough(points, byFunction, m.offsetX, m.offsetY));
            }
        }
    }
}

} // namespace
