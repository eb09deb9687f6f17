/*
 * Implements the polygon pattern over RectangularFillPatternImpl, keeping vertices, scan strategy
 * and dwell times in geometry_ alongside the exclusion shape returned by Shape(). Vertex edits go
 * to the shape first and then to geometry_. Construction and rendering-settings changes push the
 * matrix and DAC ranges to the shape. Timing, validation, point counting and point writing are
 * left to free Polygon* helpers that receive geometry_ and *this. EffectiveLoopTime and
 * RenderPointList validate before doing any work. Clone and CopyTo replay the properties through
 * the target's setters.
 */
#include "shapes/pattern_polygon.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "core/scan_strategy_conversions.h"

#include <boost/thread/lock_types.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// Each char becomes one char16_t, with no UTF-8 decoding.
std::u16string ToDescription(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

CPatternPolygon::CPatternPolygon() : RectangularFillPatternImpl(CLSID_PatternPolygon, CLSID_ShapePolygon) {
    // The resolution is set from the default dwell times before the shape gets its first update.
    UpdateResolutionForDwellTimes();
    UpdateExclusionShape();
}

// The shape takes the vertex first, so that a refusal there leaves both unchanged.
HRESULT CPatternPolygon::AddPoint(ICoordinateFloat* point) {
    return Guarded(IID_IPatternPolygon, Mutex(), [&] {
        // The coordinate is read, and possibly refused, before anything is changed.
        const coordinate<double> vertex = ReadRelativeCoordinate(point, "Point");
        CheckResult(Shape()->AddPoint(CreateCoordinate(vertex)));
        geometry_.vertices.push_back(vertex);
    });
}

HRESULT CPatternPolygon::ModifyPoint(std::int32_t index, ICoordinateFloat* point) {
    return Guarded(IID_IPatternPolygon, Mutex(), [&] {
        const coordinate<double> vertex = ReadRelativeCoordinate(point, "Point");
        // The point is read before the index is checked, so a bad coordinate is reported first. An
        // index equal to the vertex count is refused, so ModifyPoint cannot append.
        if (index < 0 || static_cast<std::size_t>(index) >= geometry_.vertices.size())
            throw std::invalid_argument("Index out of range");
        CheckResult(Shape()->ModifyPoint(index, CreateCoordinate(vertex)));
        geometry_.vertices[static_cast<std::size_t>(index)] = vertex;
    });
}

HRESULT CPatternPolygon::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<PolygonFactoryValues>(Mutex(), values, [&](const PolygonFactoryValues& record) {
        for (const coordinate<double>& vertex : record.vertices)
            CheckResult(Shape()->AddPoint(CreateCoordinate(ClampToField(vertex))));
        geometry_.vertices.insert(geometry_.vertices.end(), record.vertices.begin(), record.vertices.end());
        // The strategy is reset to its defaults, so only the two pitches come from the record.
        geometry_.strategy = RectangularStrategy{};
        geometry_.strategy.pitchX = record.pitchX;
        geometry_.strategy.pitchY = record.pitchY;
        // A single record dwell sets both ends, so the per-line dwell ramp is flat.
        geometry_.beginDwellTime = record.dwellTime;
        geometry_.endDwellTime = record.dwellTime;
        UpdateResolutionForDwellTimes();
    });
}

HRESULT CPatternPolygon::GetEffectiveLoopTime(double* loopTime) {
    return Guarded(IID_IPatternPolygon, Mutex(), loopTime, [&] { *loopTime = EffectiveLoopTime(); });
}

HRESULT CPatternPolygon::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPattern, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

// Every pass carries its own blanking; a frame is one pass.
HRESULT CPatternPolygon::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternPolygon, Mutex(), loopTime, [&] {
        // For example, pre-blanking 2, effective loop 10 and post-blanking 1 with a
        // PolygonPassCount of 3 gives a loop time of 3 × 13 = 39.
        const double pass = GetPreBlankingTotalTime() + EffectiveLoopTime() + GetPostBlankingTime();
        *loopTime = PolygonPassCount(geometry_.strategy) * pass;
    });
}

// The vertices' box, its two corners mapped by the matrix about the origin and put in order.
HRESULT CPatternPolygon::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternPolygon, Mutex(), boundingBox, [&] {
        // The box is taken over the untransformed vertices in relative coordinates.
        const RectangleFloat box = GetPointsBoundingBox(geometry_.vertices);
        *boundingBox =
            CreateRectangleInt(TransformedDacBox({box.left, box.top}, {box.right, box.bottom})).Detach();
    });
}

HRESULT CPatternPolygon::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternPolygon, Mutex(), [&] {
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternPolygon(this);
    });
}

HRESULT CPatternPolygon::Clone(IPattern** clone) {
    return ClonePattern<IPatternPolygon>(Mutex(), CLSID_PatternPolygon, clone,
                                         [&](IPatternPolygon* copy) { CopyPolygonPropertiesTo(copy); });
}

HRESULT CPatternPolygon::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternPolygon>(Mutex(), target, "pIPattern object is null",
                                          [&](IPatternPolygon* copy) { CopyPolygonPropertiesTo(copy); });
}

ListRendering CPatternPolygon::RenderPointList() {
    boost::unique_lock<ObjectMutex> lock(Mutex());
    // Validation happens before the list is sized, so an invalid geometry never reaches the point
    // count or the writer.
    ValidateOrThrow();
    CComPtr<IPatternPointList> list =
        CreatePointList(static_cast<std::uint32_t>(PolygonListPointCount(geometry_, *this)));
    WritePolygonPoints(PointBufferView(list).Points(), geometry_, *this, PointFlags());
    // The points are written untransformed and the matrix is applied to the whole list afterwards,
    // about the origin.
    TransformPointList({0.0, 0.0}, list);
    // The list is returned with the current dwell resolution and the polygon's mean dwell time.
    return {list, CPattern::GetDwellTimeResolution(), PolygonMeanDwellTime(geometry_)};
}

void CPatternPolygon::OnRenderingSettingsChanged(const PatternRenderingSettings&) {
    // New settings can change the alignment ranges, so the shape's DAC ranges and matrix are
    // pushed again.
    UpdateExclusionShape();
}

CComPtr<IPatternValidationResult> CPatternPolygon::MakeValidation() {
    // The resolution is refreshed first, so the dwell checks inside PolygonValidationProblems use
    // it; an empty description means valid.
    UpdateResolutionForDwellTimes();
    const std::string description = PolygonValidationProblems(geometry_, *this);
    return MakeValidationResult(description.empty(), ToDescription(description));
}

double CPatternPolygon::EffectiveLoopTime() {
    // Because of this check, both GetLoopTime and GetEffectiveLoopTime fail on an invalid pattern.
    ValidateOrThrow();
    return PolygonEffectiveLoopTime(geometry_, *this);
}

std::uint8_t CPatternPolygon::PointFlags() const {
    // A pattern marked as exclusion writes blanked points; otherwise its points acquire.
    return IsExclusion() ? PointFlag_Blank : PointFlag_Acquire;
}

void CPatternPolygon::UpdateExclusionShape() {
    // Without a shape there is nothing to update, and the call does nothing.
    if (!Shape())
        return;
    CheckResult(Shape()->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    CheckResult(Shape()->put_DACRangeX(CreateRange(GetAlignmentX().range)));
    CheckResult(Shape()->put_DACRangeY(CreateRange(GetAlignmentY().range)));
}

// Common properties first, then the polygon's own, its vertices appended after any the target holds, through
// the target's setters; the first failing setter ends the copy with its error, and what was copied before
// stays copied.
void CPatternPolygon::CopyPolygonPropertiesTo(IPatternPolygon* target) {
    CopyCommonPatternProperties(this, target);
    CheckResult(target->put_BeginDwellTime(geometry_.beginDwellTime));
    CheckResult(target->put_EndDwellTime(geometry_.endDwellTime));
    CheckResult(target->put_ScanStrategy(MakeScanStrategyRectangular(geometry_.strategy)));
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    // The vertices are copied last, one AddPoint each, so each vertex passes the target's own
    // checks.
    for (const coordinate<double>& vertex : geometry_.vertices)
        CheckResult(target->AddPoint(CreateCoordinate(vertex)));
}

} // namespace Norvane::Lumis::Scanning
