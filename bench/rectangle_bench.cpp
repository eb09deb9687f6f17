// Rendering a solid rectangle of about ten million points through the pattern's public interface (list
// allocation, generation, transformation and packaging included), cold and steady, against the limits
// of the same work: writing as many 8-byte records, composed whole, into fresh and into mapped memory.
// All report points per second.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "core/scan_strategy_conversions.h"
#include "core/scan_strategy_values.h"
#include "module/class_table.h"
#include "render_form.h"

#include <beamweaver/shapes.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

// Field 0..65535 on both axes and pitch 21.5 / 65535: sx = sy = trunc(21.5) = 21, kx = ky =
// trunc(65535 / 21) = 3120, so 3121 x 3121 = 9740641 pattern points, plus 3 blanking points.
constexpr double kPitch = 21.5 / 65535.0;
constexpr std::uint32_t kListPoints = 3121u * 3121u + 3u;
// Pitch 182.5 / 65535: sx = sy = 182, kx = ky = trunc(65535 / 182) = 360, so 361 x 361 = 130321 points,
// plus 3: about 1 MiB of records, which a steady rendering keeps in the second-level cache, so it shows
// what the generator itself costs rather than what the memory takes.
constexpr double kCachedPitch = 182.5 / 65535.0;
constexpr std::uint32_t kCachedListPoints = 361u * 361u + 3u;

struct RectangleSize {
    double pitch;
    std::uint32_t listPoints;
};
constexpr RectangleSize kFull{kPitch, kListPoints};
constexpr RectangleSize kCached{kCachedPitch, kCachedListPoints};

void UseFullDacField(IPatternRectangle* rectangle) {
    CComPtr<IPatternRenderingProperties> properties;
    Norvane::CheckResult(rectangle->get_RenderingProperties(&properties));
    for (bool xAxis : {true, false}) {
        CComPtr<IPatternAlignments> alignments;
        Norvane::CheckResult(xAxis ? properties->get_PatternAlignmentsX(&alignments)
                                   : properties->get_PatternAlignmentsY(&alignments));
        Norvane::CheckResult(alignments->put_Range(CreateRange({0, 65535})));
        Norvane::CheckResult(xAxis ? properties->put_PatternAlignmentsX(alignments)
                                   : properties->put_PatternAlignmentsY(alignments));
    }
    Norvane::CheckResult(rectangle->put_RenderingProperties(properties));
}

CComPtr<IPatternRectangle> MakeRectangle(ScanType scanType, const TransformationMatrix& matrix,
                                         double pitch) {
    RegisterComponents();
    auto rectangle = Norvane::CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    UseFullDacField(rectangle);
    RectangularStrategy strategy;
    strategy.pitchX = pitch;
    strategy.pitchY = pitch;
    strategy.scanType = scanType;
    Norvane::CheckResult(rectangle->put_ScanStrategy(MakeScanStrategyRectangular(strategy)));
    Norvane::CheckResult(rectangle->put_TransformationMatrix(CreateMatrix(matrix)));
    return rectangle;
}

void RenderRectangle(benchmark::State& state, ScanType scanType, const TransformationMatrix& matrix,
                     RenderForm form, RectangleSize size = kFull) {
    const CComPtr<IPatternRectangle> rectangle = MakeRectangle(scanType, matrix, size.pitch);
    for (auto _ : state) {
        PrepareRendering(state, form);
        CComPtr<IScanDefinition> definition;
        if (rectangle->Render(&definition) != S_OK) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(definition.Get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * size.listPoints);
}

void BM_RectangleSolid(benchmark::State& state, RenderForm form) {
    RenderRectangle(state, ScanType_Raster, {}, form);
}

void BM_RectangleSerpentine(benchmark::State& state, RenderForm form) {
    RenderRectangle(state, ScanType_Serpentine, {}, form);
}

// Ten degrees about the origin: every point is converted, mapped and converted back.
TransformationMatrix TenDegrees() {
    const double angle = 10.0 * std::acos(-1.0) / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c, -s, 0.0, s, c, 0.0};
}

void BM_RectangleRotated(benchmark::State& state, RenderForm form) {
    RenderRectangle(state, ScanType_Raster, TenDegrees(), form);
}

void BM_RectangleSolidCached(benchmark::State& state) {
    RenderRectangle(state, ScanType_Raster, {}, RenderForm::Steady, kCached);
}

void BM_RectangleRotatedCached(benchmark::State& state) {
    RenderRectangle(state, ScanType_Raster, TenDegrees(), RenderForm::Steady, kCached);
}

// Wall-clock time: in the cold form a good part of the cost is the system handing out and zeroing fresh
// pages.
BENCHMARK_CAPTURE(BM_RectangleSolid, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RectangleSolid, steady, RenderForm::Steady)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RectangleSerpentine, cold, RenderForm::Cold)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RectangleSerpentine, steady, RenderForm::Steady)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RectangleRotated, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RectangleRotated, steady, RenderForm::Steady)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RectangleSolidCached)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RectangleRotatedCached)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
