// The creatable classes of the sampled patterns, as entries of the library's class table.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

// The spot, the step and the wobble (free-threaded) and the two spot lists with their item, which are
// registered for both apartment kinds ("Beamweaver.PatternSpotList").
std::vector<ClassEntry> SampledClassEntries();

} // namespace Norvane::Lumis::Scanning
