/*
 * Registers the polygon pattern as a single class entry: its class ID, its two names, the free
 * threading model and a factory that creates a CPatternPolygon.
 */
#include "shapes/polygon_classes.h"

#include "base/class_creator.h"
#include "shapes/pattern_polygon.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> PolygonClassEntries() {
    return {
        {CLSID_PatternPolygon, "PatternPolygon", "Beamweaver.PatternPolygon", ThreadingModel::Free,
         &CreateComObject<CPatternPolygon>},
    };
}

} // namespace Norvane::Lumis::Scanning
