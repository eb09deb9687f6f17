/*
 * Builds the library's class table once by gathering every component's entries and ordering them
 * by the published list, then serves it to registration, to the registry scripts and to
 * DllGetClassObject. The table sits in a function-local static, so it is built on first use and
 * never changes afterwards. DllGetClassObject keeps a factory array whose slots line up index for
 * index with the table.
 */
#include "module/class_table.h"

#include "composition/exclusion_shape_classes.h"
#include "composition/exclusion_zone_classes.h"
#include "composition/renderer_classes.h"
#include "comtypes/comtypes_registration.h"
#include "core/factory_classes.h"
#include "core/rendering_classes.h"
#include "core/strategy_classes.h"
#include "dwellmap/dwellmap_registration.h"
#include "imaging/imaging_registration.h"
#include "platform/module_lock.h"
#include "rasters/acquisition_raster_classes.h"
#include "rasters/bitmap_file_classes.h"
#include "sampled/sampled_classes.h"
#include "shapes/circle_classes.h"
#include "shapes/cross_section_classes.h"
#include "shapes/polygon_classes.h"
#include "shapes/shape_classes.h"
#include "sources/source_classes.h"

#include <beamweaver/identifiers.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace Norvane::Lumis::Scanning {

namespace {

// The published order of the library's classes; registration follows it.
constexpr const CLSID* kTableOrder[] = {
    &CLSID_RasterScan,
    &CLSID_RasterAlignments,
    &CLSID_PatternAlignments,
    &CLSID_RasterRenderingProperties,
    &CLSID_PatternRenderingProperties,
    &CLSID_PatternRectangle,
    &CLSID_PatternCircle,
    &CLSID_PatternLine,
    &CLSID_PatternSpot,
    &CLSID_PatternSpotList,
    &CLSID_BeamweaverElement,
    &CLSID_BeamweaverCollection,
    &CLSID_PatternStreamFile,
    &CLSID_PatternBitmapFile,
    &CLSID_PatternRawMillPoints,
    &CLSID_PatternFactory,
    &CLSID_PatternPolygon,
    &CLSID_PatternRegularCrossSection,
    &CLSID_PatternMultiPassCrossSection,
    &CLSID_ScanStrategyRaster,
    &CLSID_ScanStrategyRectangular,
    &CLSID_ScanStrategyCircular,
    &CLSID_ExclusionZone,
    &CLSID_ShapeRectangle,
    &CLSID_ShapeCircle,
    &CLSID_ShapePolygon,
    &CLSID_EelsRaster,
    &CLSID_PatternStep,
    &CLSID_PatternWobble,
    &CLSID_SqtRaster,
    &CLSID_PatternSpotListItem,
    &CLSID_PatternSpotList2,
};

// Found by a linear search over kTableOrder; a class not listed there gets the list's length, 32,
// so it sorts after every listed class. For example, CLSID_PatternLine yields 7.
std::size_t TablePosition(const ClassEntry& entry) {
    const auto* found = std::find_if(std::begin(kTableOrder), std::end(kTableOrder),
                                     [&](const CLSID* clsid) { return *clsid == entry.clsid; });
    return static_cast<std::size_t>(found - std::begin(kTableOrder));
}

std::vector<ClassEntry> BuildClassTable() {
    std::vector<ClassEntry> table;
    for (auto part : {RenderingClassEntries(), StrategyClassEntries(), ShapeClassEntries(),
                      CircleClassEntries(), PolygonClassEntries(), ExclusionZoneClassEntries(),
                      ExclusionShapeClassEntries(), AcquisitionRasterClassEntries(), BitmapClassEntries(),
                      RendererClassEntries(), CrossSectionClassEntries(), SampledClassEntries(),
                      FactoryClassEntries(), SourceClassEntries()})
        table.insert(table.end(), part.begin(), part.end());
    // A stable sort keeps entries with equal positions, such as several unlisted classes all at
    // 32, in the order their parts were concatenated.
    std::stable_sort(table.begin(), table.end(), [](const ClassEntry& a, const ClassEntry& b) {
        return TablePosition(a) < TablePosition(b);
    });
    return table;
}

} // namespace

const std::vector<ClassEntry>& BeamweaverClassTable() {
    // Built on the first call, with initialization the language makes thread-safe; later calls
    // return the same vector.
    static const std::vector<ClassEntry> table = BuildClassTable();
    return table;
}

HRESULT DllCanUnloadNow() {
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // One factory per class, made on first request and kept for the life of the module; factories do
    // not hold the module, so a client keeping one does not keep the module loaded.
    static std::mutex mutex;
    // One slot per table entry at the same index, empty until its class is first requested.
    static std::vector<CComPtr<IUnknown>> factories(BeamweaverClassTable().size());
    const auto& table = BeamweaverClassTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!(table[i].clsid == clsid))
            continue;
        // Taken only for a matching class, around the check-and-create, so two threads cannot both
        // create the factory; the table itself no longer changes and is read without it.
        std::lock_guard lock(mutex);
        if (!factories[i]) {
            const HRESULT hr =
                GetClassFactory(table[i], IUnknown::iid, reinterpret_cast<void**>(&factories[i]));
            // The slot stays empty, so a later request tries again.
            if (FAILED(hr))
                return hr;
        }
        // The cached factory is kept as IUnknown; QueryInterface hands the caller the requested
        // interface with its own reference.
        return factories[i]->QueryInterface(riid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

void RegisterComponents() {
    RegisterComTypesClasses();
    RegisterDwellmapClasses();
    RegisterImagingClasses();
    // Registered last: a registration replaces any entry with the same identifier, so a library
    // class would replace a sibling class under the same identifier.
    RegisterClasses(BeamweaverClassTable());
}

} // namespace Norvane::Lumis::Scanning
