// The loop of the filtering benchmarks: the same rendering copied into a point list before each timed
// filter call, so every call sees the unfiltered points.
#pragma once

#include "base/create_instance.h"
#include "core/point_buffer_view.h"

#include <beamweaver/pattern.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Norvane::Lumis::Scanning {

// Times filter over fresh copies of the rendering: each copy is written untimed into one reused list.
template <class Filter>
void RunFilter(benchmark::State& state, const std::vector<PatternPoint>& rendering, Filter filter) {
    const auto list = Norvane::CreateInstance<IPatternPointList>(CLSID_PatternPointList);
    const auto count = static_cast<std::uint32_t>(rendering.size());
    for (auto _ : state) {
        state.PauseTiming();
        if (list->SetCount(count) != S_OK) {
            state.SkipWithError("point list refused the points");
            break;
        }
        {
            const PointBufferView view(list);
            std::copy(rendering.begin(), rendering.end(), view.Points().begin());
        }
        state.ResumeTiming();
        if (!filter(list.Get())) {
            state.SkipWithError("filtering failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["kept"] = PointCount(list);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

} // namespace Norvane::Lumis::Scanning
