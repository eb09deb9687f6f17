/*
 * Implements the rectangle pattern over RectangularFillPatternImpl, with the rectangle, scan
 * strategy and dwell times in geometry_ and a rectangle exclusion shape from Shape().
 * put_Rectangle, StoreFactoryValues, construction and settings changes all push the clamped
 * rectangle, matrix and DAC ranges to that shape. Timing, validation and point writing are left to
 * free Rectangle* helpers that receive geometry_ and *this. EffectiveLoopTime and RenderPointList
 * validate first. RenderPointList writes with either a mapped or a plain writer, then records
 * dwell ticks. Clone and CopyTo replay the properties through the target's setters.
 */
#include "shapes/pattern_rectangle.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"
#include "core/scan_strategy_conversions.h"
#include "dwellmap/pattern_point_list.h"
#include "shapes/rectangle_mapped_writer.h"

#include <boost/thread/lock_types.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace Norvane::Lumis::Scanning {

namespace {

std::u16string ToDescription(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

CPatternRectangle::CPatternRectangle()
    : RectangularFillPatternImpl(CLSID_PatternRectangle, CLSID_ShapeRectangle) {
    // The resolution is set from the default dwell times before the shape gets its first update.
    UpdateResolutionForDwellTimes();
    UpdateExclusionShape();
}

HRESULT CPatternRectangle::get_Rectangle(IRectangleFloat** value) {
    return Guarded(IID_IPatternRectangle, Mutex(), value,
                   [&] { *value = CreateRectangleFloat(geometry_.rectangle).Detach(); });
}

HRESULT CPatternRectangle::put_Rectangle(IRectangleFloat* value) {
    return Guarded(IID_IPatternRectangle, Mutex(), [&] {
        // If ReadRelativeRectangle refuses the value, neither geometry_ nor the shape changes;
        // otherwise the shape follows the new rectangle.
        geometry_.rectangle = ReadRelativeRectangle(value);
        UpdateExclusionShape();
    });
}

HRESULT CPatternRectangle::GetEffectiveLoopTime(double* loopTime) {
    return Guarded(IID_IPatternRectangle, Mutex(), loopTime, [&] { *loopTime = EffectiveLoopTime(); });
}

HRESULT CPatternRectangle::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPattern, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

// Every pass carries its own blanking; a frame, and a solid fill with an unknown MultiPass, is one pass.
HRESULT CPatternRectangle::GetLoopTime(double* loopTime) {
    return Guarded(IID_IPatternRectangle, Mutex(), loopTime, [&] {
        // For example, blanking totals of 2 and 1 around an effective loop of 10 with a
        // RectanglePassCount of 2 give a loop time of 26.
        const double pass = GetPreBlankingTotalTime() + EffectiveLoopTime() + GetPostBlankingTime();
        *loopTime = RectanglePassCount(geometry_.strategy) * pass;
    });
}

// The box of all four corners after the matrix, so that a rotated rectangle stays inside it.
HRESULT CPatternRectangle::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternRectangle, Mutex(), boundingBox, [&] {
        const RectangleFloat& area = geometry_.rectangle;
        const TransformationMatrix& m = GetTransformationMatrix();
        // This applies the full affine map including the translation: x' = m0·x + m1·y + m2 and y'
        // = m3·x + m4·y + m5.
        const auto map = [&](double x, double y) {
            return coordinate<double>{m.m0 * x + m.m1 * y + m.m2, m.m3 * x + m.m4 * y + m.m5};
        };
        const std::array corners{map(area.left, area.top), map(area.right, area.top),
                                 map(area.right, area.bottom), map(area.left, area.bottom)};
        // For example, a 90° rotation (m0 = 0, m1 = −1, m3 = 1, m4 = 0) of (0,0)–(2,1) maps the
        // corners to (0,0), (0,2), (−1,2) and (−1,0), giving a box from (−1,0) to (0,2).
        const RectangleFloat box = GetPointsBoundingBox(corners);
        // The corners are converted to DAC positions only after the box is found in relative
        // coordinates.
        const DacPosition topLeft = RelativeToDac(box.left, box.top);
        const DacPosition bottomRight = RelativeToDac(box.right, box.bottom);
        *boundingBox = CreateRectangleInt({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}).Detach();
    });
}

HRESULT CPatternRectangle::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternRectangle, Mutex(), [&] {
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternRectangle(this);
    });
}

HRESULT CPatternRectangle::Clone(IPattern** clone) {
    return ClonePattern<IPatternRectangle>(Mutex(), CLSID_PatternRectangle, clone,
                                           [&](IPatternRectangle* copy) { CopyRectanglePropertiesTo(copy); });
}

HRESULT CPatternRectangle::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternRectangle>(
        Mutex(), target, "pIPattern object is null",
        [&](IPatternRectangle* copy) { CopyRectanglePropertiesTo(copy); });
}

HRESULT CPatternRectangle::StoreFactoryValues(const FactoryValues* values) {
    return StoreFactoryRecord<RectangleFactoryValues>(Mutex(), values,
                                                      [&](const RectangleFactoryValues& record) {
                                                          // These values are stored untested, and the
                                                          // resolution is not recomputed here; MakeValidation
                                                          // recomputes it before any check.
                                                          geometry_.rectangle = record.rectangle;
                                                          geometry_.strategy = RectangularStrategy{};
                                                          geometry_.strategy.pitchX = record.pitchX;
                                                          geometry_.strategy.pitchY = record.pitchY;
                                                          geometry_.beginDwellTime = record.dwellTime;
                                                          geometry_.endDwellTime = record.dwellTime;
                                                          UpdateExclusionShape();
                                                      });
}

ListRendering CPatternRectangle::RenderPointList() {
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    // The list is created for overwrite and then filled by one of the writers below.
    CComPtr<IPatternPointList> list =
        CreatePointListForOverwrite(static_cast<std::uint32_t>(RectangleListPointCount(geometry_, *this)));
    {
        // The view lives in its own block, so it is gone before RecordListDwellTicks touches the
        // list.
        const PointBufferView view(list);
        // With a matrix, the mapped writer transforms each point about the origin as it writes;
        // without one, the plain writer skips the mapping.
        if (HasTransformation())
            WriteMappedRectanglePoints(view.Points(), geometry_, *this, MapAbout({0.0, 0.0}), PointFlags());
        else
            WriteRectanglePoints(view.Points(), geometry_, *this, PointFlags());
    }
    // The dwell ticks are recorded only after all points are written.
    Dwellmap::RecordListDwellTicks(list, RectangleDwellTicks(geometry_, *this));
    return {list, CPattern::GetDwellTimeResolution(), RectangleMeanDwellTime(geometry_)};
}

void CPatternRectangle::OnRenderingSettingsChanged(const PatternRenderingSettings&) {
    UpdateExclusionShape();
}

// Dwell times finer than the resolution first, then a rectangle or pitches that give no grid.
CComPtr<IPatternValidationResult> CPatternRectangle::MakeValidation() {
    UpdateResolutionForDwellTimes();
    const double resolution = CPattern::GetDwellTimeResolution();
    std::string description;
    // Each dwell is checked on its own, so both messages can appear together.
    if (!IsPlayableDwellTime(geometry_.beginDwellTime, resolution))
        description += "BeginDwellTime out of range. ";
    if (!IsPlayableDwellTime(geometry_.endDwellTime, resolution))
        description += "EndDwellTime out of range. ";
    // Grid problems are appended even after a dwell failure, so one result can list every problem.
    description += RectangleGridProblems(geometry_, *this);
    return MakeValidationResult(description.empty(), ToDescription(description));
}

double CPatternRectangle::EffectiveLoopTime() {
    ValidateOrThrow();
    return RectangleEffectiveLoopTime(geometry_, *this);
}

std::uint8_t CPatternRectangle::PointFlags() const {
    return IsExclusion() ? PointFlag_Blank : PointFlag_Acquire;
}

void CPatternRectangle::UpdateExclusionShape() {
    if (!Shape())
        return;
    // The shape gets the rectangle clamped to the field, while geometry_ keeps the value as it was
    // set.
    CheckResult(Shape()->put_Rectangle(CreateRectangleFloat(ClampToField(geometry_.rectangle))));
    CheckResult(Shape()->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    CheckResult(Shape()->put_DACRangeX(CreateRange(GetAlignmentX().range)));
    CheckResult(Shape()->put_DACRangeY(CreateRange(GetAlignmentY().range)));
}

// Common properties first, then the rectangle's own through the target's setters; the first failing
// setter ends the copy with its error, and what was copied before stays copied.
void CPatternRectangle::CopyRectanglePropertiesTo(IPatternRectangle* target) {
    CopyCommonPatternProperties(this, target);
    // The rectangle is copied before the dwells, strategy and matrix; the target's put_Rectangle
    // can refuse it and end the copy there.
    CheckResult(target->put_Rectangle(CreateRectangleFloat(geometry_.rectangle)));
    CheckResult(target->put_BeginDwellTime(geometry_.beginDwellTime));
    CheckResult(target->put_EndDwellTime(geometry_.endDwellTime));
    CheckResult(target->put_ScanStrategy(MakeScanStrategyRectangular(geometry_.strategy)));
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
}

} // namespace Norvane::Lumis::Scanning
