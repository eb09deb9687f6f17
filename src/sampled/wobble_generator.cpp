#include "sampled/wobble_generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kFullScale = 65535.0;
constexpr std::uint16_t kCentre = 32768;

// The fast sine serves |a| <= kFastSineLimit: there the quadrant count k = round(a * 2 / pi) stays below
// 2^20, so k times each 33-bit part of pi / 2 is exact and the reduced argument r = a - k * pi / 2 is off
// by at most three roundings of about |r| <= pi / 4 plus k * 1e-37 (what the three parts miss of pi / 2),
// together below 4e-16.
constexpr double kFastSineLimit = 1048576.0;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiOver2Hi = 0x1.921fb54400000p+0;
constexpr double kPiOver2Mid = 0x1.0b4611a600000p-34;
constexpr double kPiOver2Lo = 0x1.3198a2e037073p-69;
// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 to the nearest whole number.
constexpr double kRoundShift = 0x1.8p52;

// A bound on |fast sine - std::sin| over the fast range, about nine times what its parts add up to: the
// reduction (4e-16), the Taylor polynomials' remainders on |r| <= pi / 4 ((pi/4)^17 / 17! = 4.7e-17 for
// the sine, (pi/4)^18 / 18! = 2e-18 for the cosine), their coefficients and evaluation (a few units in the
// last place, below 1e-15) and std::sin's own error (at most one unit in the last place, 1.1e-16).
constexpr double kFastSineError = 0x1p-46;

// The Taylor coefficients of sin r = r (1 + r^2 (-1/3! + r^2 (1/5! - ...))) up to r^15 and of
// cos r = 1 + r^2 (-1/2! + r^2 (1/4! - ...)) up to r^16, lowest power of r^2 first.
constexpr std::array<double, 7> kSineTerms = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,         1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
constexpr std::array<double, 8> kCosineTerms = {
    -1.0 / 2.0,       1.0 / 24.0,        -1.0 / 720.0,         1.0 / 40320.0,
    -1.0 / 3628800.0, 1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0};

// Two doubles processed together, and their bit patterns: plain operators act lane by lane, in the
// processor's 128-bit vector registers.
using Double2 [[gnu::vector_size(16)]] = double;
using Bits2 [[gnu::vector_size(16)]] = std::uint64_t;
constexpr std::size_t kLanes = 2;

// terms[i] + terms[i + 1] x.
template <std::size_t N>
[[gnu::always_inline]] inline Double2 Pair(const std::array<double, N>& terms, std::size_t i, Double2 x) {
    return terms[i] + terms[i + 1] * x;
}

// The sine's and the cosine's terms summed pairwise (fewer dependent steps than one term after the other).
[[gnu::always_inline]] inline Double2 SineSum(Double2 x) {
    const Double2 x2 = x * x;
    return Pair(kSineTerms, 0, x) + x2 * Pair(kSineTerms, 2, x) +
           x2 * x2 * (Pair(kSineTerms, 4, x) + x2 * kSineTerms[6]);
}

[[gnu::always_inline]] inline Double2 CosineSum(Double2 x) {
    const Double2 x2 = x * x;
    return Pair(kCosineTerms, 0, x) + x2 * Pair(kCosineTerms, 2, x) +
           x2 * x2 * (Pair(kCosineTerms, 4, x) + x2 * Pair(kCosineTerms, 6, x));
}

// Lanes where the mask is all ones keep their value, the others become zero.
[[gnu::always_inline]] inline Double2 Masked(Double2 value, Bits2 mask) {
    return std::bit_cast<Double2>(std::bit_cast<Bits2>(value) & mask);
}

// Lanes of yes where mask is all ones, of no where it is zero.
[[gnu::always_inline]] inline Double2 Select(Bits2 mask, Double2 yes, Double2 no) {
    return std::bit_cast<Double2>((std::bit_cast<Bits2>(yes) & mask) | (std::bit_cast<Bits2>(no) & ~mask));
}

// sin(a) within kFastSineError for |a| <= kFastSineLimit, in every lane: a = k * pi / 2 + r, and the
// quadrant k mod 4 picks sin r, cos r, -sin r or -cos r. a * 2 / pi + 1.5 * 2^52 holds k in the low bits
// of its significand (2^51 + k, and 2^51 is 0 mod 4), so the quadrant is read from its bits; both
// polynomials are evaluated and the quadrant selects between them and flips the sign bit, without a branch.
[[gnu::always_inline]] inline Double2 FastSine(Double2 a) {
    const Double2 shifted = a * kTwoOverPi + kRoundShift;
    const Double2 k = shifted - kRoundShift;
    const Double2 r = ((a - k * kPiOver2Hi) - k * kPiOver2Mid) - k * kPiOver2Lo;
    const Bits2 quadrant = std::bit_cast<Bits2>(shifted);
    const Double2 r2 = r * r;
    const Double2 sine = r + r * r2 * SineSum(r2);
    const Double2 cosine = 1.0 + r2 * CosineSum(r2);
    const auto odd = std::bit_cast<Bits2>((quadrant & 1U) != 0U);
    const Bits2 sign = (quadrant & 2U) << 62U;
    return std::bit_cast<Double2>(std::bit_cast<Bits2>(Select(odd, cosine, sine)) ^ sign);
}

double WobbleValue(double sine, double amplitude) {
    return sine * amplitude + 0.5;
}

std::uint16_t WobbleDac(double v) {
    if (std::isnan(v))
        return kCentre;
    const double dac = std::floor(v * kFullScale + 0.5);
    if (dac <= 0.0)
        return 0;
    if (dac >= kFullScale)
        return 65535;
    return static_cast<std::uint16_t>(dac);
}

// floor(w) held within 0..65535 when every value less than margin away from w gives the same; -1 when
// w is too close to a whole number (or not a number) to tell.
int DecidedDac(double w, double margin) {
    if (w - margin >= kFullScale)
        return 65535;
    if (w + margin < 1.0)
        return 0;
    if (!(w >= 0.0 && w < kFullScale + 1.0))
        return -1;
    const auto whole = static_cast<int>(w);
    const double fraction = w - whole;
    if (!(fraction > margin && fraction < 1.0 - margin))
        return -1;
    return whole;
}

constexpr std::size_t kBlockSamples = 256;

// The arguments of a run of samples on one axis and their fast sines (0 where the argument is outside
// the fast range), computed two at a time in a loop of their own. The loop always fills the whole block
// (samples past the list's end are computed and never stored). No multiply and add is fused, so every
// argument is t * frequency * 2 pi + phase rounded step by step, the argument the exact sine is evaluated
// at.
struct AxisBlock {
    std::array<double, kBlockSamples> arguments;
    std::array<double, kBlockSamples> sines;
};

void FillAxisBlock(AxisBlock& block, const WobbleAxisValues axis, std::size_t first, double dwellTime) {
    const Double2 lanes = {0.0, 1.0};
    const auto absolute = ~(Bits2{} + (1ULL << 63U));
    for (std::size_t j = 0; j < kBlockSamples; j += kLanes) {
        // The sample indices first + j + lane as doubles: exact, as the indices are below 2^53.
        const Double2 t = (static_cast<double>(first + j) + lanes) * dwellTime;
        const Double2 a = t * axis.frequency * kTwoPi + axis.phase;
        const auto fast = std::bit_cast<Bits2>(Masked(a, absolute) <= kFastSineLimit);
        const Double2 sines = FastSine(Masked(a, fast));
        std::memcpy(&block.arguments[j], &a, sizeof a);
        std::memcpy(&block.sines[j], &sines, sizeof sines);
    }
}

// One axis's DAC value per sample, the same as WobbleDac(WobbleValue(std::sin(a), A)) for the argument a
// of the sample: from the fast sine where that decides it, from std::sin where it does not.
class AxisSampler {
  public:
    // Sines within kFastSineError of each other move w = v * 65535 + 0.5 by at most 65536 |A| E; the
    // four roundings on the way from the sine to w add at most 65536 (|A| + 1) 2^-53 each, in either
    // sine's evaluation. A non-finite amplitude leaves no margin (infinite or NaN): every sample takes
    // std::sin.
    explicit AxisSampler(const WobbleAxisValues& axis)
        : axis_(axis), margin_(65536.0 * (std::fabs(axis.amplitude) * kFastSineError +
                                          (std::fabs(axis.amplitude) + 1.0) * 0x1p-50)) {}

    // The DAC value of the sample with argument a and fast sine fastSine.
    std::uint16_t Dac(double a, double fastSine) const {
        if (std::fabs(a) <= kFastSineLimit) {
            const double v = WobbleValue(fastSine, axis_.amplitude);
            const int dac = DecidedDac(v * kFullScale + 0.5, margin_);
            if (dac >= 0)
                return static_cast<std::uint16_t>(dac);
        }
        return WobbleDac(WobbleValue(std::sin(a), axis_.amplitude));
    }

  private:
    WobbleAxisValues axis_;
    double margin_;
};

} // namespace

void WriteWobblePoints(std::span<PatternPoint> points, const WobbleValues& values) {
    const AxisSampler x(values.x);
    const AxisSampler y(values.y);
    AxisBlock xBlock;
    AxisBlock yBlock;
    for (std::size_t first = 0; first < points.size(); first += kBlockSamples) {
        const std::size_t count = std::min(kBlockSamples, points.size() - first);
        FillAxisBlock(xBlock, values.x, first, values.dwellTime);
        FillAxisBlock(yBlock, values.y, first, values.dwellTime);
        for (std::size_t j = 0; j < count; ++j)
            StorePoint(&points[first + j],
                       MakePoint(x.Dac(xBlock.arguments[j], xBlock.sines[j]),
                                 y.Dac(yBlock.arguments[j], yBlock.sines[j]), 1, PointFlag_Acquire));
    }
}

} // namespace Norvane::Lumis::Scanning
