// Class-table entries of the bitmap file pattern.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> BitmapClassEntries();

} // namespace Norvane::Lumis::Scanning
