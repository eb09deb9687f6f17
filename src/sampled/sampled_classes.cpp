/*
 * Builds the class-table entries of the sampled patterns. Each entry pairs a CLSID with a short
 * name, a ProgID, a threading model and the factory that creates its COM object.
 */
#include "sampled/sampled_classes.h"

#include "base/class_creator.h"
#include "sampled/spot_list.h"
#include "sampled/spot_list2.h"
#include "sampled/spot_list_item.h"
#include "sampled/spot_pattern.h"
#include "sampled/step_pattern.h"
#include "sampled/wobble_pattern.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> SampledClassEntries() {
    // Each factory is CreateComObject for its class, so a class added here needs its header
    // included above; the list is rebuilt on every call.
    return {
        {CLSID_PatternSpot, "PatternSpot", "Beamweaver.PatternSpot", ThreadingModel::Free,
         &CreateComObject<CPatternSpot>},
        {CLSID_PatternSpotList, "PatternSpotList", "Beamweaver.PatternSpotList", ThreadingModel::Both,
         &CreateComObject<CPatternSpotList>},
        {CLSID_PatternSpotListItem, "PatternSpotListItem", "Beamweaver.PatternSpotListItem",
         ThreadingModel::Both, &CreateComObject<CPatternSpotListItem>},
        {CLSID_PatternSpotList2, "PatternSpotList2", "Beamweaver.PatternSpotList2", ThreadingModel::Both,
         &CreateComObject<CPatternSpotList2>},
        {CLSID_PatternStep, "PatternStep", "Beamweaver.PatternStep", ThreadingModel::Free,
         &CreateComObject<CPatternStep>},
        {CLSID_PatternWobble, "PatternWobble", "Beamweaver.PatternWobble", ThreadingModel::Free,
         &CreateComObject<CPatternWobble>},
    };
}

} // namespace Norvane::Lumis::Scanning
