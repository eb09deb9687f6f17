// What a rendering stores and what the scan device plays from it, for the benchmarks of patterns that
// place shared point lists: distinct lists count once towards what is stored, every placement counts its
// repeats towards what is played.
#pragma once

#include "base/error_reporting.h"
#include "dwellmap/sub_pattern_entry.h"

#include <beamweaver/scan_definition.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>

namespace Norvane::Lumis::Scanning {

struct StoredAndPlayed {
    std::int64_t storedPoints = 0;
    std::int64_t subPatterns = 0;
    std::int64_t playedPoints = 0;
};

inline StoredAndPlayed Measure(IScanDefinition* definition) {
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

// Stored bytes are 8 per stored point record plus one collection entry per sub pattern.
inline void ReportStoredAndPlayed(benchmark::State& state, const StoredAndPlayed& measured) {
    const auto bytes =
        measured.storedPoints * static_cast<std::int64_t>(sizeof(PatternPoint)) +
        measured.subPatterns * static_cast<std::int64_t>(sizeof(Norvane::Dwellmap::SubPatternEntry));
    state.counters["stored_points"] = static_cast<double>(measured.storedPoints);
    state.counters["sub_patterns"] = static_cast<double>(measured.subPatterns);
    state.counters["stored_bytes"] = static_cast<double>(bytes);
    state.counters["played_points"] = static_cast<double>(measured.playedPoints);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * measured.playedPoints);
}

} // namespace Norvane::Lumis::Scanning
