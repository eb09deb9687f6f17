// Rendering square raster scans through the public interface: a raster stores one line template and one
// sub pattern per image line, never a point per pixel. Each run reports the render time, the stored
// point records and sub patterns with their bytes, and the points the scan device plays (items/s).
#include "dwellmap/sub_pattern_entry.h"
#include "module/class_table.h"
#include "module/create_instance.h"
#include "module/error_reporting.h"
#include "module/geometry_io.h"

#include <beamweaver/raster_scan.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

struct StoredAndPlayed {
    std::int64_t storedPoints = 0;
    std::int64_t subPatterns = 0;
    std::int64_t playedPoints = 0;
};

// Distinct lists count once towards what is stored; every placement counts its repeats towards what
// is played.
StoredAndPlayed Measure(IScanDefinition* definition) {
    CComPtr<ISubPatternCollection> collection;
    Norvane::CheckResult(definition->get_SubPatternCollection(&collection));
    std::int32_t count = 0;
    Norvane::CheckResult(collection->get_Count(&count));
    StoredAndPlayed result;
    result.subPatterns = count;
    std::set<IPatternPointList*> seen;
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> entry;
        Norvane::CheckResult(collection->Item(i, &entry));
        CComPtr<IPatternPointList> list;
        Norvane::CheckResult(entry->get_PointList(&list));
        std::int32_t points = 0;
        std::uint32_t repeat = 0;
        Norvane::CheckResult(list->GetCount(&points));
        Norvane::CheckResult(entry->get_RepeatCount(&repeat));
        if (seen.insert(list.Get()).second)
            result.storedPoints += points;
        result.playedPoints += std::int64_t{points} * repeat;
    }
    return result;
}

void BM_RasterScan(benchmark::State& state) {
    RegisterComponents();
    const auto side = static_cast<std::int32_t>(state.range(0));
    auto raster = Norvane::CreateInstance<IRasterScan>(CLSID_RasterScan);
    Norvane::CheckResult(raster->put_ImageSize(CreateSize({side, side})));
    StoredAndPlayed measured;
    for (auto _ : state) {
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
    const auto bytes =
        measured.storedPoints * static_cast<std::int64_t>(sizeof(PatternPoint)) +
        measured.subPatterns * static_cast<std::int64_t>(sizeof(Norvane::Dwellmap::SubPatternEntry));
    state.counters["stored_points"] = static_cast<double>(measured.storedPoints);
    state.counters["sub_patterns"] = static_cast<double>(measured.subPatterns);
    state.counters["stored_bytes"] = static_cast<double>(bytes);
    state.counters["played_points"] = static_cast<double>(measured.playedPoints);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * measured.playedPoints);
}

} // namespace

BENCHMARK(BM_RasterScan)->Arg(512)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
