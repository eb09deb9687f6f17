// Reading a stream file from disk: the file is mapped into memory and parsed in place, and the pages
// already parsed are handed back as the parse moves on, so a load holds little more than its points.
#pragma once

#include "sources/stream_file_format.h"

#include <string>

namespace Norvane::Lumis::Scanning {

// A path that cannot be opened, or that is not a regular file (a directory, a fifo, a device), reads as
// an empty file and is refused with "Invalid stream file"; otherwise as ParseStreamFile.
StreamFileContents ReadStreamFile(const std::string& path, std::uint64_t maxPoints);

} // namespace Norvane::Lumis::Scanning
