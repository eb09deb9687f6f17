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

// The four points' positions as the low halves of their records, with dwell and flags (high) above.
__attribute__((target("avx2"), always_inline)) inline void StoreFour(PatternPoint* at, __m128i qx, __m128i qy,
                                                                     __m256i high) {
    const __m256i positions = _mm256_cvtepu32_epi64(_mm_or_si128(qx, _mm_slli_epi32(qy, 16)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_or_si256(positions, high));
}

// One output of ApplyToTerms for four summed terms. A bare axis (no translation, center 0, field from 0)
// leaves out the three additions of zero: they can only turn a -0 into a +0, which truncates alike.
template <bool Bare>
__attribute__((target("avx2"), always_inline)) inline __m256d
FinishFour(__m256d sum, __m256d shift, __m256d center, __m256d span, __m256d minimum) {
    if constexpr (Bare)
        return _mm256_mul_pd(span, sum);
    else
        return _mm256_add_pd(minimum, _mm256_mul_pd(span, _mm256_add_pd(center, _mm256_add_pd(sum, shift))));
}

// ClampToDac as max(v, 0) (NaN gives the 0), min(v, 65535) and truncation; a line known to map inside the
// field only truncates.
template <bool Clamp>
__attribute__((target("avx2"), always_inline)) inline __m128i TruncateFour(__m256d value) {
    if constexpr (Clamp)
        return _mm256_cvttpd_epi32(
            _mm256_min_pd(_mm256_max_pd(value, _mm256_setzero_pd()), _mm256_set1_pd(65535.0)));
    else
        return _mm256_cvttpd_epi32(value);
}

// The line's points four at a time: the same additions and multiplications in the same grouping as
// ApplyToTerms. Returns how many points it wrote (a multiple of four); the caller writes the rest.
template <bool Clamp, bool Bare>
__attribute__((target("avx2"))) std::size_t
WriteFoursAvx2(const MappedLine& line, std::uint64_t high, const TransformationMatrix& m, DacAxis x,
               DacAxis y, coordinate<double> center, PatternPoint* out) {
    const __m256i highs = _mm256_set1_epi64x(static_cast<long long>(high));
    const __m256d acrossX = _mm256_set1_pd(line.across.x), acrossY = _mm256_set1_pd(line.across.y);
    const __m256d m2 = _mm256_set1_pd(m.m2), m5 = _mm256_set1_pd(m.m5);
    const __m256d cx = _mm256_set1_pd(center.x), cy = _mm256_set1_pd(center.y);
    const __m256d minX = _mm256_set1_pd(x.minimum), spanX = _mm256_set1_pd(x.span);
    const __m256d minY = _mm256_set1_pd(y.minimum), spanY = _mm256_set1_pd(y.span);
    const double* alongX = line.alongX.data();
    const double* alongY = line.alongY.data();
    const std::size_t fours = line.alongX.size() / 4 * 4;
    for (std::size_t i = 0; i < fours; i += 4) {
        const __m256d sumX = _mm256_add_pd(_mm256_loadu_pd(alongX + i), acrossX);
        const __m256d sumY = _mm256_add_pd(_mm256_loadu_pd(alongY + i), acrossY);
        const __m128i qx = TruncateFour<Clamp>(FinishFour<Bare>(sumX, m2, cx, spanX, minX));
        const __m128i qy = TruncateFour<Clamp>(FinishFour<Bare>(sumY, m5, cy, spanY, minY));
        StoreFour(out + i, qx, qy, highs);
    }
    return fours;
}

// The compiler's own AVX-512 intrinsics start several operations from an undefined register, which its
// flow analysis reports as maybe used uninitialized; the lanes they leave undefined are never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// FinishFour and TruncateFour for eight values.
template <bool Bare>
__attribute__((target("avx512f"), always_inline)) inline __m512d
FinishEight(__m512d sum, __m512d shift, __m512d center, __m512d span, __m512d minimum) {
    if constexpr (Bare)
        return _mm512_mul_pd(span, sum);
    else
        return _mm512_add_pd(minimum, _mm512_mul_pd(span, _mm512_add_pd(center, _mm512_add_pd(sum, shift))));
}

template <bool Clamp>
__attribute__((target("avx512f"), always_inline)) inline __m256i TruncateEight(__m512d value) {
    if constexpr (Clamp)
        return _mm512_cvttpd_epi32(
            _mm512_min_pd(_mm512_max_pd(value, _mm512_setzero_pd()), _mm512_set1_pd(65535.0)));
    else
        return _mm512_cvttpd_epi32(value);
}

// The same as WriteFoursAvx2 eight points at a time with AVX-512 (the same operations in the same
// grouping, so the same records); returns how many points it wrote (a multiple of eight).
template <bool Clamp, bool Bare>
__attribute__((target("avx512f"))) std::size_t
WriteEightsAvx512(const MappedLine& line, std::uint64_t high, const TransformationMatrix& m, DacAxis x,
                  DacAxis y, coordinate<double> center, PatternPoint* out) {
    const __m512i highs = _mm512_set1_epi64(static_cast<long long>(high));
    const __m512d acrossX = _mm512_set1_pd(line.across.x), acrossY = _mm512_set1_pd(line.across.y);
    const __m512d m2 = _mm512_set1_pd(m.m2), m5 = _mm512_set1_pd(m.m5);
    const __m512d cx = _mm512_set1_pd(center.x), cy = _mm512_set1_pd(center.y);
    const __m512d minX = _mm512_set1_pd(x.minimum), spanX = _mm512_set1_pd(x.span);
    const __m512d minY = _mm512_set1_pd(y.minimum), spanY = _mm512_set1_pd(y.span);
    const double* alongX = line.alongX.data();
    const double* alongY = line.alongY.data();
    const std::size_t eights = line.alongX.size() / 8 * 8;
    for (std::size_t i = 0; i < eights; i += 8) {
        const __m512d sumX = _mm512_add_pd(_mm512_loadu_pd(alongX + i), acrossX);
        const __m512d sumY = _mm512_add_pd(_mm512_loadu_pd(alongY + i), acrossY);
        const __m256i qx = TruncateEight<Clamp>(FinishEight<Bare>(sumX, m2, cx, spanX, minX));
        const __m256i qy = TruncateEight<Clamp>(FinishEight<Bare>(sumY, m5, cy, spanY, minY));
        const __m512i positions = _mm512_cvtepu32_epi64(_mm256_or_si256(qx, _mm256_slli_epi32(qy, 16)));
        _mm512_storeu_si512(out + i, _mm512_or_si512(positions, highs));
    }
    return eights;
}

#pragma GCC diagnostic pop

#endif

// The record's dwell and flags in place above the position, the reserved byte cleared.
std::uint64_t HighHalf(std::uint16_t dwell, std::uint8_t flags) {
    return std::uint64_t{dwell} << 32 | std::uint64_t{flags} << 48;
}

bool InsideField(coordinate<double> position) {
    return position.x >= 0.0 && position.x <= 65535.0 && position.y >= 0.0 && position.y <= 65535.0;
}

} // namespace

bool DacAffineMap::HasVectorTables() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool DacAffineMap::HasWideVectors() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx512f");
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

bool DacAffineMap::LineEndsMapInside(const MappedLine& line) const {
    const std::size_t last = line.alongX.size() - 1;
    return InsideField(ApplyToTerms({line.alongX[0] + line.across.x, line.alongY[0] + line.across.y})) &&
           InsideField(ApplyToTerms({line.alongX[last] + line.across.x, line.alongY[last] + line.across.y}));
}

void DacAffineMap::WriteLine(const MappedLine& line, std::uint16_t dwell, std::uint8_t flags,
                             PatternPoint* out) const {
    static const LinePath path =
        HasWideVectors() ? LinePath::WideVector : (HasVectorTables() ? LinePath::Vector : LinePath::Portable);
    WriteLineBy(path, line, dwell, flags, out);
}

void DacAffineMap::WriteLineBy(LinePath path, const MappedLine& line, std::uint16_t dwell, std::uint8_t flags,
                               PatternPoint* out) const {
    const std::size_t count = line.alongX.size();
    if (count == 0)
        return;
    std::size_t first = 0;
#if defined(__x86_64__)
    if (path != LinePath::Portable) {
        const bool clamp = !LineEndsMapInside(line);
        const bool bare = m_.m2 == 0.0 && m_.m5 == 0.0 && center_.x == 0.0 && center_.y == 0.0 &&
                          x_.minimum == 0.0 && y_.minimum == 0.0;
        const auto write =
            path == LinePath::WideVector
                ? (clamp ? (bare ? WriteEightsAvx512<true, true> : WriteEightsAvx512<true, false>)
                         : (bare ? WriteEightsAvx512<false, true> : WriteEightsAvx512<false, false>))
                : (clamp ? (bare ? WriteFoursAvx2<true, true> : WriteFoursAvx2<true, false>)
                         : (bare ? WriteFoursAvx2<false, true> : WriteFoursAvx2<false, false>));
        first = write(line, HighHalf(dwell, flags), m_, x_, y_, center_, out);
    }
#endif
    for (std::size_t i = first; i < count; ++i) {
        const coordinate<double> moved =
            ApplyToTerms({line.alongX[i] + line.across.x, line.alongY[i] + line.across.y});
        StorePoint(out + i, MakePoint(ClampToDac(moved.x), ClampToDac(moved.y), dwell, flags));
    }
}

} // namespace Norvane::Lumis::Scanning
