// The creatable classes of the acquisition rasters, as entries of the library's class table.
#pragma once

#include "platform/class_factory.h"

#include <vector>

namespace Norvane::Lumis::Scanning {

// RasterScan, EelsRaster and SqtRaster, free-threaded, created by class identifier or ProgID
// ("Beamweaver.RasterScan").
std::vector<ClassEntry> AcquisitionRasterClassEntries();

} // namespace Norvane::Lumis::Scanning
