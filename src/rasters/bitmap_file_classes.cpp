/*
 * Gives the class table its single entry for the bitmap file pattern, with identifier, name,
 * ProgID, free threading and creator.
 */
#include "rasters/bitmap_file_classes.h"

#include "base/class_creator.h"
#include "rasters/bitmap_file_pattern.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> BitmapClassEntries() {
    return {
        {CLSID_PatternBitmapFile, "PatternBitmapFile", "Beamweaver.PatternBitmapFile", ThreadingModel::Free,
         &CreateComObject<CPatternBitmapFile>},
    };
}

} // namespace Norvane::Lumis::Scanning
