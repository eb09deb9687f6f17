/*
 * Counts, writes and times the points of a circle pattern in one of five modes, chosen from fill
 * style, circular kind, multi-pass and scan type. Frame draws one ring on the outer radius. The
 * pass modes draw concentric rings PitchR apart whose dwell changes linearly from ring to ring.
 * Rectangular draws serpentine lines PitchY apart, and lines crossing the hole skip it through two
 * blanked groups. WriteCirclePoints surrounds the mode's points with lead-in and post-blanking
 * points. The counting helpers repeat the writers' tests and expressions so that
 * CircleListPointCount matches what is written.
 */
#include "shapes/circle_generator.h"

#include "base/hresult_exception.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The counting loops stop adding once past this, because any larger total is already rejected as
// oversized.
constexpr double kMaxListPoints = std::numeric_limits<std::int32_t>::max();

// Points of a ring in a pass: the full ring when its radius is at least 0.95 PitchR and its step exists,
// else the single centre point.
double PassRingPointCount(double radius, const CircularStrategy& strategy) {
    // The negated test also sends a NaN radius to the single-point case. Rings closer than 0.95
    // PitchR collapse to the centre.
    if (!(radius >= 0.95 * strategy.pitchR))
        return 1.0;
    const std::optional<double> step = RingAngularStep(strategy.pitchT, radius);
    // This is the same expression WritePass uses, and the extra point closes the ring at its start
    // angle.
    return step ? 1.0 + std::trunc(kTwoPi / *step) : 1.0;
}

double FramePointCount(double step) {
    const double count = std::trunc(kTwoPi / step);
    // Unlike the passes, the frame adds no closing point, and fewer than two points collapse to
    // one.
    return count < 2.0 ? 1.0 : count;
}

double FrameStepOrThrow(const CircleGeometry& geometry) {
    const std::optional<double> step = RingAngularStep(geometry.circular.pitchT, geometry.outerRadius);
    // Thrown as E_INVALIDARG, for both WriteFrame and the frame's loop time.
    if (!step)
        throw HResultException(E_INVALIDARG, "PitchT exceeds the diameter of the circle");
    return *step;
}

// Radius of ring j of a pass: anchored at the outer radius scanning outward, at the inner one inward.
double PassRadius(const CircleGeometry& geometry, bool outward, double rings, double j) {
    // With rings 3, PitchR 1, outer 10 and inner 8, outward gives radii 8, 9, 10 for j = 0..2 and
    // inward gives 10, 9, 8. The anchored ring lands exactly on its radius.
    const double fromAnchor = (rings - 1.0 - j) * geometry.circular.pitchR;
    return outward ? geometry.outerRadius - fromAnchor : geometry.innerRadius + fromAnchor;
}

double PassPointCount(const CircleGeometry& geometry, bool outward) {
    const double rings = CircleRingCount(geometry);
    double total = 0.0;
    // Stopping early avoids a loop of billions of rings; the result is then only known to exceed
    // the limit.
    for (double j = 0.0; j < rings && total <= kMaxListPoints; j += 1.0)
        total += PassRingPointCount(PassRadius(geometry, outward, rings, j), geometry.circular);
    return total;
}

// Dwell at distance rho in seconds, linear between the radii; a zero-width annulus has the inner dwell.
double RectangularDwellTime(const CircleGeometry& geometry, double rho) {
    const double width = geometry.outerRadius - geometry.innerRadius;
    // This avoids dividing by zero.
    if (width == 0.0)
        return geometry.innerDwellTime;
    // For example, inner radius 8 with 1 µs and outer radius 10 with 3 µs give 2 µs at rho 9.
    return (rho - geometry.innerRadius) * (geometry.outerDwellTime - geometry.innerDwellTime) / width +
           geometry.innerDwellTime;
}

// Half the chord at distance |y| from the centre of a circle of the given radius (0 outside it).
double HalfChord(double radius, double y) {
    // A zero, negative or NaN radius gives 0, which also keeps the division below away from zero.
    if (!(radius > 0.0))
        return 0.0;
    // Clamping to 1 keeps acos in its domain; |y| at or beyond the radius gives a half chord of 0.
    return radius * std::sin(std::acos(std::min(std::abs(y) / radius, 1.0)));
}

// One serpentine line of the rectangular mode, in offsets from the centre.
struct SerpentineLine {
    double y = 0.0;
    double firstX = 0.0;
    double step = 0.0;
    double positions = 0.0; // 1 + trunc(2w / PitchX)
    bool crossesHole = false;
    double partPoints = 0.0; // m + 1 (at least 0) points on each side of the hole
};

double SerpentineLineCount(const CircleGeometry& geometry) {
    // For example, outer radius 10 and PitchY 3 give 1 + trunc(20 / 3) = 7 lines, at y = -10, -7,
    // ..., 8.
    return 1.0 + std::trunc(2.0 * geometry.outerRadius / geometry.rectangular.pitchY);
}

SerpentineLine PlanSerpentineLine(const CircleGeometry& geometry, double k) {
    const RectangularStrategy& strategy = geometry.rectangular;
    SerpentineLine line;
    line.y = -geometry.outerRadius + k * strategy.pitchY;
    const double halfChord = HalfChord(geometry.outerRadius, line.y);
    const double steps = std::trunc(2.0 * halfChord / strategy.pitchX);
    // Even lines run toward +x and odd lines toward -x, which makes the serpentine.
    const bool forward = std::fmod(k, 2.0) == 0.0;
    line.step = forward ? strategy.pitchX : -strategy.pitchX;
    line.firstX = -line.step / 2.0 * steps;
    line.positions = steps + 1.0;
    // Only lines strictly inside the hole's radius are split.
    line.crossesHole = std::abs(line.y) < geometry.innerRadius;
    if (line.crossesHole) {
        const double holeChord = HalfChord(geometry.innerRadius, line.y);
        // With half chord 6, hole half chord 3 and PitchX 1, each side gets trunc(3) + 1 = 4
        // points. The max keeps the count from going negative.
        line.partPoints = std::max(std::trunc((halfChord - holeChord) / strategy.pitchX) + 1.0, 0.0);
    }
    return line;
}

double SerpentinePointCount(const CircleGeometry& geometry, const CPattern& pattern) {
    const double lines = SerpentineLineCount(geometry);
    const double group = BlankingGroupPointCount(
        geometry.innerCircleBlankingTime, pattern.GetDwellTimeResolution(), pattern.GetMaxPointDwellTime());
    double total = 0.0;
    for (double k = 0.0; k < lines && total <= kMaxListPoints; k += 1.0) {
        const SerpentineLine line = PlanSerpentineLine(geometry, k);
        // This matches WriteSerpentine: two runs of partPoints and two blanked groups per split
        // line.
        total += line.crossesHole ? 2.0 * (line.partPoints + group) : line.positions;
    }
    return total;
}

// Writes points into a span through the pattern's DAC conversion, advancing an index.
class CircleWriter {
  public:
    // geometry and pattern are held by reference and must outlive the writer. index starts after
    // the lead-in points.
    CircleWriter(std::span<PatternPoint> points, const CircleGeometry& geometry, const CPattern& pattern,
                 std::uint8_t flags, std::int32_t index)
        : points_(points), geometry_(geometry), pattern_(pattern), flags_(flags), index_(index) {}

    std::int32_t Index() const { return index_; }
    // This is the unclamped DAC position of the latest point, from which post-blanking continues.
    DacPosition Last() const { return last_; }

    // count points around the ring through start, the angle decreasing by step from point to point.
    void WriteRing(coordinate<double> start, double step, double count, std::uint16_t ticks) {
        const coordinate<double>& c = geometry_.center;
        // Radius and start angle are taken from the start point relative to the centre, so any
        // start on the ring works.
        const double radius = std::hypot(start.x - c.x, start.y - c.y);
        const double startAngle = std::atan2(start.y - c.y, start.x - c.x);
        for (double i = 0.0; i < count; i += 1.0) {
            const double angle = startAngle - i * step;
            WriteAt({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}, ticks, flags_);
        }
    }

    void WriteAt(coordinate<double> relative, std::uint16_t ticks, std::uint8_t flags) {
        // last_ keeps the unclamped position; only the stored record is clamped to the DAC range.
        last_ = pattern_.RelativeToDac(relative.x, relative.y);
        StorePoint(&points_[static_cast<std::size_t>(index_)],
                   MakePoint(ClampToDac(last_.x), ClampToDac(last_.y), ticks, flags));
        ++index_;
    }

    // count blanked points at one position, each with the same dwell.
    void WriteGroup(coordinate<double> relative, std::int32_t count, std::uint16_t ticks) {
        // A zero count, from blanking shorter than one resolution step, writes nothing and leaves
        // last_ unchanged.
        if (count == 0)
            return;
        last_ = pattern_.RelativeToDac(relative.x, relative.y);
        // With an empty DacStep, all count points sit at one position. AddPoints reports where the
        // next point goes.
        index_ =
            pattern_.AddPoints(points_, last_, DacStep{}, count, ticks, PointFlag_Blank, index_).nextIndex;
    }

  private:
    std::span<PatternPoint> points_;
    const CircleGeometry& geometry_;
    const CPattern& pattern_;
    std::uint8_t flags_;
    std::int32_t index_;
    DacPosition last_;
};

void WriteFrame(CircleWriter& writer, const CircleGeometry& geometry, const CPattern& pattern) {
    const double step = FrameStepOrThrow(geometry);
    const double r = pattern.GetDwellTimeResolution();
    // The outer dwell is capped at the pattern's longest point dwell before conversion to ticks.
    const std::uint16_t ticks =
        ToDwellTicks(std::min(geometry.outerDwellTime, pattern.GetMaxPointDwellTime()) / r);
    // The frame starts at angle 0 on the outer radius, where PreBlankingPosition leaves the beam.
    writer.WriteRing({geometry.center.x + geometry.outerRadius, geometry.center.y}, step,
                     FramePointCount(step), ticks);
}

void WritePass(CircleWriter& writer, const CircleGeometry& geometry, const CPattern& pattern, bool outward,
               std::uint8_t flags) {
    const double r = pattern.GetDwellTimeResolution();
    const double rings = CircleRingCount(geometry);
    // The increment is in whole ticks. With dwells 1 µs and 3 µs, 3 rings and resolution 0.1 µs,
    // it is trunc(1 µs / 0.1 µs) = 10, so an outward pass dwells 10, 20, 30 ticks.
    const double increment =
        rings > 1.0 ? std::trunc((geometry.outerDwellTime - geometry.innerDwellTime) / (rings - 1.0) / r)
                    : 0.0;
    const double firstTicks = std::trunc((outward ? geometry.innerDwellTime : geometry.outerDwellTime) / r);
    const double signedIncrement = outward ? increment : -increment;
    const coordinate<double>& c = geometry.center;
    for (double j = 0.0; j < rings; j += 1.0) {
        const double radius = PassRadius(geometry, outward, rings, j);
        const std::uint16_t ticks = ToDwellTicks(firstTicks + j * signedIncrement);
        const std::optional<double> step = RingAngularStep(geometry.circular.pitchT, radius);
        // This is the same test as PassRingPointCount, so each collapsed ring is counted and
        // written as one centre point.
        if (!(radius >= 0.95 * geometry.circular.pitchR) || !step) {
            writer.WriteAt(c, ticks, flags);
            continue;
        }
        // Neighbouring rings start half a step on opposite sides of angle 0, one step apart from
        // each other.
        const double half = std::fmod(j, 2.0) == 0.0 ? 0.5 : -0.5;
        const coordinate<double> start{c.x + radius * std::cos(half * *step),
                                       c.y + radius * std::sin(half * *step)};
        writer.WriteRing(start, *step, 1.0 + std::trunc(kTwoPi / *step), ticks);
    }
}

void WriteSerpentine(CircleWriter& writer, const CircleGeometry& geometry, const CPattern& pattern,
                     std::uint8_t flags) {
    const double r = pattern.GetDwellTimeResolution();
    const double blanking = geometry.innerCircleBlankingTime;
    const auto groupCount =
        static_cast<std::int32_t>(BlankingGroupPointCount(blanking, r, pattern.GetMaxPointDwellTime()));
    // The blanking time is shared evenly between the group's points and truncated to ticks; with
    // no group the ticks are unused.
    const std::uint16_t groupTicks = groupCount > 0 ? ToDwellTicks(std::trunc(blanking / groupCount / r)) : 0;
    const coordinate<double>& c = geometry.center;
    const auto writeRun = [&](const SerpentineLine& line, double firstX, double count) {
        for (double i = 0.0; i < count; i += 1.0) {
            const double x = firstX + i * line.step;
            writer.WriteAt(
                {c.x + x, c.y + line.y},
                ToDwellTicks(std::trunc(RectangularDwellTime(geometry, std::hypot(x, line.y)) / r)), flags);
        }
    };
    const double lines = SerpentineLineCount(geometry);
    for (double k = 0.0; k < lines; k += 1.0) {
        const SerpentineLine line = PlanSerpentineLine(geometry, k);
        if (!line.crossesHole) {
            writeRun(line, line.firstX, line.positions);
            continue;
        }
        // This mirrors the near run so that the far run ends at -firstX. With firstX -5, step 1
        // and partPoints 3, the near run is -5, -4, -3 and the far run 3, 4, 5.
        const double farStart = -line.firstX - (line.partPoints - 1.0) * line.step;
        writeRun(line, line.firstX, line.partPoints);
        // The first group sits one step past the near run and the second at the far run's start,
        // so the blanked beam crosses the hole between them.
        writer.WriteGroup({c.x + line.firstX + line.partPoints * line.step, c.y + line.y}, groupCount,
                          groupTicks);
        writer.WriteGroup({c.x + farStart, c.y + line.y}, groupCount, groupTicks);
        writeRun(line, farStart, line.partPoints);
    }
}

// Radial DAC steps of PitchR from the anchor, for the pre-blanking positions of the passes.
std::int32_t RadialOffset(const CircleGeometry& geometry, const CPattern& pattern) {
    // This is the radial distance, in DAC steps along x, between the anchored ring and the
    // opposite end of a pass.
    return TruncToInt32((CircleRingCount(geometry) - 1.0) *
                        pattern.RelativeToDacSpanX(geometry.circular.pitchR));
}

DacPosition InnerStart(const CircleGeometry& geometry, const CPattern& pattern) {
    const coordinate<double>& c = geometry.center;
    // When the inner radius admits a ring, blanking starts on +x at the outward pass's first ring;
    // otherwise it starts at the centre.
    if (geometry.innerRadius >= geometry.circular.pitchR &&
        2.0 * geometry.innerRadius >= geometry.circular.pitchT) {
        const DacPosition rim = pattern.RelativeToDac(c.x + geometry.outerRadius, c.y);
        return {rim.x - RadialOffset(geometry, pattern), rim.y};
    }
    return pattern.RelativeToDac(c.x, c.y);
}

DacPosition PreBlankingPosition(CircleMode mode, const CircleGeometry& geometry, const CPattern& pattern) {
    const coordinate<double>& c = geometry.center;
    switch (mode) {
    case CircleMode::Frame:
        return pattern.RelativeToDac(c.x + geometry.outerRadius, c.y);
    case CircleMode::OuterToInner: {
        const DacPosition inner = pattern.RelativeToDac(c.x + geometry.innerRadius, c.y);
        // The inward pass begins at inner radius plus (rings - 1) PitchR, measured in DAC steps
        // from the inner rim.
        return {inner.x + RadialOffset(geometry, pattern), inner.y};
    }
    case CircleMode::Rectangular:
        return pattern.RelativeToDac(c.x, c.y - geometry.outerRadius);
    case CircleMode::BothPasses:
    case CircleMode::InnerToOuter:
        break;
    }
    // Both of these begin with the outward pass.
    return InnerStart(geometry, pattern);
}

void WriteMode(CircleMode mode, CircleWriter& writer, const CircleGeometry& geometry, const CPattern& pattern,
               std::uint8_t flags) {
    switch (mode) {
    case CircleMode::Frame:
        WriteFrame(writer, geometry, pattern);
        return;
    case CircleMode::BothPasses:
        // The outward pass runs first and the inward pass brings the beam back.
        WritePass(writer, geometry, pattern, true, flags);
        WritePass(writer, geometry, pattern, false, flags);
        return;
    case CircleMode::OuterToInner:
        WritePass(writer, geometry, pattern, false, flags);
        return;
    case CircleMode::InnerToOuter:
        WritePass(writer, geometry, pattern, true, flags);
        return;
    case CircleMode::Rectangular:
        WriteSerpentine(writer, geometry, pattern, flags);
        return;
    }
}

// Σ dwell × ring points over the rings of a pass, dwell linear from the anchor's dwell time by Δ per ring.
double PassLoopTime(const CircleGeometry& geometry, bool outward) {
    const double rings = CircleRingCount(geometry);
    // Dwell times in seconds are used directly, without truncation to ticks or the maximum point
    // dwell.
    const double delta =
        rings > 1.0 ? (geometry.outerDwellTime - geometry.innerDwellTime) / (rings - 1.0) : 0.0;
    double total = 0.0;
    for (double k = 0.0; k < rings; k += 1.0) {
        // Outward, k counts down from the outer ring, the reverse of WritePass's order; the sum is
        // the same.
        const double radius = outward ? geometry.outerRadius - k * geometry.circular.pitchR
                                      : geometry.innerRadius + k * geometry.circular.pitchR;
        const double dwell =
            outward ? geometry.outerDwellTime - k * delta : geometry.innerDwellTime + k * delta;
        total += dwell * PassRingPointCount(radius, geometry.circular);
    }
    return total;
}

double SerpentineLoopTime(const CircleGeometry& geometry, const CPattern& pattern) {
    const double r = pattern.GetDwellTimeResolution();
    // Each split line adds two blanked groups that together take floor(blanking / r) ticks apiece.
    const double blankingTicks = std::floor(geometry.innerCircleBlankingTime / r);
    double ticks = 0.0;
    const auto addRun = [&](const SerpentineLine& line, double firstX, double count) {
        for (double i = 0.0; i < count; i += 1.0)
            ticks +=
                std::floor(RectangularDwellTime(geometry, std::hypot(firstX + i * line.step, line.y)) / r);
    };
    const double lines = SerpentineLineCount(geometry);
    for (double k = 0.0; k < lines; k += 1.0) {
        const SerpentineLine line = PlanSerpentineLine(geometry, k);
        if (!line.crossesHole) {
            addRun(line, line.firstX, line.positions);
            continue;
        }
        addRun(line, line.firstX, line.partPoints);
        addRun(line, -line.firstX - (line.partPoints - 1.0) * line.step, line.partPoints);
        ticks += 2.0 * blankingTicks;
    }
    // Ticks are converted back to seconds.
    return r * ticks;
}

} // namespace

std::optional<CircleMode> FindCircleMode(const CircleGeometry& geometry) {
    // Frame needs a circular kind and Rectangular a non-circular solid fill. A solid circular fill
    // then depends on multi-pass and scan type, and any other combination has no mode.
    if (geometry.fillStyle == FillStyle_Frame && geometry.circularKind)
        return CircleMode::Frame;
    if (geometry.fillStyle == FillStyle_Solid && !geometry.circularKind)
        return CircleMode::Rectangular;
    if (geometry.fillStyle != FillStyle_Solid)
        return std::nullopt;
    if (geometry.multiPass == MultiPass_OneOrientation)
        return CircleMode::BothPasses;
    if (geometry.multiPass == MultiPass_None && geometry.circular.scanType == CircleScanType_OuterToInner)
        return CircleMode::OuterToInner;
    if (geometry.multiPass == MultiPass_None && geometry.circular.scanType == CircleScanType_InnerToOuter)
        return CircleMode::InnerToOuter;
    return std::nullopt;
}

CircleMode ChooseCircleMode(const CircleGeometry& geometry) {
    if (const std::optional<CircleMode> mode = FindCircleMode(geometry))
        return *mode;
    // Callers reaching this without a valid mode get E_UNEXPECTED.
    throw HResultException(E_UNEXPECTED);
}

std::optional<double> RingAngularStep(double pitch, double radius) {
    // A chord cannot be longer than the diameter.
    if (pitch > 2.0 * radius)
        return std::nullopt;
    // theta is the angle of a chord of length pitch, and n rounds 2π / theta + 1. With radius 1
    // and pitch 1, theta = π/3, n = floor(7.5) = 7 and the step is 2π/6. Because theta is at most
    // π, n is at least 3.
    const double theta = 2.0 * std::asin(pitch / (2.0 * radius));
    const double n = std::floor(kTwoPi / theta + 1.0 + 0.5);
    return kTwoPi / (n - 1.0);
}

double CircleRingCount(const CircleGeometry& geometry) {
    const double pitch = geometry.circular.pitchR;
    // The 0.001 PitchR slack keeps a width that is a whole number of pitches, such as 2.000 / 1,
    // from losing its last ring to rounding: floor(2.001) + 1 = 3 rings.
    const double rings =
        std::floor((geometry.outerRadius - geometry.innerRadius + 0.001 * pitch) / pitch) + 1.0;
    // At least one ring, even when the outer radius is below the inner one.
    return std::max(rings, 1.0);
}

double CircleModePointCount(const CircleGeometry& geometry, const CPattern& pattern) {
    // With this many rings, each ring gives at least one point, so the ring count alone proves the
    // list oversized without looping.
    const bool tooManyRings = CircleRingCount(geometry) > kMaxListPoints;
    const std::optional<CircleMode> mode = FindCircleMode(geometry);
    if (!mode)
        return 0.0;
    switch (*mode) {
    case CircleMode::Frame: {
        const std::optional<double> step = RingAngularStep(geometry.circular.pitchT, geometry.outerRadius);
        // Frame with no step counts 0 points; writing or timing it throws instead.
        return step ? FramePointCount(*step) : 0.0;
    }
    case CircleMode::BothPasses:
        return tooManyRings ? 2.0 * CircleRingCount(geometry)
                            : PassPointCount(geometry, true) + PassPointCount(geometry, false);
    case CircleMode::OuterToInner:
        return tooManyRings ? CircleRingCount(geometry) : PassPointCount(geometry, false);
    case CircleMode::InnerToOuter:
        return tooManyRings ? CircleRingCount(geometry) : PassPointCount(geometry, true);
    case CircleMode::Rectangular:
        return SerpentineLineCount(geometry) > kMaxListPoints ? SerpentineLineCount(geometry)
                                                              : SerpentinePointCount(geometry, pattern);
    }
    return 0.0;
}

std::string CircleCountProblems(const CircleGeometry& geometry, const CPattern& pattern) {
    // The framing points are summed in doubles so that the total cannot overflow before the
    // comparison.
    const double framing =
        static_cast<double>(pattern.GetLeadInPointCount()) + pattern.GetPostBlankingPointCount();
    return framing + CircleModePointCount(geometry, pattern) > kMaxListPoints ? pattern.OversizedListProblem()
                                                                              : "";
}

std::int32_t CircleListPointCount(const CircleGeometry& geometry, const CPattern& pattern) {
    const std::string problems = CircleCountProblems(geometry, pattern);
    if (!problems.empty())
        throw std::invalid_argument(problems);
    // The sum fits in 32 bits here because CircleCountProblems accepted it.
    return static_cast<std::int32_t>(pattern.GetLeadInPointCount() + CircleModePointCount(geometry, pattern) +
                                     pattern.GetPostBlankingPointCount());
}

void WriteCirclePoints(std::span<PatternPoint> points, const CircleGeometry& geometry,
                       const CPattern& pattern, std::uint8_t flags) {
    const CircleMode mode = ChooseCircleMode(geometry);
    // Lead-in starts at index 0 from the mode's starting position and returns the index where the
    // mode's points begin.
    const std::int32_t modeStart =
        pattern.AddLeadInPoints(points, PreBlankingPosition(mode, geometry, pattern), 0);
    CircleWriter writer(points, geometry, pattern, flags, modeStart);
    WriteMode(mode, writer, geometry, pattern, flags);
    // Post-blanking continues from the last written point, at the index after it.
    pattern.AddPostBlankingPoints(points, writer.Last(), writer.Index());
}

double CircleEffectiveLoopTime(const CircleGeometry& geometry, const CPattern& pattern) {
    switch (ChooseCircleMode(geometry)) {
    case CircleMode::Frame:
        return FramePointCount(FrameStepOrThrow(geometry)) * geometry.outerDwellTime;
    case CircleMode::BothPasses:
        // The two passes are averaged, giving the time of one pass.
        return (PassLoopTime(geometry, true) + PassLoopTime(geometry, false)) / 2.0;
    case CircleMode::InnerToOuter:
        return PassLoopTime(geometry, true);
    case CircleMode::OuterToInner:
        return PassLoopTime(geometry, false);
    case CircleMode::Rectangular:
        return SerpentineLoopTime(geometry, pattern);
    }
    throw HResultException(E_UNEXPECTED);
}

double BlankingGroupPointCount(double total, double resolution, double maxPointDwell) {
    // A total below one resolution step, or NaN, gets no blanked points.
    if (!(total >= resolution))
        return 0.0;
    double share = total;
    double count = 1.0;
    // Each halving adds one point, not a doubling. With total 10 and maximum 3: shares of 5 and
    // then 2.5 give count 3, but 10 / 3 > 3, so count becomes ceil(10 / 3) = 4.
    while (share > maxPointDwell) {
        share /= 2.0;
        count += 1.0;
    }
    if (total / count > maxPointDwell)
        count = std::ceil(total / maxPointDwell);
    return count;
}

} // namespace Norvane::Lumis::Scanning
