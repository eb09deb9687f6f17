// The creatable classes of the two cross sections, as entries of the library's class table.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

// Both free-threaded, created by class identifier or ProgID ("Beamweaver.PatternRegularCrossSection",
// "Beamweaver.PatternMultiPassCrossSection").
std::vector<ClassEntry> CrossSectionClassEntries();

} // namespace Norvane::Lumis::Scanning
