/*
 * Keeps the state every pattern shares (device configuration, rendering settings, matrix and
 * effective dwell resolution) and the arithmetic built on it. Relative positions become DAC values
 * through the alignment ranges. Blanking point counts and their dwell ticks come from the settings
 * and from effectiveResolution_, which UpdateDwellTimeResolution sets. AddPoints writes straight
 * runs into a point buffer or point list, and the lead-in and post-blanking writers call it. The
 * transform methods move finished points by the matrix about a center and skip all work when the
 * matrix is the identity.
 */
#include "core/pattern_base.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "core/dac_affine_map.h"
#include "core/rendering_limits.h"
#include "core/scan_device_config.h"
#include "dwellmap/pattern_point_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Norvane::Lumis::Scanning {

namespace {

[[noreturn]] void ThrowInvalidArgument(const char* message) {
    throw HResultException(E_INVALIDARG, message);
}

// Computed in double so that the difference of the range ends cannot overflow an integer type; a
// range of 0..65535 gives 65535.
double Span(const PatternAlignment& alignment) {
    return static_cast<double>(alignment.range.maximum) - static_cast<double>(alignment.range.minimum);
}

// A run as it is defined: the position summed step by step in floating point, clamped for each point;
// returns the clamped position one step past the last point.
DacPosition WriteRun(PatternPoint* out, DacPosition start, DacStep step, std::int32_t count,
                     std::uint16_t dwellTicks, std::uint8_t flags) {
    // The position is summed rather than computed as start + i·step, because the records are
    // defined by this summation and its rounding.
    double x = start.x;
    double y = start.y;
    for (std::int32_t i = 0; i < count; ++i) {
        StorePoint(out + i, MakePoint(ClampToDac(x), ClampToDac(y), dwellTicks, flags));
        x += step.x;
        y += step.y;
    }
    return {ClampToDac(x), ClampToDac(y)};
}

// Whole steps of at most 2^20 from a 32-bit start over fewer than 2^31 points keep every partial sum a
// whole number below 2^53, which floating point holds exactly: summing in integers gives the same
// positions without a floating-point addition chained from point to point.
constexpr double kLargestWholeStep = 1 << 20;

bool IsWholeStep(double step) {
    // NaN fails the first test and infinity fails the second, so both go through the
    // floating-point summation.
    return std::trunc(step) == step && std::abs(step) <= kLargestWholeStep;
}

std::uint16_t ClampWholeToDac(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 65535));
}

bool IsInDac(std::int64_t value) {
    return value >= 0 && value <= 65535;
}

// Positions move linearly along a run, so when its first and last points lie in the DAC range every
// point does, and each record is the one before plus the same 64-bit step: with both fields in range,
// x never carries into y nor y into the dwell, and the sum of the fields is linear in the index.
void WriteRunInsideDac(PatternPoint* out, const PatternPoint first, std::int64_t stepX, std::int64_t stepY,
                       std::int32_t count) {
    // The unsigned product wraps for a negative step, and the wrap cancels because each final
    // field is in range. With stepX -1 and stepY 1 the delta is 65535, so x 10, y 5 plus twice the
    // delta reads x 8, y 7.
    const auto start = std::bit_cast<std::uint64_t>(first);
    const auto delta = static_cast<std::uint64_t>(stepX + stepY * 65536);
    for (std::int32_t i = 0; i < count; ++i)
        StorePoint(out + i, std::bit_cast<PatternPoint>(start + delta * static_cast<std::uint64_t>(i)));
}

DacPosition WriteWholeStepRun(PatternPoint* out, DacPosition start, DacStep step, std::int32_t count,
                              std::uint16_t dwellTicks, std::uint8_t flags) {
    std::int64_t x = start.x;
    std::int64_t y = start.y;
    const auto stepX = static_cast<std::int64_t>(step.x);
    const auto stepY = static_cast<std::int64_t>(step.y);
    const std::int64_t last = count - 1;
    // These tests are done in 64 bits: a step of at most 2^20 times fewer than 2^31 points stays
    // far from overflow.
    if (IsInDac(x) && IsInDac(y) && IsInDac(x + stepX * last) && IsInDac(y + stepY * last)) {
        WriteRunInsideDac(
            out, MakePoint(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), dwellTicks, flags),
            stepX, stepY, count);
        return {ClampWholeToDac(x + stepX * count), ClampWholeToDac(y + stepY * count)};
    }
    // A run that leaves the range at either end clamps each point on its own, so positions pile up
    // at 0 or 65535 while the unclamped sum keeps going.
    for (std::int32_t i = 0; i < count; ++i) {
        StorePoint(out + i, MakePoint(ClampWholeToDac(x), ClampWholeToDac(y), dwellTicks, flags));
        x += stepX;
        y += stepY;
    }
    return {ClampWholeToDac(x), ClampWholeToDac(y)};
}

DacAxis AxisOf(const PatternAlignment& alignment) {
    return {static_cast<double>(alignment.range.minimum), Span(alignment)};
}

} // namespace

// Dwell ticks use the same 16-bit clamp as a DAC coordinate, so NaN gives 0.
std::uint16_t ToDwellTicks(double ticks) {
    return ClampToDac(ticks);
}

// Saturating truncation toward zero, where a plain cast of an out-of-range value would be
// undefined: NaN gives 0, -2.7 gives -2, and 3e9 gives 2147483647.
std::int32_t TruncToInt32(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

CPattern::CPattern() : CPattern(LoadScanDeviceConfig()) {}

CPattern::CPattern(const ScanDeviceConfig& config) : config_(config) {}

// The settings are stored before the hook runs, so any getter the derived class calls already
// returns the new values.
void CPattern::SetRenderingSettings(const PatternRenderingSettings& settings) {
    settings_ = settings;
    OnRenderingSettingsChanged(settings_);
}

// Picks the smallest power-of-two multiple of the device unit whose longest point dwell (factor ×
// resolution) reaches maxDwellTime, but never finer than the target resolution. For example, unit
// 1, factor 100 and maxDwellTime 1000 give ratio 10; log2 of 10 is about 3.32, so k = 4 and the
// resolution is 16, whose longest dwell of 1600 covers 1000.
void CPattern::UpdateDwellTimeResolution(double maxDwellTime) {
    const double unit = config_.dwellTimeUnit;
    const double ratio = maxDwellTime / (config_.maximumDwellTimeFactor * unit);
    const double k = std::ceil(std::log(ratio) / 0.6931471805599453);
    // A ratio of at most 1, or NaN, gives k ≤ 0 or NaN and keeps the unit itself.
    const double resolution = k > 0.0 ? unit * std::pow(2.0, k) : unit;
    effectiveResolution_ =
        resolution > settings_.targetDwellTimeResolution ? resolution : settings_.targetDwellTimeResolution;
}

double CPattern::GetMaxPointDwellTime() const {
    return config_.maximumDwellTimeFactor * effectiveResolution_;
}

// Returns at least one tick, even for an idle time that is zero, negative or NaN.
std::int32_t CPattern::GetGatePulseIdleTicks() const {
    return std::max(1, TruncToInt32(std::ceil(settings_.gatePulseIdleTime / effectiveResolution_)));
}

// The asymmetry time counts only when there is pre-blanking, as in GetLeadInPointCount and
// AddLeadInPoints.
double CPattern::GetPreBlankingTotalTime() const {
    return settings_.preBlankingTime > 0.0 ? settings_.preBlankingTime + settings_.patternStartAsymmetryTime
                                           : 0.0;
}

// The negated test makes NaN, like any time shorter than one tick, give no points. Otherwise it
// returns enough points that each holds at most the longest point dwell: a longest dwell of 1600
// and a time of 4000 give ceil(2.5) = 3.
std::int32_t CPattern::BlankingPointCount(double time) const {
    if (!(time >= effectiveResolution_))
        return 0;
    return TruncToInt32(std::ceil(time / GetMaxPointDwellTime()));
}

std::int32_t CPattern::GetPreBlankingPointCount() const {
    return BlankingPointCount(settings_.preBlankingTime);
}

std::int32_t CPattern::GetStartAsymmetryPointCount() const {
    return BlankingPointCount(settings_.patternStartAsymmetryTime);
}

std::int32_t CPattern::GetPostBlankingPointCount() const {
    return BlankingPointCount(settings_.postBlankingTime);
}

std::int32_t CPattern::GetLeadInPointCount() const {
    const std::int32_t preBlanking = GetPreBlankingPointCount();
    // Without pre-blanking the asymmetry points are not added either.
    if (preBlanking < 1)
        return preBlanking;
    // Saturates like each count does; a list sized from it is refused where the list is sized.
    return TruncToInt32(static_cast<double>(preBlanking) + GetStartAsymmetryPointCount());
}

// Names each count that saturated at the int32 maximum; the asymmetry count is checked only when
// pre-blanking uses it. When no count saturated, the message names the pitch instead.
std::string CPattern::OversizedListProblem() const {
    constexpr std::int32_t kFull = std::numeric_limits<std::int32_t>::max();
    std::string problems;
    if (GetPreBlankingPointCount() == kFull)
        problems += "PreBlankingTime out of range. ";
    if (GetPreBlankingPointCount() > 0 && GetStartAsymmetryPointCount() == kFull)
        problems += "PatternStartAsymmetryTime out of range. ";
    if (GetPostBlankingPointCount() == kFull)
        problems += "PostBlankingTime out of range. ";
    return problems.empty() ? "Pitch out of range. " : problems;
}

// On a range of 0..65535, a relative x of 0.5 gives 32767.5, which is truncated to 32767.
DacPosition CPattern::RelativeToDac(double x, double y) const {
    const auto& ax = settings_.alignmentX.range;
    const auto& ay = settings_.alignmentY.range;
    return {TruncToInt32(ax.minimum + Span(settings_.alignmentX) * x),
            TruncToInt32(ay.minimum + Span(settings_.alignmentY) * y)};
}

coordinate<double> CPattern::DacToRelative(double x, double y) const {
    return {(x - settings_.alignmentX.range.minimum) / Span(settings_.alignmentX),
            (y - settings_.alignmentY.range.minimum) / Span(settings_.alignmentY)};
}

std::int32_t CPattern::RelativeToDacSpanX(double length) const {
    return TruncToInt32(Span(settings_.alignmentX) * length);
}

std::int32_t CPattern::RelativeToDacSpanY(double length) const {
    return TruncToInt32(Span(settings_.alignmentY) * length);
}

// Snaps a relative length toward zero to whole DAC steps: on span 65535, a length of 0.00001 is
// 0.65535 steps, which truncates to 0.
double CPattern::QuantizeRelativeX(double length) const {
    return RelativeToDacSpanX(length) / Span(settings_.alignmentX);
}

double CPattern::QuantizeRelativeY(double length) const {
    return RelativeToDacSpanY(length) / Span(settings_.alignmentY);
}

PointRunEnd CPattern::AddPoints(std::span<PatternPoint> points, DacPosition start, DacStep step,
                                std::int32_t count, std::uint16_t dwellTicks, std::uint8_t flags,
                                std::int32_t firstIndex) const {
    // A zero count returns before the bounds test, so an empty run is accepted at any firstIndex,
    // even one past the end of points.
    if (count < 0 || firstIndex < 0)
        ThrowInvalidArgument("Invalid arguments.");
    if (count == 0)
        return {start, firstIndex};
    // The sum is formed in size_t so that two large int32 values cannot overflow before the
    // comparison.
    if (static_cast<std::size_t>(firstIndex) + static_cast<std::size_t>(count) > points.size())
        ThrowInvalidArgument("Invalid arguments.");
    PatternPoint* out = points.data() + firstIndex;
    // The integer path is taken only when both steps are whole; one fractional step sends the
    // whole run through the summation.
    const DacPosition end = IsWholeStep(step.x) && IsWholeStep(step.y)
                                ? WriteWholeStepRun(out, start, step, count, dwellTicks, flags)
                                : WriteRun(out, start, step, count, dwellTicks, flags);
    return {end, firstIndex + count};
}

PointRunEnd CPattern::AddPoints(IPatternPointList* list, DacPosition start, DacStep step, std::int32_t count,
                                std::uint16_t dwellTicks, std::uint8_t flags, std::int32_t firstIndex) const {
    if (count < 0 || firstIndex < 0 || list == nullptr)
        ThrowInvalidArgument("Invalid arguments.");
    if (count == 0)
        return {start, firstIndex};
    // Both values are below 2^31, so their sum fits in uint32. The view covers only the run, which
    // is why the inner call writes from index 0.
    const auto first = static_cast<std::uint32_t>(firstIndex);
    PointBufferView view(list, first, first + static_cast<std::uint32_t>(count));
    const PointRunEnd end = AddPoints(view.Points(), start, step, count, dwellTicks, flags, 0);
    // The next index is given in the list's own numbering, not the view's.
    return {end.endPosition, firstIndex + count};
}

std::int32_t CPattern::AddLeadInPoints(std::span<PatternPoint> points, DacPosition position,
                                       std::int32_t firstIndex) const {
    const std::int32_t preBlanking = GetPreBlankingPointCount();
    if (preBlanking == 0)
        return firstIndex;
    // Each pre-blanking point gets an equal share of the pre-blanking time and stays at position
    // with a zero step.
    const auto blankTicks = SharedDwellTicks(settings_.preBlankingTime, preBlanking);
    std::int32_t next =
        AddPoints(points, position, {}, preBlanking, blankTicks, PointFlag_Blank, firstIndex).nextIndex;
    const std::int32_t asymmetry = GetStartAsymmetryPointCount();
    if (asymmetry == 0)
        return next;
    const auto asymmetryTicks = SharedDwellTicks(settings_.patternStartAsymmetryTime, asymmetry);
    // The asymmetry points stay at the same position but are not blanked (flags 0).
    return AddPoints(points, position, {}, asymmetry, asymmetryTicks, 0, next).nextIndex;
}

std::int32_t CPattern::AddPostBlankingPoints(std::span<PatternPoint> points, DacPosition position,
                                             std::int32_t firstIndex) const {
    const std::int32_t postBlanking = GetPostBlankingPointCount();
    if (postBlanking == 0)
        return firstIndex;
    const auto ticks = SharedDwellTicks(settings_.postBlankingTime, postBlanking);
    return AddPoints(points, position, {}, postBlanking, ticks, PointFlag_Blank, firstIndex).nextIndex;
}

// Includes exactly the dwell values that AddLeadInPoints and AddPostBlankingPoints write, under
// the same conditions, so the range matches the records.
void CPattern::IncludeFramingDwellTicks(Dwellmap::DwellTickRange& range) const {
    if (const std::int32_t preBlanking = GetPreBlankingPointCount(); preBlanking > 0) {
        range.Include(SharedDwellTicks(settings_.preBlankingTime, preBlanking));
        if (const std::int32_t asymmetry = GetStartAsymmetryPointCount(); asymmetry > 0)
            range.Include(SharedDwellTicks(settings_.patternStartAsymmetryTime, asymmetry));
    }
    if (const std::int32_t postBlanking = GetPostBlankingPointCount(); postBlanking > 0)
        range.Include(SharedDwellTicks(settings_.postBlankingTime, postBlanking));
}

// Gives the time per point in ticks of the effective resolution: 4000 over 3 points at resolution
// 16 is 83.3 ticks, stored as 83.
std::uint16_t CPattern::SharedDwellTicks(double time, std::int32_t count) const {
    return ToDwellTicks(time / count / effectiveResolution_);
}

// Each of the six entries is compared with the identity within 1e-9, so a matrix that close counts
// as none and the Transform methods return at once.
bool CPattern::HasTransformation() const {
    const auto& m = matrix_;
    constexpr double tolerance = 1e-9;
    return !(std::abs(m.m0 - 1.0) < tolerance && std::abs(m.m1) < tolerance && std::abs(m.m2) < tolerance &&
             std::abs(m.m3) < tolerance && std::abs(m.m4 - 1.0) < tolerance && std::abs(m.m5) < tolerance);
}

// The map holds its own copies of the axes and the matrix, so later changes to the settings or to
// matrix_ do not reach a map already built.
DacAffineMap CPattern::MapAbout(coordinate<double> center) const {
    return {AxisOf(settings_.alignmentX), AxisOf(settings_.alignmentY), matrix_, center};
}

// Without offsets, truncating to 32 bits and then clamping to the DAC range gives exactly what clamping
// the mapped value does (both truncate toward zero, both give 0 for NaN), so that common case skips the
// intermediate integer.
void CPattern::TransformPoints(coordinate<double> center, std::span<PatternPoint> points,
                               DacPosition offset) const {
    if (!HasTransformation())
        return;
    const DacAffineMap map = MapAbout(center);
    if (offset == DacPosition{}) {
        map.MapPoints(points);
        return;
    }
    // The offset is added to reach the absolute DAC position the map works in. It is subtracted
    // again after the mapped value is truncated, and then the result is clamped.
    for (PatternPoint& point : points) {
        const coordinate<double> moved = map.Apply(point.x + offset.x, point.y + offset.y);
        StorePoint(&point, MakePoint(ClampToDac(static_cast<double>(TruncToInt32(moved.x)) - offset.x),
                                     ClampToDac(static_cast<double>(TruncToInt32(moved.y)) - offset.y),
                                     point.dwell, point.flags));
    }
}

void CPattern::TransformPointList(coordinate<double> center, IPatternPointList* list) const {
    // The null test comes first, so a null list is refused even when the matrix is the identity.
    if (list == nullptr)
        ThrowInvalidArgument("PatternPointList object is null.");
    if (!HasTransformation())
        return;
    PointBufferView view(list);
    TransformPoints(center, view.Points());
}

void CPattern::TransformSubPatterns(coordinate<double> center, ISubPatternCollection* collection) const {
    if (collection == nullptr)
        ThrowInvalidArgument("SubPatternCollection object is null.");
    if (!HasTransformation())
        return;
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    // Each sub-pattern is mapped with its own offset. A failing call throws and leaves the earlier
    // sub-patterns already transformed.
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> subPattern;
        CheckResult(collection->Item(i, &subPattern));
        std::uint16_t offsetX = 0;
        std::uint16_t offsetY = 0;
        CComPtr<IPatternPointList> list;
        CheckResult(subPattern->get_OffsetX(&offsetX));
        CheckResult(subPattern->get_OffsetY(&offsetY));
        CheckResult(subPattern->get_PointList(&list));
        PointBufferView view(list);
        TransformPoints(center, view.Points(), {offsetX, offsetY});
    }
}

void CPattern::SetFieldOfView(ISubPatternCollection* collection) const {
    if (collection == nullptr)
        ThrowInvalidArgument("SubPatternCollection object is null.");
    // The field of view is the alignment range on both axes, with left and top taken from the
    // minima.
    const RectangleInt field{settings_.alignmentX.range.minimum, settings_.alignmentY.range.minimum,
                             settings_.alignmentX.range.maximum, settings_.alignmentY.range.maximum};
    CheckResult(collection->put_FieldOfView(CreateRectangleInt(field)));
}

RectangleFloat CPattern::GetPointsBoundingBox(std::span<const coordinate<double>> points) {
    // The box starts inverted, so any point inside 0..65535 replaces all four sides. An empty span
    // gives left 65535 and right 0, and the single point (100, 200) gives a box of zero size at
    // that point.
    RectangleFloat box{65535.0, 65535.0, 0.0, 0.0};
    for (const auto& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

RectangleInt CPattern::TransformedDacBox(coordinate<double> topLeft, coordinate<double> bottomRight) const {
    const auto& m = matrix_;
    // Applies the matrix to relative positions directly, with no center, and then converts the
    // result to DAC.
    const auto toDac = [&](coordinate<double> p) {
        return RelativeToDac(m.m0 * p.x + m.m1 * p.y + m.m2, m.m3 * p.x + m.m4 * p.y + m.m5);
    };
    const DacPosition a = toDac(topLeft);
    const DacPosition b = toDac(bottomRight);
    // Ordering the two corners keeps left ≤ right and top ≤ bottom when the matrix mirrors an
    // axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Copies, in order, four properties that both shapes have. A failing get or put throws and leaves
// the earlier properties already copied.
void CopyCommonPatternProperties(IPatternShape* from, IPatternShape* to) {
    CComPtr<IPatternRenderingProperties> properties;
    CheckResult(from->get_RenderingProperties(&properties));
    CheckResult(to->put_RenderingProperties(properties));
    double interval = 0.0;
    CheckResult(from->get_AcquisitionUpdateInterval(&interval));
    CheckResult(to->put_AcquisitionUpdateInterval(interval));
    VARIANT_BOOL gatePulse = VARIANT_FALSE;
    CheckResult(from->get_EnableGatePulse(&gatePulse));
    CheckResult(to->put_EnableGatePulse(gatePulse));
    ScanSynchronizationSource source{};
    CheckResult(from->get_ScanSynchronizationSource(&source));
    CheckResult(to->put_ScanSynchronizationSource(source));
}

namespace {

template <class Size> CComPtr<IPatternPointList> CreateSizedPointList(std::uint32_t count, Size size) {
    // The count limit is checked before any object is created.
    CheckRenderingPointCount(count);
    CComPtr<IPatternPointList> list = CreateInstance<IPatternPointList>(CLSID_PatternPointList);
    const HRESULT hr = size(list.Get());
    // An out-of-memory result from sizing is reported as a rendering error naming the count; any
    // other failure is thrown as its HRESULT.
    if (hr == E_OUTOFMEMORY)
        ThrowRenderingOutOfMemory(count);
    CheckResult(hr);
    return list;
}

} // namespace

CComPtr<IPatternPointList> CreatePointList(std::uint32_t count) {
    return CreateSizedPointList(count, [count](IPatternPointList* list) { return list->SetCount(count); });
}

// Uses the same checks and errors as CreatePointList; only the sizing call differs.
CComPtr<IPatternPointList> CreatePointListForOverwrite(std::uint32_t count) {
    return CreateSizedPointList(
        count, [count](IPatternPointList* list) { return Dwellmap::SizePointListForOverwrite(list, count); });
}

CComPtr<ISubPatternCollection> CreateSubPatternCollection() {
    return CreateInstance<ISubPatternCollection>(CLSID_SubPatternCollection);
}

} // namespace Norvane::Lumis::Scanning
