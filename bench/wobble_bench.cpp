// Rendering wobble patterns through the public interface: one sine per axis evaluated for every sample,
// written into one point list, cold and steady. Reports samples rendered per second, list allocation
// included, against the limits of the same work for ten million samples: writing as many 8-byte records,
// composed whole, into fresh and into mapped memory.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "module/class_table.h"
#include "render_form.h"

#include <beamweaver/step_wobble.h>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace Norvane::Lumis::Scanning;

// The figure of the example job: 0.1 of the field at 3 Hz across, 2 Hz down, half a radian apart.
void SetFigure(IPatternWobble* wobble) {
    CComPtr<IWobbleAxis> x;
    CComPtr<IWobbleAxis> y;
    Norvane::CheckResult(wobble->get_X(&x));
    Norvane::CheckResult(wobble->get_Y(&y));
    Norvane::CheckResult(x->put_Amplitude(0.1));
    Norvane::CheckResult(x->put_Frequency(3.0));
    Norvane::CheckResult(y->put_Amplitude(0.1));
    Norvane::CheckResult(y->put_Frequency(2.0));
    Norvane::CheckResult(y->put_Phase(0.5));
}

void BM_Wobble(benchmark::State& state, RenderForm form) {
    RegisterComponents();
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto wobble = Norvane::CreateInstance<IPatternWobble>(CLSID_PatternWobble);
    SetFigure(wobble);
    Norvane::CheckResult(wobble->put_Count(count));
    for (auto _ : state) {
        PrepareRendering(state, form);
        CComPtr<IScanDefinition> definition;
        if (wobble->Render(&definition) != S_OK) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(definition.Get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

constexpr std::int32_t kLimitSamples = 10'000'000;

} // namespace

// The default 8000 samples, and a million.
BENCHMARK_CAPTURE(BM_Wobble, cold, RenderForm::Cold)
    ->Arg(8000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Wobble, steady, RenderForm::Steady)
    ->Arg(8000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);
// Ten million samples against the limits, in wall-clock time: in the cold form a good part of the cost is
// the system handing out and zeroing fresh pages.
BENCHMARK_CAPTURE(BM_Wobble, cold, RenderForm::Cold)
    ->Arg(kLimitSamples)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Wobble, steady, RenderForm::Steady)
    ->Arg(kLimitSamples)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
