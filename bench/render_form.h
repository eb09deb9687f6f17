// The two forms of a rendering benchmark. Cold: every rendering maps fresh memory, as the first one of a
// process does (the point pool gives back what it keeps before each, untimed). Steady: the same pattern
// rendered over and over, each rendering released before the next, as an instrument's loop does, so
// every list reuses the block the previous one released.
#pragma once

#include "dwellmap/point_pool.h"

#include <benchmark/benchmark.h>

namespace Norvane::Lumis::Scanning {

enum class RenderForm { Cold, Steady };

// Call at the start of every timed iteration.
inline void PrepareRendering(benchmark::State& state, RenderForm form) {
    if (form != RenderForm::Cold)
        return;
    state.PauseTiming();
    Norvane::Dwellmap::ReleasePooledPoints();
    state.ResumeTiming();
}

} // namespace Norvane::Lumis::Scanning
