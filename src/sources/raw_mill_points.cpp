/*
 * Implements the raw mill points pattern's COM members, most of them running their body through
 * Guarded under the object's lock. put_Pattern stores the client's collection and captures its
 * resolution, and the timing and box queries then read that collection anew through
 * StoredCollection, which throws when none is set. Rendering wraps the collection in a scan
 * definition, or, when there is an exclusion filter, wraps a copy that the filter then cuts. The
 * acquisition update count comes from the mean dwell per point. Clone and CopyTo pass the same
 * collection and flags on through the target's own setters.
 */
#include "sources/raw_mill_points.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "sources/raw_mill_collection.h"

#include <boost/thread/lock_types.hpp>

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr const char* kNoCollection = "SubPatternCollection object is null";

} // namespace

CPatternRawMillPoints::CPatternRawMillPoints()
    : IPatternImpl<IPatternRawMillPoints>(CLSID_PatternRawMillPoints) {}

// Detach hands the caller its own reference; without a stored collection the caller gets null
// rather than an error.
HRESULT CPatternRawMillPoints::get_Pattern(ISubPatternCollection** value) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), value,
                   [&] { *value = CComPtr<ISubPatternCollection>(collection_).Detach(); });
}

// The resolution is read once, here: a later change on the collection does not reach the pattern.
HRESULT CPatternRawMillPoints::put_Pattern(ISubPatternCollection* value) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), [&] {
        // Both checks run before anything is stored, so a refused call keeps the previous
        // collection and dwell base.
        if (value == nullptr)
            throw std::invalid_argument(kNoCollection);
        double resolution = 0.0;
        CheckResult(value->get_DwellTimeResolution(&resolution));
        // Written as a negated test so that a NaN resolution is refused as well as zero or
        // negative ones.
        if (!(resolution > 0.0))
            throw std::invalid_argument("Invalid DwellTimeBase");
        dwellTimeBase_ = resolution;
        collection_ = value;
    });
}

HRESULT CPatternRawMillPoints::get_AllowSubPatternNavigation(VARIANT_BOOL* value) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), value,
                   [&] { *value = ToVariantBool(allowNavigation_); });
}

HRESULT CPatternRawMillPoints::put_AllowSubPatternNavigation(VARIANT_BOOL value) {
    // Any value other than VARIANT_FALSE counts as true, not only VARIANT_TRUE.
    return Guarded(IID_IPatternRawMillPoints, Mutex(), [&] { allowNavigation_ = value != VARIANT_FALSE; });
}

HRESULT CPatternRawMillPoints::get_BlankBeamBetweenSubPatterns(VARIANT_BOOL* value) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), value, [&] { *value = ToVariantBool(blankBetween_); });
}

HRESULT CPatternRawMillPoints::put_BlankBeamBetweenSubPatterns(VARIANT_BOOL value) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), [&] { blankBetween_ = value != VARIANT_FALSE; });
}

HRESULT CPatternRawMillPoints::Validate(IPatternValidationResult** result) {
    // Only checks that a collection is set; the points and dwells are not examined.
    return Guarded(IID_IPatternRawMillPoints, Mutex(), result, [&] {
        *result = (collection_ ? MakeValidationResult(true, u"")
                               : MakeValidationResult(false, u"SubPatternCollection object is null"))
                      .Detach();
    });
}

HRESULT CPatternRawMillPoints::GetLoopTime(double* loopTime) {
    // Without a collection this fails through Guarded, whereas Validate reports the same case as a
    // result.
    return Guarded(IID_IPatternRawMillPoints, Mutex(), loopTime,
                   [&] { *loopTime = CollectionLoopTime(StoredCollection()); });
}

HRESULT CPatternRawMillPoints::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), dwellTime, [&] {
        std::uint16_t ticks = 0;
        // Tick bounds come from the collection and are converted with its current resolution
        // through DwellOf, not with dwellTimeBase_.
        CheckResult(StoredCollection()->get_MinimumDwellTicks(&ticks));
        *dwellTime = DwellOf(ticks);
    });
}

HRESULT CPatternRawMillPoints::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), dwellTime, [&] {
        std::uint16_t ticks = 0;
        CheckResult(StoredCollection()->get_MaximumDwellTicks(&ticks));
        *dwellTime = DwellOf(ticks);
    });
}

HRESULT CPatternRawMillPoints::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), boundingBox,
                   [&] { *boundingBox = CreateRectangleInt(CollectionDacBox(StoredCollection())).Detach(); });
}

// Returns the resolution captured by put_Pattern (2.5e-8 before any is set), which may differ from
// the collection's current one.
HRESULT CPatternRawMillPoints::GetDwellTimeResolution(double* resolution) {
    return Guarded(IID_IPatternRawMillPoints, Mutex(), resolution, [&] { *resolution = dwellTimeBase_; });
}

HRESULT CPatternRawMillPoints::get_EnableGatePulse(VARIANT_BOOL* value) {
    // No lock is taken, since no state is read.
    return Guarded(IID_IPatternRawMillPoints, value, [&] { *value = VARIANT_FALSE; });
}

HRESULT CPatternRawMillPoints::put_EnableGatePulse(VARIANT_BOOL value) {
    // Accepts false as a no-op and answers true with E_NOTIMPL, outside Guarded.
    return value == VARIANT_FALSE ? S_OK : E_NOTIMPL;
}

HRESULT CPatternRawMillPoints::RenderWithExclusion(IPatternPointFilter* filter,
                                                   IScanDefinition** scanDefinition) {
    // Guarded takes no mutex here; the lock is taken inside the rendering call and released when
    // it returns.
    return Guarded(IExclusionAwarePattern::iid, scanDefinition, [&] {
        *scanDefinition = WithinRenderingMemory([&] {
                              boost::unique_lock<ObjectMutex> lock(Mutex());
                              // Without a filter no copy is made; with one, only the copy's
                              // rendering is filtered.
                              if (filter == nullptr)
                                  return RenderCollection(StoredCollection());
                              CComPtr<IScanDefinition> rendered =
                                  RenderCollection(CopyCollection(StoredCollection()));
                              FilterScanDefinition(rendered, filter);
                              return rendered;
                          }).Detach();
    });
}

HRESULT CPatternRawMillPoints::Clone(IPattern** clone) {
    // Properties go through the new object's setters, so its put_Pattern checks the collection
    // again and captures its resolution.
    return ClonePattern<IPatternRawMillPoints>(
        Mutex(), CLSID_PatternRawMillPoints, clone,
        [&](IPatternRawMillPoints* copy) { CopyRawMillPropertiesTo(copy); });
}

HRESULT CPatternRawMillPoints::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternRawMillPoints>(
        Mutex(), target, "pIPattern object is null",
        [&](IPatternRawMillPoints* copy) { CopyRawMillPropertiesTo(copy); });
}

CComPtr<IScanDefinition> CPatternRawMillPoints::RenderPattern() {
    // Takes the lock itself, as RenderWithExclusion does, before touching collection_.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    return RenderCollection(StoredCollection());
}

ISubPatternCollection* CPatternRawMillPoints::StoredCollection() const {
    if (!collection_)
        throw std::invalid_argument(kNoCollection);
    return collection_.Get();
}

// With no collection, StoredCollection throws before the resolution is read.
double CPatternRawMillPoints::DwellOf(std::uint16_t ticks) const {
    double resolution = 0.0;
    CheckResult(StoredCollection()->get_DwellTimeResolution(&resolution));
    return ticks * resolution;
}

// One acquisition update every AcquisitionUpdateInterval / (loop time / points) points: 0 for a collection
// without points or without dwell, saturated for one too fast to count.
CComPtr<IScanDefinition> CPatternRawMillPoints::RenderCollection(ISubPatternCollection* collection) {
    std::uint32_t points = 0;
    CheckResult(collection->get_TotalPointCount(&points));
    // The count is checked before CollectionLoopTime walks every point.
    CheckRenderingPointCount(points);
    // Example: 1000 points with a loop time of 1e-4 s give a mean dwell of 1e-7 s, from which
    // PointsPerInterval derives the points per update interval.
    const double meanDwell = points == 0 ? 0.0 : CollectionLoopTime(collection) / points;
    const std::uint32_t updatePoints =
        meanDwell > 0.0 ? PointsPerInterval(AcquisitionUpdateInterval(), meanDwell) : 0u;
    // The collection itself is passed on, together with the navigation and blanking flags as they
    // are set.
    return CreatePatternScanDefinition(collection, ScanSynchronizationSource{}, 0, updatePoints,
                                       allowNavigation_, blankBetween_);
}

// The copy shares the collection. A pattern without one leaves the target without one.
void CPatternRawMillPoints::CopyRawMillPropertiesTo(IPatternRawMillPoints* target) {
    CheckResult(target->put_AcquisitionUpdateInterval(AcquisitionUpdateInterval()));
    // Skipped when no collection is set, because put_Pattern refuses null and would make the whole
    // copy fail.
    if (collection_)
        CheckResult(target->put_Pattern(collection_));
    CheckResult(target->put_AllowSubPatternNavigation(ToVariantBool(allowNavigation_)));
    CheckResult(target->put_BlankBeamBetweenSubPatterns(ToVariantBool(blankBetween_)));
}

} // namespace Norvane::Lumis::Scanning
