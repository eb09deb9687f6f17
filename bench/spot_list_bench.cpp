// Rendering spot lists of a million positions through the public interface: a list stores one template
// per distinct dwell and one sub pattern per position, never positions x samples points. Each run reports
// the render time, the stored point records and sub patterns with their bytes, and the points the scan
// device plays (items/s), cold and steady.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "module/class_table.h"
#include "render_form.h"
#include "stored_rendering.h"

#include <beamweaver/spot.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

constexpr std::int32_t kSide = 1000;
constexpr std::int32_t kSamples = 16;

// Position i of a kSide x kSide grid spread over the field.
coordinate<double> GridPosition(std::int32_t i) {
    return {static_cast<double>(i % kSide) / kSide, static_cast<double>(i / kSide) / kSide};
}

template <class List> void RenderSpotList(benchmark::State& state, List* list, RenderForm form) {
    for (auto _ : state) {
        PrepareRendering(state, form);
        CComPtr<IScanDefinition> definition;
        if (list->Render(&definition) != S_OK) {
            state.SkipWithError("render failed");
            return;
        }
        benchmark::DoNotOptimize(definition.Get());
    }
    CComPtr<IScanDefinition> definition;
    Norvane::CheckResult(list->Render(&definition));
    ReportStoredAndPlayed(state, Measure(definition));
}

// Every position dwells 16 us: 16 samples of 1 us.
void BM_SpotList(benchmark::State& state, RenderForm form) {
    RegisterComponents();
    auto list = Norvane::CreateInstance<IPatternSpotList>(CLSID_PatternSpotList);
    Norvane::CheckResult(list->put_DwellTime(16e-6));
    Norvane::CheckResult(list->put_SamplesPerPosition(kSamples));
    CComPtr<ICoordinateFloat> carrier = CreateCoordinate({});
    for (std::int32_t i = 0; i < kSide * kSide; ++i) {
        const coordinate<double> position = GridPosition(i);
        Norvane::CheckResult(carrier->put_X(position.x));
        Norvane::CheckResult(carrier->put_Y(position.y));
        Norvane::CheckResult(list->Add(carrier));
    }
    RenderSpotList(state, list.Get(), form);
}

// Items cycle through four dwells, 16, 32, 48 and 80 us: four templates of 1, 2, 3 and 5 ticks per sample.
void BM_SpotList2(benchmark::State& state, RenderForm form) {
    RegisterComponents();
    constexpr std::array<double, 4> kDwells = {16e-6, 32e-6, 48e-6, 80e-6};
    auto list = Norvane::CreateInstance<IPatternSpotList2>(CLSID_PatternSpotList2);
    Norvane::CheckResult(list->put_SamplesPerPosition(kSamples));
    CComPtr<ICoordinateFloat> carrier = CreateCoordinate({});
    for (std::int32_t i = 0; i < kSide * kSide; ++i) {
        const coordinate<double> position = GridPosition(i);
        Norvane::CheckResult(carrier->put_X(position.x));
        Norvane::CheckResult(carrier->put_Y(position.y));
        Norvane::CheckResult(list->AddItem(carrier, kDwells[static_cast<std::size_t>(i) % kDwells.size()]));
    }
    RenderSpotList(state, list.Get(), form);
}

} // namespace

// Wall-clock time: freeing the previous rendering's million entries is part of the cost.
BENCHMARK_CAPTURE(BM_SpotList, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SpotList, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SpotList2, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SpotList2, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond)->UseRealTime();
