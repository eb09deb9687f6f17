// The creatable classes of the imported point sources, as entries of the library's class table.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

// The stream file and raw mill points patterns, both free-threaded.
std::vector<ClassEntry> SourceClassEntries();

} // namespace Norvane::Lumis::Scanning
