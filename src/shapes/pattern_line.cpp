/*
 * Serves the line pattern's COM properties over one LineGeometry value, each member running
 * through Guarded with the object's mutex. Pitch, dwell and multi-pass setters refuse values the
 * line generator cannot use. Dwell setters also recompute the dwell-time resolution from the
 * larger dwell, and the direction is stored unchecked. Loop times, validation and rendering
 * delegate to the line generator after ValidateOrThrow. RenderPointList sizes the list with
 * LineListPointCount and fills it with WriteLinePoints from the same geometry. Clone and CopyTo
 * replay each property through the target's setters.
 */
#include "shapes/pattern_line.h"

#include "base/geometry_io.h"
#include "core/pattern_copy.h"

#include <boost/thread/lock_types.hpp>

#include <algorithm>
#include <cmath>

namespace Norvane::Lumis::Scanning {

CPatternLine::CPatternLine() : IPatternShapeImpl<IPatternLine>(CLSID_PatternLine) {
    // The resolution follows the default dwell times from the start.
    UpdateResolutionForDwellTimes();
}

HRESULT CPatternLine::get_Begin(ICoordinateFloat** value) {
    return Guarded(IID_IPatternLine, Mutex(), value,
                   [&] { *value = CreateCoordinate(line_.begin).Detach(); });
}

HRESULT CPatternLine::put_Begin(ICoordinateFloat* value) {
    return Guarded(IID_IPatternLine, Mutex(), [&] { line_.begin = ReadRelativeCoordinate(value, "Begin"); });
}

HRESULT CPatternLine::get_End(ICoordinateFloat** value) {
    return Guarded(IID_IPatternLine, Mutex(), value, [&] { *value = CreateCoordinate(line_.end).Detach(); });
}

HRESULT CPatternLine::put_End(ICoordinateFloat* value) {
    return Guarded(IID_IPatternLine, Mutex(), [&] { line_.end = ReadRelativeCoordinate(value, "End"); });
}

HRESULT CPatternLine::get_BeginDwellTime(double* value) {
    return Guarded(IID_IPatternLine, Mutex(), value, [&] { *value = line_.beginDwellTime; });
}

HRESULT CPatternLine::put_BeginDwellTime(double value) {
    return PutDwellTime(value, &LineGeometry::beginDwellTime);
}

HRESULT CPatternLine::get_EndDwellTime(double* value) {
    return Guarded(IID_IPatternLine, Mutex(), value, [&] { *value = line_.endDwellTime; });
}

HRESULT CPatternLine::put_EndDwellTime(double value) {
    return PutDwellTime(value, &LineGeometry::endDwellTime);
}

HRESULT CPatternLine::get_Pitch(double* value) {
    return Guarded(IID_IPatternLine, Mutex(), value, [&] { *value = line_.pitch; });
}

HRESULT CPatternLine::put_Pitch(double value) {
    return Guarded(IID_IPatternLine, Mutex(), [&] {
        // The same open range as the circle's pitches; NaN fails both comparisons and is refused.
        if (!(value > 0.0 && value < 1.0))
            return E_INVALIDARG;
        line_.pitch = value;
        return S_OK;
    });
}

HRESULT CPatternLine::get_ScanDirection(ScanDirection* value) {
    return Guarded(IID_IPatternLine, Mutex(), value, [&] { *value = line_.scanDirection; });
}

HRESULT CPatternLine::put_ScanDirection(ScanDirection value) {
    // Any value is stored; LayOutLine treats everything except ScanDirection_Reverse as forward.
    return Guarded(IID_IPatternLine, Mutex(), [&] { line_.scanDirection = value; });
}

HRESULT CPatternLine::get_TransformationMatrix(ITransformationMatrix2D** value) {
    return Guarded(IID_IPatternLine, Mutex(), value,
                   [&] { *value = CreateMatrix(GetTransformationMatrix()).Detach(); });
}

HRESULT CPatternLine::put_TransformationMatrix(ITransformationMatrix2D* value) {
    return Guarded(IID_IPatternLine, Mutex(),
                   [&] { SetTransformationMatrix(ReadMatrixProperty(value, "TransformationMatrix")); });
}

HRESULT CPatternLine::get_MultiPass(MultiPass* value) {
    return Guarded(IID_IPatternLine, Mutex(), value, [&] { *value = line_.multiPass; });
}

// Only a single pass and a forward-and-return pass are rendered; other values would size the list for
// a return pass that is never written.
HRESULT CPatternLine::put_MultiPass(MultiPass value) {
    return Guarded(IID_IPatternLine, Mutex(), [&] {
        if (value != MultiPass_None && value != MultiPass_OneOrientation)
            return E_INVALIDARG;
        line_.multiPass = value;
        return S_OK;
    });
}

HRESULT CPatternLine::GetEffectiveLoopTime(double* loopTime) {
    return Guarded(IID_IPatternLine, Mutex(), loopTime, [&] { *loopTime = EffectiveLoopTime(); });
}

HRESULT CPatternLine::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IPatternLine, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

HRESULT CPatternLine::GetLoopTime(double* loopTime) {
    // For example, 1 µs pre-blanking, 11 points at a mean 2 µs with a return pass, and 3 µs
    // post-blanking give 1 + 44 + 3 = 48 µs.
    return Guarded(IID_IPatternLine, Mutex(), loopTime, [&] {
        *loopTime =
            GetPreBlankingTotalTime() + EffectiveLoopTime() * LinePassCount(line_) + GetPostBlankingTime();
    });
}

HRESULT CPatternLine::GetMinDwellTime(double* dwellTime) {
    // Uses the raw stored times, not values quantised to the resolution.
    return Guarded(IID_IPatternLine, Mutex(), dwellTime,
                   [&] { *dwellTime = std::min(line_.beginDwellTime, line_.endDwellTime); });
}

HRESULT CPatternLine::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IPatternLine, Mutex(), dwellTime,
                   [&] { *dwellTime = std::max(line_.beginDwellTime, line_.endDwellTime); });
}

// The box of the two corners (min, min) and (max, max) of Begin and End, not of the end points.
HRESULT CPatternLine::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IPatternLine, Mutex(), boundingBox, [&] {
        const coordinate<double> topLeft{std::min(line_.begin.x, line_.end.x),
                                         std::min(line_.begin.y, line_.end.y)};
        const coordinate<double> bottomRight{std::max(line_.begin.x, line_.end.x),
                                             std::max(line_.begin.y, line_.end.y)};
        *boundingBox = CreateRectangleInt(TransformedDacBox(topLeft, bottomRight)).Detach();
    });
}

HRESULT CPatternLine::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IPatternLine, Mutex(), [&] {
        // A null visitor gives E_POINTER; otherwise the visitor's own result comes back.
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitPatternLine(this);
    });
}

HRESULT CPatternLine::Clone(IPattern** clone) {
    return ClonePattern<IPatternLine>(Mutex(), CLSID_PatternLine, clone,
                                      [&](IPatternLine* copy) { CopyLinePropertiesTo(copy); });
}

HRESULT CPatternLine::CopyTo(IPattern* target) {
    return CopyPatternTo<IPatternLine>(Mutex(), target, "pIPattern object is null",
                                       [&](IPatternLine* copy) { CopyLinePropertiesTo(copy); });
}

HRESULT CPatternLine::StoreFactoryValues(const FactoryValues* values) {
    // The record's one dwellTime fills both ends, giving a constant dwell; direction and
    // multi-pass keep their current values, and nothing is range-checked.
    return StoreFactoryRecord<LineFactoryValues>(Mutex(), values, [&](const LineFactoryValues& record) {
        line_.begin = record.begin;
        line_.end = record.end;
        line_.pitch = record.pitch;
        line_.beginDwellTime = record.dwellTime;
        line_.endDwellTime = record.dwellTime;
        // Refreshed after both dwell times are set, so it follows the new dwell.
        UpdateResolutionForDwellTimes();
    });
}

ListRendering CPatternLine::RenderPointList() {
    // The lock is taken directly and nothing here catches, so exceptions from validation or
    // writing reach the caller.
    boost::unique_lock<ObjectMutex> lock(Mutex());
    ValidateOrThrow();
    // Sized from the same line_ that WriteLinePoints writes, so the writer's size check is met.
    CComPtr<IPatternPointList> list =
        CreatePointList(static_cast<std::uint32_t>(LineListPointCount(line_, *this)));
    WriteLinePoints(PointBufferView(list).Points(), line_, *this);
    // The points are laid out without the matrix, and TransformPointList runs once on the finished
    // list.
    TransformPointList({0.0, 0.0}, list);
    // The unquantised mean (begin + end) / 2 goes out with the resolution.
    return {list, CPattern::GetDwellTimeResolution(), LineMeanDwellTime(line_)};
}

HRESULT CPatternLine::PutDwellTime(double value, double LineGeometry::*field) {
    return Guarded(IID_IPatternLine, Mutex(), [&] {
        // Zero, negative, NaN and infinite dwell times are refused with E_INVALIDARG.
        if (!(value > 0.0 && std::isfinite(value)))
            return E_INVALIDARG;
        line_.*field = value;
        // Recomputed from the larger dwell after every accepted change.
        UpdateResolutionForDwellTimes();
        return S_OK;
    });
}

void CPatternLine::UpdateResolutionForDwellTimes() {
    UpdateDwellTimeResolution(std::max(line_.beginDwellTime, line_.endDwellTime));
}

// Dwell times the resolution cannot play, then a pitch that lays out no points (only the factory stores
// one: the setter keeps the pitch within (0, 1)).
CComPtr<IPatternValidationResult> CPatternLine::MakeValidation() {
    // Refreshed first, so IsPlayableDwellTime sees the resolution of the current dwell times.
    UpdateResolutionForDwellTimes();
    const double resolution = CPattern::GetDwellTimeResolution();
    // Each failing test clears valid and appends its own text, so all problems are listed
    // together.
    bool valid = true;
    std::u16string description;
    if (!IsPlayableDwellTime(line_.beginDwellTime, resolution)) {
        valid = false;
        description += u"BeginDwellTime out of range. ";
    }
    if (!IsPlayableDwellTime(line_.endDwellTime, resolution)) {
        valid = false;
        description += u"EndDwellTime out of range. ";
    }
    // Negated so that a NaN pitch is reported too.
    if (!(line_.pitch > 0.0)) {
        valid = false;
        description += u"Pitch out of range. ";
    }
    return MakeValidationResult(valid, description);
}

double CPatternLine::EffectiveLoopTime() {
    // Fails through ValidateOrThrow before any time is computed for an invalid line.
    ValidateOrThrow();
    return LineEffectiveLoopTime(line_);
}

// Common properties first, then the line's own through the target's setters; the first failing setter
// ends the copy with its error, and what was copied before stays copied.
void CPatternLine::CopyLinePropertiesTo(IPatternLine* target) {
    CopyCommonPatternProperties(this, target);
    CheckResult(target->put_Begin(CreateCoordinate(line_.begin)));
    CheckResult(target->put_End(CreateCoordinate(line_.end)));
    CheckResult(target->put_BeginDwellTime(line_.beginDwellTime));
    CheckResult(target->put_EndDwellTime(line_.endDwellTime));
    CheckResult(target->put_Pitch(line_.pitch));
    CheckResult(target->put_ScanDirection(line_.scanDirection));
    CheckResult(target->put_TransformationMatrix(CreateMatrix(GetTransformationMatrix())));
    // Copied last; the values this pattern stores are the two its own put_MultiPass accepts.
    CheckResult(target->put_MultiPass(line_.multiPass));
}

} // namespace Norvane::Lumis::Scanning
