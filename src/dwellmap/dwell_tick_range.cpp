#include "dwellmap/dwell_tick_range.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Four chains over every fourth point, in locals (a member could alias the points, so the compiler
// would store it after every point), overlap in the processor; the remaining points join the first.
Extremes ChainExtremes(const PatternPoint* point, const PatternPoint* end, Extremes start) {
    Extremes a = start;
    Extremes b = a;
    Extremes c = a;
    Extremes d = a;
    const PatternPoint* const groupsEnd = point + (end - point) / 4 * 4;
    for (; point != groupsEnd; point += 4) {
        a.Include(point[0].dwell);
        b.Include(point[1].dwell);
        c.Include(point[2].dwell);
        d.Include(point[3].dwell);
    }
    for (; point != end; ++point)
        a.Include(point->dwell);
    a.Include(b);
    a.Include(c);
    a.Include(d);
    return a;
}

#if defined(__SSE2__)

// Two points fill a 128-bit register, their dwells in the 16-bit lanes 2 and 6; the other lanes (the
// positions and flags) are carried along and never read. SSE2 orders 16-bit lanes as signed numbers, so
// every lane is offset by 0x8000, which turns the unsigned order into the signed one, and the offset
// comes off the lanes read at the end. Eight points a step in two pairs of running extremes, the points
// past the last whole step through the chains.
class VectorExtremes {
  public:
    static constexpr std::size_t kPointsPerStep = 8;

    explicit VectorExtremes(Extremes start)
        : minimum_(_mm_set1_epi16(Biased(start.minimum))), maximum_(_mm_set1_epi16(Biased(start.maximum))),
          minimum2_(minimum_), maximum2_(maximum_) {}

    void IncludeStep(const PatternPoint* points) {
        const __m128i* block = reinterpret_cast<const __m128i*>(points);
        const __m128i first = _mm_xor_si128(_mm_loadu_si128(block), Offset());
        const __m128i second = _mm_xor_si128(_mm_loadu_si128(block + 1), Offset());
        const __m128i third = _mm_xor_si128(_mm_loadu_si128(block + 2), Offset());
        const __m128i fourth = _mm_xor_si128(_mm_loadu_si128(block + 3), Offset());
        minimum_ = _mm_min_epi16(minimum_, _mm_min_epi16(first, second));
        maximum_ = _mm_max_epi16(maximum_, _mm_max_epi16(first, second));
        minimum2_ = _mm_min_epi16(minimum2_, _mm_min_epi16(third, fourth));
        maximum2_ = _mm_max_epi16(maximum2_, _mm_max_epi16(third, fourth));
    }

    Extremes Result() const {
        const __m128i minimum = _mm_min_epi16(minimum_, minimum2_);
        const __m128i maximum = _mm_max_epi16(maximum_, maximum2_);
        return {std::min(Unbiased(_mm_extract_epi16(minimum, 2)), Unbiased(_mm_extract_epi16(minimum, 6))),
                std::max(Unbiased(_mm_extract_epi16(maximum, 2)), Unbiased(_mm_extract_epi16(maximum, 6)))};
    }

  private:
    static __m128i Offset() { return _mm_set1_epi16(static_cast<short>(0x8000)); }
    static short Biased(std::uint16_t dwell) { return static_cast<short>(dwell ^ 0x8000u); }
    static std::uint16_t Unbiased(int lane) { return static_cast<std::uint16_t>(lane ^ 0x8000); }

    __m128i minimum_;
    __m128i maximum_;
    __m128i minimum2_;
    __m128i maximum2_;
};

Extremes DwellExtremes(std::span<const PatternPoint> points, Extremes start) {
    VectorExtremes vector(start);
    const PatternPoint* point = points.data();
    const PatternPoint* const end = point + points.size();
    const PatternPoint* const stepsEnd =
        point + points.size() / VectorExtremes::kPointsPerStep * VectorExtremes::kPointsPerStep;
    for (; point != stepsEnd; point += VectorExtremes::kPointsPerStep)
        vector.IncludeStep(point);
    return ChainExtremes(point, end, vector.Result());
}

#else

Extremes DwellExtremes(std::span<const PatternPoint> points, Extremes start) {
    return ChainExtremes(points.data(), points.data() + points.size(), start);
}

#endif

} // namespace

void DwellTickRange::Include(std::span<const PatternPoint> points) {
    const Extremes extremes = DwellExtremes(points, {minimum_, maximum_});
    minimum_ = extremes.minimum;
    maximum_ = extremes.maximum;
    empty_ = empty_ && points.empty();
}

void DwellTickRange::Include(std::uint16_t dwellTicks) {
    minimum_ = std::min(minimum_, dwellTicks);
    maximum_ = std::max(maximum_, dwellTicks);
    empty_ = false;
}

void DwellTickRange::Include(const DwellTickRange& other) {
    if (other.empty_)
        return;
    Include(other.minimum_);
    Include(other.maximum_);
}

} // namespace Norvane::Dwellmap
