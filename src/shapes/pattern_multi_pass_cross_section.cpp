/*
 * Implements the multi-pass cross section on top of the shared wedge geometry in CrossSectionImpl.
 * Each member runs its work through Guarded under the object's lock; the setters only store
 * passCount_, scanRatio_ and blankBetweenLines_. BuildLines turns geometry_, passCount_ and
 * scanRatio_ into one line pattern per PassLine, each added with its repeat count. GetLoopTime,
 * GetEffectiveLoopTime and RenderPattern all work on that collection. GetLoopTime and
 * RenderPattern first call ValidateOrThrow, which relies on MakeValidation refreshing the
 * dwell-time resolution. Clone and CopyTo both replay the state through the target's setters in
 * CopyWedgePropertiesTo.
 */
#include "shapes/pattern_multi_pass_cross_section.h"

#include "core/pattern_copy.h"

#include <beamweaver/shapes.h>

#include <boost/thread/lock_types.hpp>

#include <cmath>
#include <string>

namespace Norvane::Lumis::Scanning {

CPatternMultiPassCrossSection::CPatternMultiPassCrossSection()
    : CrossSectionImpl<IPatternMultiPassCrossSection>(CLSID_PatternMultiPassCrossSection) {
    // The resolution is taken from the default dwell time here, so it matches that dwell before
    // any setter or validation runs.
    UpdateDwellTimeResolution(geometry_.dwellTime);
}

HRESULT CPatternMultiPassCrossSection::get_PassCount(std::int32_t* value) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), value, [&] { *value = passCount_; });
}

HRESULT CPatternMultiPassCrossSection::put_PassCount(std::int32_t value) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), [&] {
        // Zero and negative counts are refused, and the stored count is left as it was.
        if (value < 1)
            return E_INVALIDARG;
        passCount_ = value;
        return S_OK;
    });
}

HRESULT CPatternMultiPassCrossSection::get_ScanRatio(double* value) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), value, [&] { *value = scanRatio_; });
}

HRESULT CPatternMultiPassCrossSection::put_ScanRatio(double value) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), [&] {
        // Written as a negated positive test so that NaN, which fails every comparison, is refused
        // along with zero, negatives and infinities.
        if (!(value > 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        scanRatio_ = value;
        return S_OK;
    });
}

HRESULT CPatternMultiPassCrossSection::get_BlankBeamBetweenLines(VARIANT_BOOL* value) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), value,
                   [&] { *value = ToVariantBool(blankBetweenLines_); });
}

HRESULT CPatternMultiPassCrossSection::put_BlankBeamBetweenLines(VARIANT_BOOL value) {
    // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), [&] { blankBetweenLines_ = value != 0; });
}

HRESULT CPatternMultiPassCrossSection::GetEffectiveLoopTime(double* loopTime) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), loopTime,
                   [&] { *loopTime = LoopTimeOf(BuildLines()) / MultiPassLineCount(geometry_); });
}

HRESULT CPatternMultiPassCrossSection::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), result,
                   [&] { *result = MakeValidation().Detach(); });
}

HRESULT CPatternMultiPassCrossSection::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), loopTime, [&] {
        // Validation comes first, so an invalid pattern fails before any line pattern is created.
        ValidateOrThrow();
        *loopTime = LoopTimeOf(BuildLines());
    });
}

HRESULT CPatternMultiPassCrossSection::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternMultiPassCrossSection, Mutex(), [&] {
        if (visitor == nullptr)
            return E_POINTER;
        // The visitor's own result is passed back unchanged.
        return visitor->VisitPatternMultiPassCrossSection(this);
    });
}

HRESULT CPatternMultiPassCrossSection::Clone(IPattern** clone) {
    return ClonePattern<IPatternMultiPassCrossSection>(
        Mutex(), CLSID_PatternMultiPassCrossSection, clone,
        [&](IPatternMultiPassCrossSection* copy) { CopyWedgePropertiesTo(copy); });
}

HRESULT CPatternMultiPassCrossSection::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternMultiPassCrossSection>(
        Mutex(), target, "pIPattern object is null",
        [&](IPatternMultiPassCrossSection* copy) { CopyWedgePropertiesTo(copy); });
}

// The scan device may move between the lines (sub patterns) and blanks between them when asked to; an
// update counts PassCount plays of a dwell.
HRESULT CPatternMultiPassCrossSection::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<MultiPassCrossSectionFactoryValues>(
        Mutex(), values, [&](const MultiPassCrossSectionFactoryValues& record) {
            StoreSharedFactoryValues(record);
            // These are stored without the range checks of put_PassCount and put_ScanRatio.
            // MakeValidation is where a count below 1 or a bad ratio gets reported.
            passCount_ = record.passCount;
            scanRatio_ = record.scanRatio;
        });
}

CComPtr<IScanDefinition> CPatternMultiPassCrossSection::RenderPattern() {
    // The lock is held through validation, line building and packaging, so no setter can change
    // the state between those steps.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    // The period per update is passCount_ times the dwell. For example, 3 passes of a dwell of 2
    // give a period of 6 for PointsPerInterval.
    const std::uint32_t updatePoints =
        PointsPerInterval(AcquisitionUpdateInterval(), passCount_ * geometry_.dwellTime);
    // blankBetweenLines_ decides whether the packaged collection blanks between its member lines.
    return PackageCollection(BuildLines(), updatePoints, true, blankBetweenLines_);
}

// The dwell time first; then what only the factory stores: values the wedge's lines would refuse, a pass
// count below 1, a scan ratio that is not a positive, finite number.
CComPtr<IPatternValidationResult> CPatternMultiPassCrossSection::MakeValidation() {
    // The resolution is refreshed first, so the playability test below uses the resolution for the
    // current dwell.
    UpdateDwellTimeResolution(geometry_.dwellTime);
    // This returns early: a bad dwell is reported alone, without the member, pass count or ratio
    // problems.
    if (!IsPlayableDwellTime(geometry_.dwellTime, GetDwellTimeResolution()))
        return MakeValidationResult(false, u"DwellTime out of range. ");
    // Later problems are appended to this text. For example, PassCount 0 together with a NaN ratio
    // adds "PassCount out of range. ScanRatio out of range. ".
    std::string problems = MemberValueProblems();
    if (passCount_ < 1)
        problems += "PassCount out of range. ";
    if (!(scanRatio_ > 0.0 && std::isfinite(scanRatio_)))
        problems += "ScanRatio out of range. ";
    if (!problems.empty())
        return MakeValidationResult(false, std::u16string(problems.begin(), problems.end()));
    return MakeValidResult();
}

CComPtr<IBeamweaverCollection> CPatternMultiPassCrossSection::BuildLines() {
    CComPtr<IBeamweaverCollection> collection = NewCollection();
    // A line played n times is added once, with n as its repeat count, rather than n times.
    for (const PassLine& line : MultiPassLines(geometry_, passCount_, scanRatio_))
        AddMember(collection, WedgeLine(line), line.repeats);
    return collection;
}

// Both dwell times are the wedge's; lines run forward, and there and back again for ScanType 1.
CComPtr<IPatternShape> CPatternMultiPassCrossSection::WedgeLine(const PassLine& line) const {
    // A fresh line pattern is built for every wedge line; each setter goes through CheckResult, so
    // a value the line refuses ends the build.
    auto pattern = CreateInstance<IPatternLine>(CLSID_PatternLine);
    CheckResult(pattern->put_Begin(CreateCoordinate(line.begin)));
    CheckResult(pattern->put_End(CreateCoordinate(line.end)));
    CheckResult(pattern->put_Pitch(line.pitch));
    CheckResult(pattern->put_BeginDwellTime(geometry_.dwellTime));
    CheckResult(pattern->put_EndDwellTime(geometry_.dwellTime));
    CheckResult(pattern->put_RenderingProperties(MemberProperties()));
    CheckResult(pattern->put_ScanDirection(ScanDirection_Forward));
    CheckResult(pattern->put_MultiPass(geometry_.scanType == ScanType_Serpentine ? MultiPass_OneOrientation
                                                                                 : MultiPass_None));
    return pattern.Get();
}

void CPatternMultiPassCrossSection::CopyWedgePropertiesTo(IPatternMultiPassCrossSection* target) {
    // Every setter is checked, so a refusal by the target stops the copy and leaves the earlier
    // properties copied.
    CopyGeometryTo(target);
    CheckResult(target->put_PassCount(passCount_));
    CheckResult(target->put_ScanRatio(scanRatio_));
    CheckResult(target->put_FrameScanDirection(geometry_.frameDirection));
    CheckResult(target->put_LineScanOrientation(geometry_.orientation));
    CheckResult(target->put_ScanType(geometry_.scanType));
    CheckResult(target->put_BlankBeamBetweenLines(ToVariantBool(blankBetweenLines_)));
    // The target gets a new matrix object built from this pattern's current matrix.
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
}

} // namespace Norvane::Lumis::Scanning
