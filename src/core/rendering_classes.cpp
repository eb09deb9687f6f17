/*
 * Lists the class entries for the four rendering value classes. Each is registered free-threaded
 * under a ProgID made from the prefix and its name, and created through CreateComObject of its
 * implementation type.
 */
#include "core/rendering_classes.h"

#include "base/class_creator.h"
#include "core/pattern_alignments.h"
#include "core/pattern_rendering_properties.h"
#include "core/raster_alignments.h"
#include "core/raster_rendering_properties.h"

#include <string>

namespace Norvane::Lumis::Scanning {

namespace {

// For name "RasterAlignments" the ProgID becomes "Beamweaver.RasterAlignments", while the plain
// name is kept as the entry's second field.
template <class T> ClassEntry EntryFor(REFCLSID clsid, const char* name) {
    return {clsid, name, std::string("Beamweaver.") + name, ThreadingModel::Free, &CreateComObject<T>};
}

} // namespace

std::vector<ClassEntry> RenderingClassEntries() {
    return {
        EntryFor<CCoPatternAlignments>(CLSID_PatternAlignments, "PatternAlignments"),
        EntryFor<CRasterAlignments>(CLSID_RasterAlignments, "RasterAlignments"),
        EntryFor<CCoPatternRenderingProperties>(CLSID_PatternRenderingProperties,
                                                "PatternRenderingProperties"),
        EntryFor<CRasterRenderingProperties>(CLSID_RasterRenderingProperties, "RasterRenderingProperties"),
    };
}

} // namespace Norvane::Lumis::Scanning
