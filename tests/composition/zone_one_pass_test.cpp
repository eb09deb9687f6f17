// Filtering by all of a zone's shapes in one pass against one filter pass per shape in zone order, on
// seeded random zones and point lists. Where the one pass takes a list it must leave exactly what the
// passes one after the other leave; where it declines, the list must be untouched.
#include "composition/shape_index.h"
#include "core/point_buffer_view.h"

#include "shape_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Norvane::Lumis::Scanning::shape_testing {
namespace {

using Points = std::vector<PatternPoint>;
using Random = std::mt19937;

double Uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}
int Integer(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}
std::uint16_t Position(Random& random) {
    return static_cast<std::uint16_t>(Integer(random, 0, 65535));
}

class ZoneOnePassTest : public ShapesTest {
  protected:
    // A circle, rectangle or polygon (some containing nothing), often rotated, scaled and moved, sometimes
    // with a singular matrix, on the default DAC ranges or on random, reversed or one-value ones.
    static CComPtr<IShape> RandomShape(Random& random) {
        CComPtr<IShape> shape;
        const double x = Uniform(random, 0, 1), y = Uniform(random, 0, 1), size = Uniform(random, 0, 0.3);
        switch (Integer(random, 0, 2)) {
        case 0:
            shape = NewCircle({x, y}, Integer(random, 0, 4) == 0 ? 1.0 : Uniform(random, 0, size), size);
            break;
        case 1:
            shape =
                NewRectangle({x, y, std::min(x + size, 1.0), std::min(y + Uniform(random, 0, size), 1.0)});
            break;
        default:
            std::vector<coordinate<double>> vertices(static_cast<std::size_t>(Integer(random, 0, 8)));
            for (auto& v : vertices)
                v = {std::clamp(x + Uniform(random, -size, size), 0.0, 1.0),
                     std::clamp(y + Uniform(random, -size, size), 0.0, 1.0)};
            shape = NewPolygon(vertices);
        }
        const double angle = Uniform(random, 0, 6.3), scale = Uniform(random, 0.5, 2.0);
        const int matrixKind = Integer(random, 0, 19);
        const TransformationMatrix singular{1, 2, 0, 2, 4, 0};
        const TransformationMatrix turned{scale * std::cos(angle),    -scale * std::sin(angle),
                                          Uniform(random, -0.2, 0.2), scale * std::sin(angle),
                                          scale * std::cos(angle),    Uniform(random, -0.2, 0.2)};
        if (matrixKind < 10) {
            EXPECT_EQ(shape->put_TransformationMatrix(CreateMatrix(matrixKind == 0 ? singular : turned)),
                      S_OK);
        }
        if (Integer(random, 0, 1) == 0) {
            const int low = Integer(random, -1000, 20000);
            const int high = Integer(random, 0, 19) == 0 ? low : low + Integer(random, -40000, 70000);
            EXPECT_EQ(shape->put_DACRangeX(CreateRange({low, high})), S_OK);
            EXPECT_EQ(shape->put_DACRangeY(CreateRange({high, low})), S_OK);
        }
        return shape;
    }

    // 0: a rendering (lead-in, exposing points among a few other points, post-blanking); 1: two
    // renderings one after the other; 2: points of any class in any order.
    static Points RandomList(Random& random, int kind) {
        Points points;
        const auto rendering = [&] {
            const std::uint16_t x = Position(random), y = Position(random);
            points.push_back(MakePoint(x, y, 40, PointFlag_Blank));
            points.push_back(MakePoint(x, y, 2, 0));
            for (int n = Integer(random, 0, 300); n > 0; --n)
                points.push_back(Integer(random, 0, 29) == 0
                                     ? MakePoint(Position(random), Position(random), 80, PointFlag_Blank)
                                     : MakePoint(Position(random), Position(random), 7, PointFlag_Acquire));
            points.push_back(MakePoint(points.back().x, points.back().y, 40, PointFlag_Blank));
        };
        if (kind == 2) {
            const PatternPoint kinds[] = {MakePoint(0, 0, 40, PointFlag_Blank), MakePoint(0, 0, 2, 0),
                                          MakePoint(0, 0, 7, PointFlag_Acquire), MakePoint(0, 0, 9, 3)};
            for (int n = Integer(random, 0, 60); n > 0; --n) {
                PatternPoint p = kinds[Integer(random, 0, 3)];
                p.x = Position(random);
                p.y = Position(random);
                points.push_back(p);
            }
            return points;
        }
        for (int groups = kind + 1; groups > 0; --groups)
            rendering();
        return points;
    }

    static CComPtr<IPatternPointList> ListOf(const Points& points) {
        auto list = CreateInstance<IPatternPointList>(CLSID_PatternPointList);
        EXPECT_EQ(list->SetCount(static_cast<std::uint32_t>(points.size())), S_OK);
        const PointBufferView view(list);
        std::copy(points.begin(), points.end(), view.Points().begin());
        return list;
    }
    static Points Read(IPatternPointList* list) {
        const PointBufferView view(list);
        return {view.Points().begin(), view.Points().end()};
    }
};

TEST_F(ZoneOnePassTest, OnePassLeavesWhatOnePassPerShapeLeaves) {
    Random random(20261208);
    int onePass = 0;
    constexpr int kRounds = 600;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<CComPtr<IShape>> shapes;
        for (int n = Integer(random, 1, 12); n > 0; --n) {
            shapes.push_back(RandomShape(random));
            if (Integer(random, 0, 9) == 0)
                shapes.push_back(shapes.back()); // a zone may hold a shape twice
        }
        const Points input = RandomList(random, round % 3);
        const bool offset = Integer(random, 0, 3) == 0;
        const auto offsetX = static_cast<std::uint16_t>(offset ? Position(random) : 0);
        const auto offsetY = static_cast<std::uint16_t>(offset ? Position(random) : 0);

        const auto shapeByShape = ListOf(input);
        HRESULT plain = S_OK;
        for (const CComPtr<IShape>& shape : shapes)
            if (SUCCEEDED(plain))
                plain = QueryAs<IPatternPointFilter>(shape.Get())
                            ->FilterListWithOffset(shapeByShape, offsetX, offsetY);
        const auto once = ListOf(input);
        SCOPED_TRACE("round " + std::to_string(round));
        if (FilterByAllShapesAtOnce(shapes, once, offsetX, offsetY)) {
            ++onePass;
            EXPECT_EQ(plain, S_OK);
            ASSERT_EQ(Norvane::testing::ToString(Read(once)), Norvane::testing::ToString(Read(shapeByShape)));
        } else {
            ASSERT_EQ(Norvane::testing::ToString(Read(once)), Norvane::testing::ToString(input));
        }
    }
    // Renderings with two or more shapes of good matrices and ranges take the one pass.
    EXPECT_GT(onePass, kRounds / 6);
}

} // namespace
} // namespace Norvane::Lumis::Scanning::shape_testing
