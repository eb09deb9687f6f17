/*
 * Implements the regular cross section by building, on demand, one PatternRectangle per section
 * from the shared geometry and packaging them as a collection. BuildSections is the one path
 * behind both loop times and rendering, so its checks on member values and dwell time apply to
 * each of them. Clone and CopyTo both go through CopySectionPropertiesTo, so a property added
 * there reaches both.
 */
#include "shapes/pattern_regular_cross_section.h"

#include "core/pattern_copy.h"
#include "core/scan_strategy_conversions.h"

#include <beamweaver/shapes.h>

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Norvane::Lumis::Scanning {

CPatternRegularCrossSection::CPatternRegularCrossSection()
    : CrossSectionImpl<IPatternRegularCrossSection>(CLSID_PatternRegularCrossSection) {
    // Brings the dwell-time resolution in line with the default dwell time when the object is
    // created.
    UpdateDwellTimeResolution(geometry_.dwellTime);
}

HRESULT CPatternRegularCrossSection::get_SectionCount(std::int32_t* value) {
    return Guarded(IID_IPatternRegularCrossSection, Mutex(), value, [&] { *value = sectionCount_; });
}

HRESULT CPatternRegularCrossSection::put_SectionCount(std::int32_t value) {
    return Guarded(IID_IPatternRegularCrossSection, Mutex(), [&] {
        // A rejected value leaves the stored count unchanged.
        if (value < 1 || value > kMaxCrossSectionParts)
            return E_INVALIDARG;
        sectionCount_ = value;
        return S_OK;
    });
}

HRESULT CPatternRegularCrossSection::GetEffectiveLoopTime(double* loopTime) {
    return Guarded(IID_IPatternRegularCrossSection, Mutex(), loopTime,
                   [&] { *loopTime = LoopTimeOf(BuildSections()) / sectionCount_; });
}

// The resolution is brought up to date here, so rendering properties put after DwellTime count.
HRESULT CPatternRegularCrossSection::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternRegularCrossSection, Mutex(), result, [&] {
        UpdateDwellTimeResolution(geometry_.dwellTime);
        *result = MakeValidResult().Detach();
    });
}

HRESULT CPatternRegularCrossSection::GetLoopTime(double* loopTime) {
    // Builds the full collection on every call, so a loop time is only computed for values that
    // BuildSections accepts.
    return Guarded(IID_IPatternRegularCrossSection, Mutex(), loopTime,
                   [&] { *loopTime = LoopTimeOf(BuildSections()); });
}

HRESULT CPatternRegularCrossSection::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternRegularCrossSection, Mutex(), [&] {
        // A null visitor gets E_POINTER and no visit.
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternRegularCrossSection(this);
    });
}

HRESULT CPatternRegularCrossSection::Clone(IPattern** clone) {
    return ClonePattern<IPatternRegularCrossSection>(
        Mutex(), CLSID_PatternRegularCrossSection, clone,
        [&](IPatternRegularCrossSection* copy) { CopySectionPropertiesTo(copy); });
}

HRESULT CPatternRegularCrossSection::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternRegularCrossSection>(
        Mutex(), target, "pIPattern object is null",
        [&](IPatternRegularCrossSection* copy) { CopySectionPropertiesTo(copy); });
}

HRESULT CPatternRegularCrossSection::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<RegularCrossSectionFactoryValues>(
        Mutex(), values,
        [&](const RegularCrossSectionFactoryValues& record) { StoreSharedFactoryValues(record); });
}

// Points per acquisition update count whole dwell times.
CComPtr<IScanDefinition> CPatternRegularCrossSection::RenderPattern() {
    boost::unique_lock<ObjectMutex> lock(Mutex());
    // The check and the build run under the same lock, so the state cannot change between them.
    ValidateOrThrow();
    return PackageCollection(
        BuildSections(), PointsPerInterval(AcquisitionUpdateInterval(), geometry_.dwellTime), false, false);
}

// Values the section rectangles would refuse (only the factory stores them) fail with their names, since
// this pattern's Validate reports every pattern valid.
CComPtr<IBeamweaverCollection> CPatternRegularCrossSection::BuildSections() {
    std::string problems = MemberValueProblems();
    // The negated test also catches NaN: NaN > 0.0 is false, so a NaN dwell is reported.
    if (!(geometry_.dwellTime > 0.0 && std::isfinite(geometry_.dwellTime)))
        problems += "DwellTime out of range. ";
    // Problems accumulate first, so a single exception names every bad value.
    if (!problems.empty())
        throw std::invalid_argument(problems);
    CComPtr<IBeamweaverCollection> collection = NewCollection();
    // RegularSections yields the section areas in order, and each one becomes its own rectangle.
    for (const RectangleFloat& section : RegularSections(geometry_, sectionCount_))
        AddMember(collection, SectionRectangle(section), 1);
    return collection;
}

// A solid rectangle with this pattern's dwell, pitches, orientation, frame direction and scan type, lines
// running forward.
CComPtr<IPatternShape> CPatternRegularCrossSection::SectionRectangle(const RectangleFloat& area) const {
    auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
    CheckResult(rectangle->put_Rectangle(CreateRectangleFloat(area)));
    // Begin and end dwell are equal, so each section dwells uniformly with no ramp from first line
    // to last.
    CheckResult(rectangle->put_BeginDwellTime(geometry_.dwellTime));
    CheckResult(rectangle->put_EndDwellTime(geometry_.dwellTime));
    CheckResult(rectangle->put_RenderingProperties(MemberProperties()));
    // Only the pitches, orientation, frame direction and scan type are set here; the strategy's
    // other fields keep their defaults.
    RectangularStrategy strategy;
    strategy.pitchX = geometry_.pitchX;
    strategy.pitchY = geometry_.pitchY;
    strategy.orientation = geometry_.orientation;
    strategy.frameDirection = geometry_.frameDirection;
    strategy.scanType = geometry_.scanType;
    CheckResult(rectangle->put_ScanStrategy(MakeScanStrategyRectangular(strategy)));
    return rectangle.Get();
}

void CPatternRegularCrossSection::CopySectionPropertiesTo(IPatternRegularCrossSection* target) {
    // The geometry is copied first, then the section count, the scan fields and a fresh matrix
    // built from this object's transformation.
    CopyGeometryTo(target);
    CheckResult(target->put_SectionCount(sectionCount_));
    CheckResult(target->put_LineScanOrientation(geometry_.orientation));
    CheckResult(target->put_FrameScanDirection(geometry_.frameDirection));
    CheckResult(target->put_ScanType(geometry_.scanType));
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
}

} // namespace Norvane::Lumis::Scanning
