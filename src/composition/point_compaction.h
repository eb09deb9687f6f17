// The compaction of a filter pass, in the header so that each pass's containment test is inlined into
// the loop over its points. The pass asks for stretches of exposing points that are all inside or all
// outside the shape, and moves each kept stretch with one copy.
#pragma once

#include "dwellmap/dwell_tick_range.h"

#include <beamweaver/dwellmap.h>

#include <cstdint>
#include <cstring>
#include <span>

namespace Norvane::Lumis::Scanning {

namespace compaction {

// Dwell tick counts by which the filter recognises, and with which it regenerates, the lead-in: the
// default pre-blanking time (1e-6 s) and start asymmetry time (5e-8 s) at 2.5e-8 s per tick.
constexpr std::uint16_t kLeadInBlankTicks = 40;
constexpr std::uint16_t kStartAsymmetryTicks = 2;

enum class PointClass { Exposing, LeadInBlank, StartAsymmetry, Other };

// Only the acquire and blank bits decide; other bits (such as the sync marker) are ignored.
inline PointClass Classify(const PatternPoint& point) {
    switch (point.flags & (PointFlag_Acquire | PointFlag_Blank)) {
    case PointFlag_Acquire:
        return PointClass::Exposing;
    case PointFlag_Blank:
        return point.dwell == kLeadInBlankTicks ? PointClass::LeadInBlank : PointClass::Other;
    case 0:
        return point.dwell == kStartAsymmetryTicks ? PointClass::StartAsymmetry : PointClass::Other;
    default:
        return PointClass::Other;
    }
}

// The write side of the compaction: points are written over those already read. The dwell span of what
// is written is taken as it is written, while the points are in the cache.
class PointWriter {
  public:
    explicit PointWriter(std::span<PatternPoint> points) : points_(points) {}

    std::uint32_t Written() const { return written_; }
    const Dwellmap::DwellTickRange& WrittenTicks() const { return ticks_; }
    // How many points may be written before the one at index read without overwriting an unread point:
    // the one at read itself (the caller holds it) and the room left by the points dropped so far.
    std::uint32_t RoomBefore(std::uint32_t read) const { return read + 1 - written_; }
    const PatternPoint& Last() const { return points_[written_ - 1]; }

    void Write(PatternPoint point) {
        StorePoint(points_.data() + written_++, point);
        ticks_.Include(point.dwell);
    }
    // Moves points that begin at or after the write position down to it (points already in place stay).
    void Move(std::span<const PatternPoint> run) {
        PatternPoint* const target = points_.data() + written_;
        if (target != run.data())
            std::memmove(target, run.data(), run.size_bytes());
        ticks_.Include(std::span<const PatternPoint>(target, run.size()));
        written_ += static_cast<std::uint32_t>(run.size());
    }

  private:
    std::span<PatternPoint> points_;
    std::uint32_t written_ = 0;
    Dwellmap::DwellTickRange ticks_;
};

// A lead-in blank point rewritten at the position of the last written point, otherwise unchanged.
inline PatternPoint MovedTo(PatternPoint point, const PatternPoint& position) {
    point.x = position.x;
    point.y = position.y;
    return point;
}

// A kept exposing point after a start asymmetry: the lead-in is regenerated at its position, as far as
// the dropped points left room for it. There is always room for the asymmetry point (the one that made
// the lead-in pending was itself dropped); the blank point needs one more dropped point, which a normal
// rendering's leading blank point provides.
inline void WriteLeadInBefore(PointWriter& writer, std::uint32_t read, const PatternPoint& point) {
    if (writer.RoomBefore(read) >= 3)
        writer.Write(MakePoint(point.x, point.y, kLeadInBlankTicks, PointFlag_Blank));
    writer.Write(MakePoint(point.x, point.y, kStartAsymmetryTicks, 0));
}

} // namespace compaction

// Consecutive exposing points from the one asked for up to end (excluded), all inside the shape or all
// outside it.
struct Stretch {
    std::uint32_t end;
    bool inside;
};

inline bool IsExposing(const PatternPoint& point) {
    return compaction::Classify(point) == compaction::PointClass::Exposing;
}

// Stretches from a test of one point at a time: each stretch ends where the answer changes.
template <class Inside> class PointByPoint {
  public:
    explicit PointByPoint(Inside inside) : inside_(inside) {}

    Stretch Next(std::span<const PatternPoint> points, std::uint32_t read) {
        const bool inside = inside_(points[read]);
        const auto count = static_cast<std::uint32_t>(points.size());
        std::uint32_t end = read + 1;
        while (end < count && IsExposing(points[end]) && inside_(points[end]) == inside)
            ++end;
        return {end, inside};
    }

  private:
    Inside inside_;
};

// What a compaction kept: the first `kept` points, whose dwells span `ticks`.
struct CompactedPoints {
    std::uint32_t kept = 0;
    Dwellmap::DwellTickRange ticks;
};

// Drops the exposing points inside the shape and keeps the lead-in and post-blanking around the rest (as
// FilterPoints describes). stretches.Next(points, read) is asked only for an exposing point at read and
// gives the stretch that begins there; the points from read on are unchanged when it is asked.
template <class Stretches>
CompactedPoints CompactPoints(std::span<PatternPoint> points, Stretches& stretches) {
    compaction::PointWriter writer(points);
    bool pending = false;
    const auto count = static_cast<std::uint32_t>(points.size());
    std::uint32_t read = 0;
    while (read < count) {
        const PatternPoint point = points[read];
        switch (compaction::Classify(point)) {
        case compaction::PointClass::StartAsymmetry:
            pending = true;
            break;
        case compaction::PointClass::Exposing: {
            const Stretch stretch = stretches.Next(points, read);
            if (!stretch.inside) {
                if (pending)
                    compaction::WriteLeadInBefore(writer, read, point);
                pending = false;
                writer.Move(points.subspan(read, stretch.end - read));
            }
            read = stretch.end;
            continue;
        }
        case compaction::PointClass::LeadInBlank:
            if (pending)
                pending = false;
            else if (writer.Written() > 0)
                writer.Write(compaction::MovedTo(point, writer.Last()));
            break;
        case compaction::PointClass::Other:
            break;
        }
        ++read;
    }
    return {writer.Written(), writer.WrittenTicks()};
}

} // namespace Norvane::Lumis::Scanning
