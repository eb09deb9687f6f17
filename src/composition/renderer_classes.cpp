/*
 * Lists the renderer element and collection as entries of the class table, each free-threaded,
 * with its class identifier, name, ProgID and creation function.
 */
#include "composition/renderer_classes.h"

#include "base/class_creator.h"
#include "composition/renderer_collection.h"
#include "composition/renderer_element.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> RendererClassEntries() {
    // Builds a new vector on each call, element entry first.
    return {
        {CLSID_BeamweaverElement, "BeamweaverElement", "Beamweaver.BeamweaverElement", ThreadingModel::Free,
         &CreateComObject<CBeamweaverElement>},
        {CLSID_BeamweaverCollection, "BeamweaverCollection", "Beamweaver.BeamweaverCollection",
         ThreadingModel::Free, &CreateComObject<CBeamweaverCollection>},
    };
}

} // namespace Norvane::Lumis::Scanning
