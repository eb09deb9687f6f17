#include "core/dac_affine_map.h"

#include "core/pattern_base.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Norvane::Lumis::Scanning {

namespace {

constexpr std::size_t kDacValues = 65536;

// The first step of Apply for every DAC value of one axis: the relative position minus the center.
std::vector<double> RelativeTerms(const DacAxis& axis, double center) {
    std::vector<double> terms(kDacValues);
    for (std::size_t value = 0; value < kDacValues; ++value)
        terms[value] = (static_cast<double>(value) - axis.minimum) / axis.span - center;
    return terms;
}

PatternPoint MovedTo(const PatternPoint& point, coordinate<double> moved) {
    return MakePoint(ClampToDac(moved.x), ClampToDac(moved.y), point.dwell, point.flags);
}

#if defined(__x86_64__)

// Four points at a time with AVX2: the same multiplications and additions in the same grouping (IEEE
// arithmetic gives the same result in a vector lane as in a scalar register; no fused multiply-add is
// enabled here), the DAC values read from the tables by gathers, and ClampToDac as max(v, 0) (NaN gives
// the 0), min(v, 65535) and truncation. Dwell and flags stay, the reserved byte is cleared as MakePoint
// does. Returns how many points it mapped (a multiple of four); the caller maps the rest.
__attribute__((target("avx2"))) std::size_t MapFoursAvx2(PatternPoint* points, std::size_t count,
                                                         const double* termsX, const double* termsY,
                                                         const TransformationMatrix& m, DacAxis x, DacAxis y,
                                                         coordinate<double> center) {
    const __m256i low16 = _mm256_set1_epi64x(0xFFFF);
    const __m256i kept = _mm256_set1_epi64x(0x00FFFFFF00000000);
    const __m256d m0 = _mm256_set1_pd(m.m0), m1 = _mm256_set1_pd(m.m1), m2 = _mm256_set1_pd(m.m2);
    const __m256d m3 = _mm256_set1_pd(m.m3), m4 = _mm256_set1_pd(m.m4), m5 = _mm256_set1_pd(m.m5);
    const __m256d cx = _mm256_set1_pd(center.x), cy = _mm256_set1_pd(center.y);
    const __m256d minX = _mm256_set1_pd(x.minimum), spanX = _mm256_set1_pd(x.span);
    const __m256d minY = _mm256_set1_pd(y.minimum), spanY = _mm256_set1_pd(y.span);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d top = _mm256_set1_pd(65535.0);
    const std::size_t fours = count / 4 * 4;
    for (std::size_t i = 0; i < fours; i += 4) {
        auto* at = reinterpret_cast<__m256i*>(points + i);
        const __m256i records = _mm256_loadu_si256(at);
        const __m256d dx = _mm256_i64gather_pd(termsX, _mm256_and_si256(records, low16), 8);
        const __m256d dy =
            _mm256_i64gather_pd(termsY, _mm256_and_si256(_mm256_srli_epi64(records, 16), low16), 8);
        const __m256d fx = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m0, dx), _mm256_mul_pd(m1, dy)), m2);
        const __m256d fy = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m3, dx), _mm256_mul_pd(m4, dy)), m5);
        const __m256d mx = _mm256_add_pd(minX, _mm256_mul_pd(spanX, _mm256_add_pd(cx, fx)));
        const __m256d my = _mm256_add_pd(minY, _mm256_mul_pd(spanY, _mm256_add_pd(cy, fy)));
        const __m128i qx = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(mx, zero), top));
        const __m128i qy = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(my, zero), top));
        const __m256i positions = _mm256_cvtepu32_epi64(_mm_or_si128(qx, _mm_slli_epi32(qy, 16)));
        _mm256_storeu_si256(at, _mm256_or_si256(positions, _mm256_and_si256(records, kept)));
    }
    return fours;
}

#endif

} // namespace

bool DacAffineMap::HasVectorTables() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void DacAffineMap::MapPoints(std::span<PatternPoint> points) const {
    if (points.size() < kTablePoints)
        MapPointsBy(MapPath::Direct, points);
    else
        MapPointsBy(HasVectorTables() ? MapPath::VectorTables : MapPath::Tables, points);
}

void DacAffineMap::MapPointsBy(MapPath path, std::span<PatternPoint> points) const {
    if (path == MapPath::Direct) {
        for (PatternPoint& point : points)
            StorePoint(&point, MovedTo(point, Apply(point.x, point.y)));
        return;
    }
    const std::vector<double> termsX = RelativeTerms(x_, center_.x);
    const std::vector<double> termsY = RelativeTerms(y_, center_.y);
    std::size_t first = 0;
#if defined(__x86_64__)
    if (path == MapPath::VectorTables)
        first = MapFoursAvx2(points.data(), points.size(), termsX.data(), termsY.data(), m_, x_, y_, center_);
#endif
    for (PatternPoint& point : points.subspan(first))
        StorePoint(&point, MovedTo(point, ApplyToRelative(termsX[point.x], termsY[point.y])));
}

} // namespace Norvane::Lumis::Scanning
