// The creatable classes of the renderer element and collection, as entries of the library's class table.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

// Element and collection, free-threaded, created by class identifier or ProgID
// ("Beamweaver.BeamweaverElement", "Beamweaver.BeamweaverCollection").
std::vector<ClassEntry> RendererClassEntries();

} // namespace Norvane::Lumis::Scanning
