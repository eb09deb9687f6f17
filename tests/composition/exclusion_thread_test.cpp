#include "composition/exclusion_zone_classes.h"
#include "composition/shape_test_support.h"

#include "core/pattern_base.h"

#include <beamweaver/exclusion.h>

#include <thread>
#include <vector>

namespace Norvane::Lumis::Scanning {
namespace {

using namespace shape_testing;

// Exposing points across row 32768, every 4000 DAC units.
CComPtr<IPatternPointList> RowOf16() {
    CComPtr<IPatternPointList> list = CreatePointList(16);
    PointBufferView view(list);
    for (std::uint16_t k = 0; k < 16; ++k)
        view.Points()[k] = MakePoint(static_cast<std::uint16_t>(k * 4000), 32768, 5, PointFlag_Acquire);
    return list;
}

// Two shapes copied into each other on two threads at once: neither copy may wait for the other.
TEST_F(ShapesTest, CrossedCopiesBetweenTwoShapesFinish) {
    auto first = QueryAs<IShape>(NewRectangle({0.1, 0.1, 0.2, 0.2}).Get());
    auto second = QueryAs<IShape>(NewRectangle({0.3, 0.3, 0.4, 0.4}).Get());
    auto copyMany = [](IShape* from, IShape* to) {
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(from->CopyTo(to), S_OK);
    };
    std::thread one(copyMany, first.Get(), second.Get());
    std::thread two(copyMany, second.Get(), first.Get());
    one.join();
    two.join();
}

// Filtering on one thread while another changes the circle's radii and range: each containment test
// reads a consistent set of fields.
TEST_F(ShapesTest, FilteringWhilePropertiesChangeIsSafe) {
    auto circle = NewCircle({0.5, 0.5}, 0.0, 0.25);
    auto filter = QueryAs<IPatternPointFilter>(circle.Get());
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(circle->put_OuterRadius((i % 10) / 10.0), S_OK);
            EXPECT_EQ(circle->put_InnerRadius((i % 3) / 10.0), S_OK);
            EXPECT_EQ(QueryAs<IShape>(circle.Get())->put_DACRangeX(CreateRange({0, 1000 + i})), S_OK);
        }
    });
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(filter->FilterList(RowOf16()), S_OK);
    writer.join();
}

// Two threads filter through one zone while two others add and remove shapes of their own: every pass
// sees a consistent array. The zone always holds one right-half rectangle, so every filtered row keeps
// exactly its left half: x 0 to 32000, 9 points (32000 / 65535 < 0.5 < 36000 / 65535).
TEST_F(ShapesTest, ZoneFiltersWhileShapesComeAndGo) {
    const auto zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    ASSERT_EQ(zone->AddShape(QueryAs<IShape>(NewRectangle({0.5, 0.0, 1.0, 1.0}).Get())), S_OK);
    const auto filter = QueryAs<IPatternPointFilter>(zone.Get());
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const auto list = RowOf16();
                EXPECT_EQ(filter->FilterListWithOffset(list, 0, 0), S_OK);
                EXPECT_EQ(PointCount(list), 9u);
            }
        });
        threads.emplace_back([&] {
            const auto shape = QueryAs<IShape>(NewRectangle({0.5, 0.0, 1.0, 1.0}).Get());
            for (int i = 0; i < 200; ++i) {
                EXPECT_EQ(zone->AddShape(shape), S_OK);
                EXPECT_EQ(zone->RemoveShape(shape), S_OK);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace
} // namespace Norvane::Lumis::Scanning
