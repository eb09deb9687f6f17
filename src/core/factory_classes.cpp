/*
 * Lists one class-factory entry, which creates free-threaded CPatternFactory objects under the
 * pattern factory's class identifier.
 */
#include "core/factory_classes.h"

#include "base/class_creator.h"
#include "core/pattern_factory.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> FactoryClassEntries() {
    return {{CLSID_PatternFactory, "PatternFactory", "Beamweaver.PatternFactory", ThreadingModel::Free,
             &CreateComObject<CPatternFactory>}};
}

} // namespace Norvane::Lumis::Scanning
