/*
 * Lists the dwellmap's two classes, the point list and the sub-pattern collection, for
 * registration with the free threading model; each is built through a guarded creator, and
 * RegisterDwellmapClasses hands the list to RegisterClasses.
 */
#include "dwellmap/dwellmap_registration.h"

#include "base/method_guard.h"
#include "dwellmap/pattern_point_list.h"
#include "dwellmap/sub_pattern_collection.h"

namespace {

// The class factory's creator: nothing thrown while building the object leaves it (an allocation
// failure becomes E_OUTOFMEMORY).
template <class T> HRESULT CreateObject(IUnknown* outer, REFIID riid, void** out) {
    // The failure is reported under IClassFactory, since the caller reaches this creator through
    // the class factory.
    return Norvane::Guarded(IClassFactory::iid,
                            [&] { return ComCreator<T>::CreateInstance(outer, riid, out); });
}

} // namespace

std::vector<ClassEntry> DwellmapClassEntries() {
    using namespace Norvane::Dwellmap;
    return {
        {CLSID_PatternPointList, "PatternPointList", "Dwellmap.PatternPointList", ThreadingModel::Free,
         &CreateObject<CPatternPointList>},
        {CLSID_SubPatternCollection, "SubPatternCollection", "Dwellmap.SubPatternCollection",
         ThreadingModel::Free, &CreateObject<CSubPatternCollection>},
    };
}

void RegisterDwellmapClasses() {
    RegisterClasses(DwellmapClassEntries());
}
