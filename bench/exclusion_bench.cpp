// Filtering a rendering of a million exposing points (a 1000 x 1000 grid over the whole field, framed by
// the usual lead-in and post-blanking points) through an exclusion zone of 1,000 circles of radius 0.01
// on a 40 x 25 grid, which cover 1000 pi 0.01^2 = 0.31 of the field and remove about 314,000 points. Two runs
// report points per second: the zone, which filters by all its shapes in one pass, and the same circles
// applied one after the other as separate filters, each walking the whole list.
#include "filter_loop.h"

#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "core/point_buffer_view.h"
#include "module/class_table.h"

#include <beamweaver/exclusion.h>
#include <beamweaver/pattern.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

namespace {

constexpr std::uint32_t kSide = 1000;
constexpr int kCirclesAcross = 40;
constexpr int kCirclesDown = 25;

std::uint16_t GridPosition(std::uint32_t index) {
    return static_cast<std::uint16_t>(std::uint64_t{index} * 65535 / (kSide - 1));
}

const std::vector<PatternPoint>& Rendering() {
    static const std::vector<PatternPoint> points = [] {
        std::vector<PatternPoint> rendering;
        rendering.push_back(MakePoint(0, 0, 40, PointFlag_Blank));
        rendering.push_back(MakePoint(0, 0, 2, 0));
        for (std::uint32_t row = 0; row < kSide; ++row)
            for (std::uint32_t column = 0; column < kSide; ++column)
                rendering.push_back(MakePoint(GridPosition(column), GridPosition(row), 7, PointFlag_Acquire));
        rendering.push_back(MakePoint(65535, 65535, 40, PointFlag_Blank));
        return rendering;
    }();
    return points;
}

std::vector<CComPtr<IShape>> Circles() {
    RegisterComponents();
    std::vector<CComPtr<IShape>> circles;
    for (int row = 0; row < kCirclesDown; ++row) {
        for (int column = 0; column < kCirclesAcross; ++column) {
            const auto circle = Norvane::CreateInstance<IShapeCircle>(CLSID_ShapeCircle);
            const coordinate<double> center{(column + 0.5) / kCirclesAcross, (row + 0.5) / kCirclesDown};
            if (circle->put_Center(CreateCoordinate(center)) != S_OK || circle->put_OuterRadius(0.01) != S_OK)
                return {};
            circles.push_back(QueryAs<IShape>(circle.Get()));
        }
    }
    return circles;
}

void BM_ZoneOfThousandCircles(benchmark::State& state) {
    const std::vector<CComPtr<IShape>> circles = Circles();
    const auto zone = Norvane::CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    for (const CComPtr<IShape>& circle : circles)
        zone->AddShape(circle);
    const auto filter = QueryAs<IPatternPointFilter>(zone.Get());
    RunFilter(state, Rendering(), [&](IPatternPointList* list) { return filter->FilterList(list) == S_OK; });
}

void BM_ThousandCirclesOneAfterTheOther(benchmark::State& state) {
    const std::vector<CComPtr<IShape>> circles = Circles();
    RunFilter(state, Rendering(), [&](IPatternPointList* list) {
        return std::all_of(circles.begin(), circles.end(), [&](const CComPtr<IShape>& circle) {
            return QueryAs<IPatternPointFilter>(circle.Get())->FilterList(list) == S_OK;
        });
    });
}

BENCHMARK(BM_ZoneOfThousandCircles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThousandCirclesOneAfterTheOther)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
