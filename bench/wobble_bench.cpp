// Rendering wobble patterns through the public interface: one sine per axis evaluated for every sample,
// written into one point list. Reports samples rendered per second, list allocation included, against the
// floor of the same work for ten million samples: writing as many 8-byte records, composed whole, into a
// fresh calloc'd block.
#include "module/class_table.h"
#include "module/create_instance.h"
#include "module/error_reporting.h"

#include <beamweaver/step_wobble.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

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

void BM_Wobble(benchmark::State& state) {
    RegisterComponents();
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto wobble = Norvane::CreateInstance<IPatternWobble>(CLSID_PatternWobble);
    SetFigure(wobble);
    Norvane::CheckResult(wobble->put_Count(count));
    for (auto _ : state) {
        CComPtr<IScanDefinition> definition;
        if (wobble->Render(&definition) != S_OK) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(definition.Get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

constexpr std::uint32_t kBlockPoints = 10'000'000;

void BM_CallocBlockWritten(benchmark::State& state) {
    for (auto _ : state) {
        auto* points = static_cast<PatternPoint*>(std::calloc(kBlockPoints, sizeof(PatternPoint)));
        if (points == nullptr) {
            state.SkipWithError("calloc failed");
            break;
        }
        for (std::uint32_t i = 0; i < kBlockPoints; ++i)
            StorePoint(points + i, MakePoint(static_cast<std::uint16_t>(i),
                                             static_cast<std::uint16_t>(i >> 16), 1, PointFlag_Acquire));
        benchmark::DoNotOptimize(points);
        benchmark::ClobberMemory();
        std::free(points);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBlockPoints);
}

} // namespace

// The default 8000 samples, and a million.
BENCHMARK(BM_Wobble)->Arg(8000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
// Ten million samples against the floor, in wall-clock time: a good part of either cost is the system
// handing out and zeroing fresh pages.
BENCHMARK(BM_Wobble)->Arg(kBlockPoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CallocBlockWritten)->Unit(benchmark::kMillisecond)->UseRealTime();
