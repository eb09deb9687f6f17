// Registration entry of the pattern factory.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

// PatternFactory, free-threaded under its class identifier and the ProgID "Beamweaver.PatternFactory".
std::vector<ClassEntry> FactoryClassEntries();

} // namespace Norvane::Lumis::Scanning
