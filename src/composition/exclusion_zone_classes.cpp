/*
 * Lists the single registration entry for the exclusion zone class, free-threaded and created
 * through CreateComObject<CExclusionZone>.
 */
#include "composition/exclusion_zone_classes.h"

#include "base/class_creator.h"
#include "composition/exclusion_zone.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> ExclusionZoneClassEntries() {
    return {
        {CLSID_ExclusionZone, "ExclusionZone", "Beamweaver.ExclusionZone", ThreadingModel::Free,
         &CreateComObject<CExclusionZone>},
    };
}

} // namespace Norvane::Lumis::Scanning
