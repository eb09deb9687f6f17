// Rendering square raster scans through the public interface: a raster stores one line template and one
// sub pattern per image line, never a point per pixel. Each run reports the render time, the stored
// point records and sub patterns with their bytes, and the points the scan device plays (items/s), cold
// and steady.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "module/class_table.h"
#include "render_form.h"
#include "stored_rendering.h"

#include <beamweaver/raster_scan.h>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

void BM_RasterScan(benchmark::State& state, RenderForm form) {
    RegisterComponents();
    const auto side = static_cast<std::int32_t>(state.range(0));
    auto raster = Norvane::CreateInstance<IRasterScan>(CLSID_RasterScan);
    Norvane::CheckResult(raster->put_ImageSize(CreateSize({side, side})));
    StoredAndPlayed measured;
    for (auto _ : state) {
        PrepareRendering(state, form);
        CComPtr<IScanDefinition> definition;
        if (raster->Render(&definition) != S_OK) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(definition.Get());
        state.PauseTiming();
        measured = Measure(definition);
        state.ResumeTiming();
    }
    ReportStoredAndPlayed(state, measured);
}

} // namespace

BENCHMARK_CAPTURE(BM_RasterScan, cold, RenderForm::Cold)
    ->Arg(512)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RasterScan, steady, RenderForm::Steady)
    ->Arg(512)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMicrosecond);
