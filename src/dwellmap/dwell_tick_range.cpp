#include "dwellmap/dwell_tick_range.h"

#include <algorithm>

namespace Norvane::Dwellmap {

namespace {

// The running minimum and maximum of one chain of dwells, kept in registers.
struct Extremes {
    std::uint16_t minimum;
    std::uint16_t maximum;

    void Include(std::uint16_t dwell) {
        minimum = std::min(minimum, dwell);
        maximum = std::max(maximum, dwell);
    }
    void Include(const Extremes& other) {
        minimum = std::min(minimum, other.minimum);
        maximum = std::max(maximum, other.maximum);
    }
};

} // namespace

// Four chains over every fourth point, in locals (a member could alias the points, so the compiler
// would store it after every point), overlap in the processor; the remaining points join the first.
void DwellTickRange::Include(std::span<const PatternPoint> points) {
    Extremes a{minimum_, maximum_};
    Extremes b = a;
    Extremes c = a;
    Extremes d = a;
    const PatternPoint* point = points.data();
    const PatternPoint* const groupsEnd = point + (points.size() - points.size() % 4);
    for (; point != groupsEnd; point += 4) {
        a.Include(point[0].dwell);
        b.Include(point[1].dwell);
        c.Include(point[2].dwell);
        d.Include(point[3].dwell);
    }
    for (; point != points.data() + points.size(); ++point)
        a.Include(point->dwell);
    a.Include(b);
    a.Include(c);
    a.Include(d);
    minimum_ = a.minimum;
    maximum_ = a.maximum;
    empty_ = empty_ && points.empty();
}

} // namespace Norvane::Dwellmap
