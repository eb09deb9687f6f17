/*
 * Lists the two cross-section pattern classes as entries of the library's class table, each giving
 * its class identifier, name, ProgID, free threading model and the function that creates the
 * object.
 */
#include "shapes/cross_section_classes.h"

#include "base/class_creator.h"
#include "shapes/pattern_multi_pass_cross_section.h"
#include "shapes/pattern_regular_cross_section.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> CrossSectionClassEntries() {
    return {
        {CLSID_PatternRegularCrossSection, "PatternRegularCrossSection",
         "Beamweaver.PatternRegularCrossSection", ThreadingModel::Free,
         &CreateComObject<CPatternRegularCrossSection>},
        {CLSID_PatternMultiPassCrossSection, "PatternMultiPassCrossSection",
         "Beamweaver.PatternMultiPassCrossSection", ThreadingModel::Free,
         &CreateComObject<CPatternMultiPassCrossSection>},
    };
}

} // namespace Norvane::Lumis::Scanning
