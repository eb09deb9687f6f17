/*
 * Builds the class table entries for the stream file and raw mill points patterns, each pairing a
 * class id and two names with free threading and a function that creates the object.
 */
#include "sources/source_classes.h"

#include "base/class_creator.h"
#include "sources/raw_mill_points.h"
#include "sources/stream_file_pattern.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> SourceClassEntries() {
    return {
        {CLSID_PatternStreamFile, "PatternStreamFile", "Beamweaver.PatternStreamFile", ThreadingModel::Free,
         &CreateComObject<CPatternStreamFile>},
        {CLSID_PatternRawMillPoints, "PatternRawMillPoints", "Beamweaver.PatternRawMillPoints",
         ThreadingModel::Free, &CreateComObject<CPatternRawMillPoints>},
    };
}

} // namespace Norvane::Lumis::Scanning
