#include "sampled/wobble_axis_decider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// The vector helpers below return 256-bit vectors by value, which GCC notes changes the calling
// convention without AVX (they take them by reference, which does not). They are all inlined into the
// one function that uses them, so no such vector ever crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kFullScale = 65535.0;
constexpr std::int32_t kCentre = 32768;
constexpr double kUnitRoundoff = 0x1p-53;
// An absolute allowance for roundings in the subnormal range, far above what they can add.
constexpr double kTinyError = 0x1p-1000;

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

// A bound on |fast sine - sin| and |fast cosine - cos| over the fast range, about nine times what its
// parts add up to: the reduction (4e-16), the Taylor polynomials' remainders on |r| <= pi / 4
// ((pi/4)^17 / 17! = 4.7e-17 for the sine, (pi/4)^18 / 18! = 2e-18 for the cosine), their coefficients
// and evaluation (a few units in the last place, below 1e-15).
constexpr double kFastSineError = 0x1p-46;

// The Taylor coefficients of sin r = r (1 + r^2 (-1/3! + r^2 (1/5! - ...))) up to r^15 and of
// cos r = 1 + r^2 (-1/2! + r^2 (1/4! - ...)) up to r^16, lowest power of r^2 first.
constexpr std::array<double, 7> kSineTerms = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,         1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
constexpr std::array<double, 8> kCosineTerms = {
    -1.0 / 2.0,       1.0 / 24.0,        -1.0 / 720.0,         1.0 / 40320.0,
    -1.0 / 3628800.0, 1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0};

// The largest step angle (the samples' angle times the lanes) the rotation takes: its sine and cosine
// are then within about 2^-30 of the exact step's, which keeps the growth of the error over a block
// below a thousandth of its size.
constexpr double kLargestStepAngle = 1048576.0;
// The widest w margin a block is decided with; wider ones would send more than about one sample in a
// hundred to std::sin, where evaluating std::sin for all of them is as quick.
constexpr double kWidestMargin = 0x1p-8;

// N doubles processed together, their bit patterns and N 32-bit integers: plain operators act lane by
// lane, in the processor's vector registers.
template <std::size_t N> struct Vectors {
    using Double [[gnu::vector_size(8 * N)]] = double;
    using Bits [[gnu::vector_size(8 * N)]] = std::uint64_t;
    using Int [[gnu::vector_size(4 * N)]] = std::int32_t;
};

// terms[i] + terms[i + 1] x.
template <class D, std::size_t T>
[[gnu::always_inline]] inline D Pair(const std::array<double, T>& terms, std::size_t i, const D& x) {
    return terms[i] + terms[i + 1] * x;
}

// The sine's and the cosine's terms summed pairwise (fewer dependent steps than one term after the other).
template <class D> [[gnu::always_inline]] inline D SineSum(const D& x) {
    const D x2 = x * x;
    return Pair(kSineTerms, 0, x) + x2 * Pair(kSineTerms, 2, x) +
           x2 * x2 * (Pair(kSineTerms, 4, x) + x2 * kSineTerms[6]);
}

template <class D> [[gnu::always_inline]] inline D CosineSum(const D& x) {
    const D x2 = x * x;
    return Pair(kCosineTerms, 0, x) + x2 * Pair(kCosineTerms, 2, x) +
           x2 * x2 * (Pair(kCosineTerms, 4, x) + x2 * Pair(kCosineTerms, 6, x));
}

// sin(a) and cos(a) within kFastSineError for |a| <= kFastSineLimit, in every lane: a = k * pi / 2 + r,
// and the quadrant k mod 4 picks sin r, cos r, -sin r or -cos r for the sine, the next quadrant's for the
// cosine. a * 2 / pi + 1.5 * 2^52 holds k in the low bits of its significand (2^51 + k, and 2^51 is 0 mod
// 4), so the quadrant is read from its bits; both polynomials are evaluated and the quadrant selects
// between them and flips the sign bit, without a branch.
template <class D, class B>
[[gnu::always_inline]] inline void FastSineCosine(const D& a, D& sine, D& cosine) {
    const D shifted = a * kTwoOverPi + kRoundShift;
    const D k = shifted - kRoundShift;
    const D r = ((a - k * kPiOver2Hi) - k * kPiOver2Mid) - k * kPiOver2Lo;
    const B quadrant = std::bit_cast<B>(shifted);
    const D r2 = r * r;
    const D sineOfR = r + r * r2 * SineSum(r2);
    const D cosineOfR = 1.0 + r2 * CosineSum(r2);
    const auto odd = (quadrant & 1U) != 0U;
    sine = std::bit_cast<D>(std::bit_cast<B>(odd ? cosineOfR : sineOfR) ^ ((quadrant & 2U) << 62U));
    cosine = std::bit_cast<D>(std::bit_cast<B>(odd ? sineOfR : cosineOfR) ^ (((quadrant + 1U) & 2U) << 62U));
}

// The DAC value of w = (sine * amplitude + 0.5) * 65535 + 0.5 in every lane, or kUndecidedDac where a w
// less than margin away rounds differently. w is held within 0.5 .. 65535.5 first: that keeps the value
// within the field, and as margin is below 0.5, a held w at either end still decides (every w below
// 1 - margin gives 0, every w above 65535 + margin gives 65535). Truncation is floor for w >= 0.
template <class D, class I>
[[gnu::always_inline]] inline I DecidedDacs(const D& sine, double amplitude, double margin) {
    const D w = (sine * amplitude + 0.5) * kFullScale + 0.5;
    const D low = D{} + 0.5;
    const D high = D{} + (kFullScale + 0.5);
    const D held = w < low ? low : (w > high ? high : w);
    const I whole = __builtin_convertvector(held, I);
    const D fraction = held - __builtin_convertvector(whole, D);
    const I decided = __builtin_convertvector((fraction > margin) & (fraction < 1.0 - margin), I);
    return (whole & decided) | ~decided;
}

// What the rotation of one block needs besides the axis.
struct RotationBlock {
    std::size_t first;
    double dwellTime;
    WobbleAxisValues axis;
    double stepSine;
    double stepCosine;
    double margin;
};

// The DAC values of a whole block: lane l starts at the fast sine and cosine of sample first + l and
// turns by N samples' angle per step. Lanes whose start argument is outside the fast range (only ever
// samples past the caller's count) start from 0 and are never used.
template <std::size_t N>
[[gnu::always_inline]] inline void DecideByRotation(const RotationBlock& block, std::int32_t* dacs) {
    using D = typename Vectors<N>::Double;
    using B = typename Vectors<N>::Bits;
    using I = typename Vectors<N>::Int;
    D lanes{};
    for (std::size_t lane = 0; lane < N; ++lane)
        lanes[lane] = static_cast<double>(lane);
    // The same roundings, in the same order, as the argument std::sin is evaluated at.
    const D t = (static_cast<double>(block.first) + lanes) * block.dwellTime;
    const D a = t * block.axis.frequency * kTwoPi + block.axis.phase;
    const B magnitude = std::bit_cast<B>(a) & ~(B{} + (1ULL << 63U));
    const B inRange = std::bit_cast<B>(std::bit_cast<D>(magnitude) <= kFastSineLimit);
    D sine;
    D cosine;
    FastSineCosine<D, B>(std::bit_cast<D>(std::bit_cast<B>(a) & inRange), sine, cosine);
    for (std::size_t j = 0; j < kWobbleBlockSamples; j += N) {
        const I decided = DecidedDacs<D, I>(sine, block.axis.amplitude, block.margin);
        std::memcpy(dacs + j, &decided, sizeof decided);
        const D turnedSine = sine * block.stepCosine + cosine * block.stepSine;
        cosine = cosine * block.stepCosine - sine * block.stepSine;
        sine = turnedSine;
    }
}

void DecideByRotationInPairs(const RotationBlock& block, std::int32_t* dacs) {
    DecideByRotation<2>(block, dacs);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void DecideByRotationInFours(const RotationBlock& block, std::int32_t* dacs) {
    DecideByRotation<4>(block, dacs);
}
#endif

std::size_t KernelLanes(WobbleKernel kernel) {
#if defined(__x86_64__)
    return kernel == WobbleKernel::Fours ? 4 : 2;
#else
    static_cast<void>(kernel);
    return 2;
#endif
}

// Each step multiplies by the rotation through the rounded step angle. The angle is within two
// roundings of the exact N * DwellTime * f * 2 pi, and std::sin and std::cos of it are within a unit in
// the last place, so the rotation's sine and cosine are each within 4u |angle| + 2u of the exact step's
// and the matrix is off by eps = 2 (4u |angle| + 2u) at most. A step's four products and two sums add at
// most 5u to a vector of length about 1. Over n steps the start error e (1.5 kFastSineError, from the
// sine's and the cosine's) grows to at most (e + n (eps + 5u)) (1 + eps)^n, and (1 + eps)^n stays below
// 1.001 for the angles taken. A negative result refuses the angle.
double RotationError(double stepAngle, std::size_t steps) {
    if (!(std::fabs(stepAngle) <= kLargestStepAngle))
        return -1.0;
    const double eps = 2.0 * (4.0 * kUnitRoundoff * std::fabs(stepAngle) + 2.0 * kUnitRoundoff) + kTinyError;
    return (1.5 * kFastSineError + static_cast<double>(steps) * (eps + 5.0 * kUnitRoundoff)) * 1.001;
}

std::uint16_t DacOf(double v) {
    if (std::isnan(v))
        return kCentre;
    const double dac = std::floor(v * kFullScale + 0.5);
    if (dac <= 0.0)
        return 0;
    if (dac >= kFullScale)
        return 65535;
    return static_cast<std::uint16_t>(dac);
}

} // namespace

WobbleAxisDecider::WobbleAxisDecider(const WobbleAxisValues& axis, double dwellTime, WobbleKernel kernel)
    : axis_(axis), dwellTime_(dwellTime), kernel_(kernel), lanes_(KernelLanes(kernel)),
      stepSine_(std::sin(static_cast<double>(lanes_) * dwellTime * axis.frequency * kTwoPi)),
      stepCosine_(std::cos(static_cast<double>(lanes_) * dwellTime * axis.frequency * kTwoPi)),
      rotationError_(RotationError(static_cast<double>(lanes_) * dwellTime * axis.frequency * kTwoPi,
                                   kWobbleBlockSamples / lanes_ - 1)) {}

// Without amplitude every v is 0.5 (sin * 0 is a signed zero) or not a number: the centre either way.
void WobbleAxisDecider::DecideBlock(std::size_t first, std::size_t count, WobbleBlockDacs& dacs) const {
    if (axis_.amplitude == 0.0) {
        std::fill_n(dacs.begin(), count, kCentre);
        return;
    }
    const double margin = RotationMargin(first, first + count - 1);
    if (margin < 0.0) {
        DecideExactly(first, count, dacs);
        return;
    }
    const RotationBlock block{first, dwellTime_, axis_, stepSine_, stepCosine_, margin};
#if defined(__x86_64__)
    if (kernel_ == WobbleKernel::Fours) {
        DecideByRotationInFours(block, dacs.data());
        return;
    }
#endif
    DecideByRotationInPairs(block, dacs.data());
}

std::uint16_t WobbleAxisDecider::ExactDac(std::size_t i) const {
    return DacOf(std::sin(Argument(i)) * axis_.amplitude + 0.5);
}

double WobbleAxisDecider::Argument(std::size_t i) const {
    return static_cast<double>(i) * dwellTime_ * axis_.frequency * kTwoPi + axis_.phase;
}

// The rotation follows the unrounded angles i * DwellTime * f * 2 pi + p from each lane's start, while
// std::sin is evaluated at the rounded a_i. With a normal DwellTime the four roundings of a_i put it
// within 5u (|a_i| + |p|) of the unrounded angle, and a_i is monotonic in i, so the largest |a_i| of
// the block (at one of its ends) bounds that for the samples and the lanes' starts alike. The sines
// then differ by at most the rotation's error, twice that argument error and std::sin's own unit in
// the last place; a sine error E moves w by at most 65536 |A| E, and the four roundings on the way from
// the sine to w add at most 65536 (|A| + 1) 2^-53 each, in either evaluation.
double WobbleAxisDecider::RotationMargin(std::size_t first, std::size_t last) const {
    if (rotationError_ < 0.0 || !(std::fabs(dwellTime_) >= std::numeric_limits<double>::min()))
        return -1.0;
    const double largest = std::max(std::fabs(Argument(first)), std::fabs(Argument(last)));
    if (!(largest <= kFastSineLimit))
        return -1.0;
    const double argumentError = 5.0 * kUnitRoundoff * (largest + std::fabs(axis_.phase)) + kTinyError;
    const double sineError = rotationError_ + 2.0 * argumentError + 2.0 * kUnitRoundoff;
    const double amplitude = std::fabs(axis_.amplitude);
    const double margin = 65536.0 * (amplitude * sineError + (amplitude + 1.0) * 8.0 * kUnitRoundoff);
    return margin <= kWidestMargin ? margin : -1.0;
}

void WobbleAxisDecider::DecideExactly(std::size_t first, std::size_t count, WobbleBlockDacs& dacs) const {
    for (std::size_t j = 0; j < count; ++j)
        dacs[j] = ExactDac(first + j);
}

} // namespace Norvane::Lumis::Scanning
