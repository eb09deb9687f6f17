/*
 * Serves the circle pattern's COM properties over one CircleGeometry value, each member running
 * through Guarded with the object's mutex. Setters range-check before storing. Geometry setters
 * push the new values to the exclusion shape, and dwell setters recompute the dwell-time
 * resolution. The strategy is kept as both a circular and a rectangular record, and circularKind
 * picks which one is live; MakeStrategy builds the interface object from that record for reading
 * and copying. Loop time, validation and rendering delegate to the circle generator after
 * ValidateOrThrow. Clone and CopyTo replay the properties through the target's own setters, so a
 * copy is checked the way edits would be.
 */
#include "shapes/pattern_circle.h"

#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "base/hresult_exception.h"
#include "core/pattern_copy.h"
#include "core/scan_strategy_conversions.h"

#include <boost/thread/lock_types.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// Strictly between 0 and 1; NaN fails both comparisons and is refused.
bool IsPitch(double value) {
    return value > 0.0 && value < 1.0;
}

// Both 0 and 1 are accepted, and NaN is refused.
bool IsRadius(double value) {
    return value >= 0.0 && value <= 1.0;
}

std::u16string ToDescription(const std::string& text) {
    // Widens each char to a char16_t one by one, with no UTF-8 decoding, which is enough for the
    // ASCII problem texts built in this class.
    return {text.begin(), text.end()};
}

} // namespace

CPatternCircle::CPatternCircle()
    : ExcludablePatternImpl<IPatternCircle, IShapeCircle>(CLSID_PatternCircle, CLSID_ShapeCircle) {
    // The resolution and the exclusion shape start from the default geometry, before any setter
    // runs.
    UpdateResolutionForDwellTimes();
    UpdateExclusionShape();
}

HRESULT CPatternCircle::get_Center(ICoordinateFloat** value) {
    return Guarded(IID_IPatternCircle, Mutex(), value,
                   [&] { *value = CreateCoordinate(circle_.center).Detach(); });
}

HRESULT CPatternCircle::put_Center(ICoordinateFloat* value) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        // A null coordinate is refused before anything changes.
        if (value == nullptr)
            throw HResultException(E_POINTER, "null ICoordinateFloat");
        circle_.center = ReadRelativeCoordinate(value, "Origin");
        // The shape follows the new centre at once.
        UpdateExclusionShape();
    });
}

HRESULT CPatternCircle::get_InnerRadius(double* value) {
    return Guarded(IID_IPatternCircle, Mutex(), value, [&] { *value = circle_.innerRadius; });
}

HRESULT CPatternCircle::put_InnerRadius(double value) {
    // PutRadius checks each radius alone; neither setter compares inner with outer.
    return PutRadius(value, &CircleGeometry::innerRadius);
}

HRESULT CPatternCircle::get_OuterRadius(double* value) {
    return Guarded(IID_IPatternCircle, Mutex(), value, [&] { *value = circle_.outerRadius; });
}

HRESULT CPatternCircle::put_OuterRadius(double value) {
    return PutRadius(value, &CircleGeometry::outerRadius);
}

HRESULT CPatternCircle::get_InnerDwellTime(double* value) {
    return Guarded(IID_IPatternCircle, Mutex(), value, [&] { *value = circle_.innerDwellTime; });
}

HRESULT CPatternCircle::put_InnerDwellTime(double value) {
    // Both dwell setters share PutDwellTime, which also recomputes the resolution.
    return PutDwellTime(value, &CircleGeometry::innerDwellTime);
}

HRESULT CPatternCircle::get_OuterDwellTime(double* value) {
    return Guarded(IID_IPatternCircle, Mutex(), value, [&] { *value = circle_.outerDwellTime; });
}

HRESULT CPatternCircle::put_OuterDwellTime(double value) {
    return PutDwellTime(value, &CircleGeometry::outerDwellTime);
}

HRESULT CPatternCircle::get_ScanStrategy(IScanStrategy** value) {
    // Built by MakeStrategy from the stored record of the live kind.
    return Guarded(IID_IPatternCircle, Mutex(), value, [&] { *value = MakeStrategy().Detach(); });
}

// The kind switches to that of the offered strategy before its values are checked, so a refused strategy
// still selects its kind; an object of neither kind changes nothing.
HRESULT CPatternCircle::put_ScanStrategy(IScanStrategy* value) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        if (value == nullptr)
            throw std::invalid_argument("ScanStrategy object is null");
        // The circular interface is queried first, so an object that offers both is taken as
        // circular.
        if (CComPtr<IScanStrategyCircular> circular = QueryAs<IScanStrategyCircular>(value))
            return AcceptCircularStrategy(circular);
        if (CComPtr<IScanStrategyRectangular> rectangular = QueryAs<IScanStrategyRectangular>(value))
            return AcceptRectangularStrategy(rectangular);
        return S_OK;
    });
}

HRESULT CPatternCircle::get_TransformationMatrix(ITransformationMatrix2D** value) {
    return Guarded(IID_IPatternCircle, Mutex(), value,
                   [&] { *value = CreateMatrix(GetTransformationMatrix()).Detach(); });
}

HRESULT CPatternCircle::put_TransformationMatrix(ITransformationMatrix2D* value) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        SetTransformationMatrix(ReadMatrixProperty(value, "TransformationMatrix"));
        // The exclusion shape carries the matrix too, so it is refreshed here.
        UpdateExclusionShape();
    });
}

HRESULT CPatternCircle::get_InnerCircleBlankingTime(double* value) {
    return Guarded(IID_IPatternCircle, Mutex(), value, [&] { *value = circle_.innerCircleBlankingTime; });
}

// Zero is accepted: lines crossing the hole then jump it without blanking points.
HRESULT CPatternCircle::put_InnerCircleBlankingTime(double value) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        // Negative, NaN and infinite times are refused with E_INVALIDARG.
        if (!(value >= 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        circle_.innerCircleBlankingTime = value;
        return S_OK;
    });
}

HRESULT CPatternCircle::GetEffectiveLoopTime(double* loopTime) {
    // EffectiveLoopTime goes through ValidateOrThrow first, so an invalid pattern fails this call
    // instead of giving a time.
    return Guarded(IID_IPatternCircle, Mutex(), loopTime, [&] { *loopTime = EffectiveLoopTime(); });
}

HRESULT CPatternCircle::Validate(IPatternValidationResult** result) {
    // Reported under IID_IPattern, while the class's other Guarded members use IID_IPatternCircle.
    return Guarded(IID_IPattern, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

// Both passes of a ring scan each carry the effective time; a frame writes its ring once whatever the
// multi-pass says, so it counts once.
HRESULT CPatternCircle::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternCircle, Mutex(), loopTime, [&] {
        // For example, with 1 ms pre-blanking, 10 ms effective time and 2 ms post-blanking, a
        // filled two-pass ring scan gives 23 ms and a frame gives 13 ms.
        const bool twoPasses =
            circle_.fillStyle != FillStyle_Frame && circle_.multiPass == MultiPass_OneOrientation;
        *loopTime =
            GetPreBlankingTotalTime() + EffectiveLoopTime() * (twoPasses ? 2.0 : 1.0) + GetPostBlankingTime();
    });
}

HRESULT CPatternCircle::GetMinDwellTime(double* dwellTime) {
    // Uses the raw stored times, not values quantised to the resolution.
    return Guarded(IID_IPatternCircle, Mutex(), dwellTime,
                   [&] { *dwellTime = std::min(circle_.innerDwellTime, circle_.outerDwellTime); });
}

HRESULT CPatternCircle::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternCircle, Mutex(), dwellTime,
                   [&] { *dwellTime = std::max(circle_.innerDwellTime, circle_.outerDwellTime); });
}

// The square of the outer radius around the transformed centre; the radius itself is not scaled.
HRESULT CPatternCircle::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternCircle, Mutex(), boundingBox, [&] {
        const TransformationMatrix& m = GetTransformationMatrix();
        const coordinate<double>& c = circle_.center;
        // Only the centre goes through the matrix as a 2×3 affine map. For example, m2 = 0.1
        // shifts the box right by 0.1 in relative units before RelativeToDac.
        const double x = m.m0 * c.x + m.m1 * c.y + m.m2;
        const double y = m.m3 * c.x + m.m4 * c.y + m.m5;
        const double radius = circle_.outerRadius;
        const DacPosition topLeft = RelativeToDac(x - radius, y - radius);
        const DacPosition bottomRight = RelativeToDac(x + radius, y + radius);
        *boundingBox = CreateRectangleInt({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}).Detach();
    });
}

HRESULT CPatternCircle::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        // A null visitor gives E_POINTER; otherwise the visitor's own result comes back.
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternCircle(this);
    });
}

HRESULT CPatternCircle::Clone(IPattern** clone) {
    return ClonePattern<IPatternCircle>(Mutex(), CLSID_PatternCircle, clone,
                                        [&](IPatternCircle* copy) { CopyCirclePropertiesTo(copy); });
}

HRESULT CPatternCircle::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternCircle>(Mutex(), target, "pIPattern object is null",
                                         [&](IPatternCircle* copy) { CopyCirclePropertiesTo(copy); });
}

ListRendering CPatternCircle::RenderPointList() {
    // The lock is taken directly, not through Guarded, and nothing here catches, so exceptions
    // from validation or writing reach the caller.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    // The list is sized by CircleListPointCount from the same circle_ that WriteCirclePoints then
    // writes.
    CComPtr<IPatternPointList> list =
        CreatePointList(static_cast<std::uint32_t>(CircleListPointCount(circle_, *this)));
    // PointFlags makes an exclusion pattern render blanked points.
    WriteCirclePoints(PointBufferView(list).Points(), circle_, *this, PointFlags());
    // TransformPointList runs once, on the finished list.
    TransformPointList({0.0, 0.0}, list);
    // The mean of the two dwell times goes out with the list, beside the resolution.
    return {list, CPattern::GetDwellTimeResolution(),
            (circle_.innerDwellTime + circle_.outerDwellTime) * 0.5};
}

HRESULT CPatternCircle::StoreFactoryValues(const FactoryValues* values) {
    // The record's one dwellTime fills both inner and outer dwell, so a factory circle has a
    // constant dwell, and the rectangular record keeps its earlier values.
    return StoreFactoryRecord<CircleFactoryValues>(Mutex(), values, [&](const CircleFactoryValues& record) {
        circle_.center = record.center;
        circle_.innerRadius = record.innerRadius;
        circle_.outerRadius = record.outerRadius;
        circle_.innerDwellTime = record.dwellTime;
        circle_.outerDwellTime = record.dwellTime;
        circle_.circular = record.strategy;
        circle_.circularKind = true;
        circle_.fillStyle = record.strategy.fillStyle;
        circle_.multiPass = record.strategy.multiPass;
        // Resolution and exclusion shape are refreshed last, from the stored values.
        UpdateResolutionForDwellTimes();
        UpdateExclusionShape();
    });
}

void CPatternCircle::OnRenderingSettingsChanged(const PatternRenderingSettings&) {
    UpdateExclusionShape();
}

// field points to innerRadius or outerRadius, so both setters share one check and one shape
// update.
HRESULT CPatternCircle::PutRadius(double value, double CircleGeometry::*field) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        if (!IsRadius(value))
            return E_INVALIDARG;
        circle_.*field = value;
        UpdateExclusionShape();
        return S_OK;
    });
}

HRESULT CPatternCircle::PutDwellTime(double value, double CircleGeometry::*field) {
    return Guarded(IID_IPatternCircle, Mutex(), [&] {
        if (!(value > 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        circle_.*field = value;
        // Recomputed from the larger dwell after every accepted change.
        UpdateResolutionForDwellTimes();
        return S_OK;
    });
}

HRESULT CPatternCircle::AcceptCircularStrategy(IScanStrategyCircular* strategy) {
    // Set before the checks, so a refused strategy leaves the kind switched while the previous
    // circular values stay stored, and MakeStrategy then reports those.
    circle_.circularKind = true;
    const CircularStrategy values = ReadScanStrategyCircular(strategy);
    if (!(IsPitch(values.pitchT) && IsPitch(values.pitchR)))
        return E_INVALIDARG;
    // Pitches are tested first, so a strategy with a bad pitch and all orientations gets
    // E_INVALIDARG, not E_NOTIMPL.
    if (values.multiPass == MultiPass_AllOrientations)
        return E_NOTIMPL;
    circle_.circular = values;
    circle_.fillStyle = values.fillStyle;
    circle_.multiPass = values.multiPass;
    return S_OK;
}

HRESULT CPatternCircle::AcceptRectangularStrategy(IScanStrategyRectangular* strategy) {
    // Refusals come in order: bad pitch gives E_INVALIDARG, one or all orientations give
    // E_NOTIMPL, raster gives E_NOTIMPL and frame fill gives E_UNEXPECTED. The first failing check
    // decides the code.
    circle_.circularKind = false;
    const RectangularStrategy values = ReadScanStrategyRectangular(strategy);
    if (!(IsPitch(values.pitchX) && IsPitch(values.pitchY)))
        return E_INVALIDARG;
    if (values.multiPass == MultiPass_OneOrientation || values.multiPass == MultiPass_AllOrientations)
        return E_NOTIMPL;
    if (values.scanType == ScanType_Raster)
        return E_NOTIMPL;
    if (values.fillStyle == FillStyle_Frame)
        return E_UNEXPECTED;
    circle_.rectangular = values;
    circle_.fillStyle = values.fillStyle;
    circle_.multiPass = values.multiPass;
    return S_OK;
}

CComPtr<IScanStrategy> CPatternCircle::MakeStrategy() const {
    if (circle_.circularKind)
        return QueryAs<IScanStrategy>(MakeScanStrategyCircular(circle_.circular).Get());
    return QueryAs<IScanStrategy>(MakeScanStrategyRectangular(circle_.rectangular).Get());
}

void CPatternCircle::UpdateResolutionForDwellTimes() {
    // Uses the larger of the two dwell times.
    UpdateDwellTimeResolution(std::max(circle_.innerDwellTime, circle_.outerDwellTime));
}

// Dwell times within [resolution, maximum point dwell], then radii and pitches that lay out rings, then a
// list that fits a 32-bit count.
CComPtr<IPatternValidationResult> CPatternCircle::MakeValidation() {
    // Refreshed before reading, so the range test uses the resolution of the current dwell times.
    UpdateResolutionForDwellTimes();
    const double resolution = CPattern::GetDwellTimeResolution();
    const double maximum = GetMaxPointDwellTime();
    std::string description;
    // Negated tests, so NaN dwell times are reported too.
    if (!(circle_.innerDwellTime >= resolution && circle_.innerDwellTime <= maximum))
        description += "InnerDwellTime out of range. ";
    if (!(circle_.outerDwellTime >= resolution && circle_.outerDwellTime <= maximum))
        description += "OuterDwellTime out of range. ";
    description += GeometryProblems();
    // Counts are checked only when nothing else failed, so a count is never computed from a bad
    // dwell, radius or pitch.
    if (description.empty())
        description += CircleCountProblems(circle_, *this);
    // Valid exactly when no problem text was added.
    return MakeValidationResult(description.empty(), ToDescription(description));
}

// Only the factory stores such values (the setters keep radii within [0, 1] and pitches within (0, 1)):
// a radius that is negative or not a number, and, under the circular strategy, a pitch that is not
// positive, which would lay out rings of no or negative steps.
std::string CPatternCircle::GeometryProblems() const {
    std::string problems;
    // Negated so that NaN radii are caught.
    if (!(circle_.innerRadius >= 0.0))
        problems += "InnerRadius out of range. ";
    if (!(circle_.outerRadius >= 0.0))
        problems += "OuterRadius out of range. ";
    // Only the circular record's pitches are tested, and only while that kind is live.
    if (circle_.circularKind && !(circle_.circular.pitchR > 0.0))
        problems += "PitchR out of range. ";
    if (circle_.circularKind && !(circle_.circular.pitchT > 0.0))
        problems += "PitchT out of range. ";
    return problems;
}

double CPatternCircle::EffectiveLoopTime() {
    ValidateOrThrow();
    return CircleEffectiveLoopTime(circle_, *this);
}

std::uint8_t CPatternCircle::PointFlags() const {
    // Any pattern not marked as exclusion acquires.
    return IsExclusion() ? PointFlag_Blank : PointFlag_Acquire;
}

void CPatternCircle::UpdateExclusionShape() {
    // Without an exclusion shape there is nothing to keep in step.
    if (!Shape())
        return;
    // ClampToField applies only to the values handed to the shape; circle_ keeps its own.
    CheckResult(Shape()->put_Center(CreateCoordinate(ClampToField(circle_.center))));
    CheckResult(Shape()->put_InnerRadius(ClampToField(circle_.innerRadius)));
    CheckResult(Shape()->put_OuterRadius(ClampToField(circle_.outerRadius)));
    CheckResult(Shape()->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    // The DAC ranges come from the current alignment, which is why OnRenderingSettingsChanged
    // calls this too.
    CheckResult(Shape()->put_DACRangeX(CreateRange(GetAlignmentX().range)));
    CheckResult(Shape()->put_DACRangeY(CreateRange(GetAlignmentY().range)));
}

// Common properties first, then the circle's own through the target's setters; the first failing setter
// ends the copy with its error, and what was copied before stays copied.
void CPatternCircle::CopyCirclePropertiesTo(IPatternCircle* target) {
    CopyCommonPatternProperties(this, target);
    CheckResult(target->put_Center(CreateCoordinate(circle_.center)));
    CheckResult(target->put_InnerRadius(circle_.innerRadius));
    CheckResult(target->put_OuterRadius(circle_.outerRadius));
    CheckResult(target->put_InnerDwellTime(circle_.innerDwellTime));
    CheckResult(target->put_OuterDwellTime(circle_.outerDwellTime));
    // MakeStrategy gives only the live kind, so the target switches to that kind.
    CheckResult(target->put_ScanStrategy(MakeStrategy()));
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    CheckResult(target->put_InnerCircleBlankingTime(circle_.innerCircleBlankingTime));
}

CComPtr<IPatternCircle> CreateCircularScanPattern(coordinate<double> center, double radius,
                                                  std::int32_t numberOfPoints, double dwellTime) {
    auto circle = CComObjectEx<CPatternCircle>::CreateInstance<IPatternCircle>();
    // Constructed with defaults, then overwritten by the CircularScanValues record.
    const FactoryValues values = CircularScanValues(center, radius, numberOfPoints, dwellTime);
    CheckResult(QueryAs<IFactoryConstructed>(circle.Get())->StoreFactoryValues(&values));
    return circle;
}

} // namespace Norvane::Lumis::Scanning
