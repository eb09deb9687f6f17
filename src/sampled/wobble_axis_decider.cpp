#include "sampled/wobble_axis_decider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// The vector helpers below return 256-bit vectors by value, which GCC notes changes the calling
// convention without AVX (they take them by reference, which does not). They are all always inlined into
// the one function that uses them, so no such vector ever crosses a call, unoptimised builds included:
// for that reason the bits of a vector are reinterpreted with __builtin_bit_cast, never std::bit_cast,
// which such builds call out of line.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Norvane::Lumis::Scanning {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kFullScale = 65535.0;
constexpr std::uint16_t kCentre = 32768;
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
constexpr std::uint64_t kSignBit = 1ULL << 63U;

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
    const B quadrant = __builtin_bit_cast(B, shifted);
    const D r2 = r * r;
    const D sineOfR = r + r * r2 * SineSum(r2);
    const D cosineOfR = 1.0 + r2 * CosineSum(r2);
    const auto odd = (quadrant & 1U) != 0U;
    sine = __builtin_bit_cast(D, __builtin_bit_cast(B, odd ? cosineOfR : sineOfR) ^ ((quadrant & 2U) << 62U));
    cosine = __builtin_bit_cast(D, __builtin_bit_cast(B, odd ? sineOfR : cosineOfR) ^
                                       (((quadrant + 1U) & 2U) << 62U));
}

// The DAC value of w = (sine * amplitude + 0.5) * 65535 + 0.5 in the low 16 bits of every lane, with
// undecided all ones where a w less than margin away rounds differently (no margin below 0.5 does at
// a w held at 0.5 or 65535.5: every w below 1 - margin gives 0, every w above 65535 + margin 65535).
// The held w plus 1.5 * 2^52 carries its nearest whole number n in its low bits; floor is n, or n - 1
// where w lies below n, and the value is decided where n lies farther than margin from w.
template <class D, class B>
[[gnu::always_inline]] inline B DacBits(const D& sine, double amplitude, double margin, B& undecided) {
    const D w = (sine * amplitude + 0.5) * kFullScale + 0.5;
    const D low = D{} + 0.5;
    const D high = D{} + (kFullScale + 0.5);
    const D held = w < low ? low : (w > high ? high : w);
    const D shifted = held + kRoundShift;
    const D offset = held - (shifted - kRoundShift);
    const B below = __builtin_bit_cast(B, offset < 0.0);
    const B distance = __builtin_bit_cast(B, offset) & ~(B{} + kSignBit);
    undecided = __builtin_bit_cast(B, __builtin_bit_cast(D, distance) <= margin);
    return (__builtin_bit_cast(B, shifted) + below) & 0xFFFFU;
}

// Lane l of a block's first step holds the fast sine and cosine of sample first + l. Lanes whose
// argument is outside the fast range (only ever samples past the turn's count) start from 0.
template <class D, class B, std::size_t N>
[[gnu::always_inline]] inline void StartLanes(const WobbleAxisTurn& turn, D& sine, D& cosine) {
    D lanes{};
    for (std::size_t lane = 0; lane < N; ++lane)
        lanes[lane] = static_cast<double>(lane);
    // The same roundings, in the same order, as the argument std::sin is evaluated at.
    const D t = (static_cast<double>(turn.first) + lanes) * turn.dwellTime;
    const D a = t * turn.axis.frequency * kTwoPi + turn.axis.phase;
    const B magnitude = __builtin_bit_cast(B, a) & ~(B{} + kSignBit);
    const B inRange = __builtin_bit_cast(B, __builtin_bit_cast(D, magnitude) <= kFastSineLimit);
    FastSineCosine<D, B>(__builtin_bit_cast(D, __builtin_bit_cast(B, a) & inRange), sine, cosine);
}

// Turns (sine, cosine) of every lane by the step angle.
template <class D>
[[gnu::always_inline]] inline void TurnLanes(const WobbleAxisTurn& turn, D& sine, D& cosine) {
    const D turnedSine = sine * turn.stepCosine + cosine * turn.stepSine;
    cosine = cosine * turn.stepCosine - sine * turn.stepSine;
    sine = turnedSine;
}

// A record with its axes' DAC values in place, N at a time: one tick, the acquire flag and the marks.
// The turns are copies, so that the compiler keeps their values in registers instead of reading them
// again after every store of records.
template <std::size_t N>
[[gnu::always_inline]] inline bool WriteTurned(const WobbleAxisTurn x, const WobbleAxisTurn y,
                                               PatternPoint* records) {
    using D = typename Vectors<N>::Double;
    using B = typename Vectors<N>::Bits;
    D xSine;
    D xCosine;
    D ySine;
    D yCosine;
    StartLanes<D, B, N>(x, xSine, xCosine);
    StartLanes<D, B, N>(y, ySine, yCosine);
    const B fixed = B{} + std::bit_cast<std::uint64_t>(MakePoint(0, 0, 1, PointFlag_Acquire));
    B marks{};
    for (std::size_t j = 0; j < kWobbleBlockSamples; j += N) {
        B undecidedX;
        B undecidedY;
        const B dacX = DacBits<D, B>(xSine, x.axis.amplitude, x.margin, undecidedX);
        const B dacY = DacBits<D, B>(ySine, y.axis.amplitude, y.margin, undecidedY);
        const B mark = ((undecidedX & kUndecidedX) | (undecidedY & kUndecidedY)) << 56U;
        const B record = dacX | (dacY << 16U) | fixed | mark;
        std::memcpy(records + j, &record, sizeof record);
        marks |= mark;
        TurnLanes(x, xSine, xCosine);
        TurnLanes(y, ySine, yCosine);
    }
    std::uint64_t any = 0;
    for (std::size_t lane = 0; lane < N; ++lane)
        any |= marks[lane];
    return any != 0;
}

bool WriteTurnedInPairs(const WobbleAxisTurn& x, const WobbleAxisTurn& y, PatternPoint* records) {
    return WriteTurned<2>(x, y, records);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] bool WriteTurnedInFours(const WobbleAxisTurn& x, const WobbleAxisTurn& y,
                                                PatternPoint* records) {
    return WriteTurned<4>(x, y, records);
}
#endif

// A turn that stands still at sine 0 with the given margin.
WobbleAxisTurn StillTurn(std::size_t first, double margin) {
    return {first, 0.0, {}, 0.0, 1.0, margin};
}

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
    : axis_(axis), dwellTime_(dwellTime), lanes_(KernelLanes(kernel)),
      stepSine_(std::sin(static_cast<double>(lanes_) * dwellTime * axis.frequency * kTwoPi)),
      stepCosine_(std::cos(static_cast<double>(lanes_) * dwellTime * axis.frequency * kTwoPi)),
      rotationError_(RotationError(static_cast<double>(lanes_) * dwellTime * axis.frequency * kTwoPi,
                                   kWobbleBlockSamples / lanes_ - 1)) {}

// Without amplitude every v is 0.5 (sin * 0 is a signed zero) or not a number: the centre either way,
// which a still turn without amplitude gives.
WobbleAxisTurn WobbleAxisDecider::TurnFor(std::size_t first, std::size_t count) const {
    if (axis_.amplitude == 0.0)
        return StillTurn(first, kDecidesAll);
    const double margin = RotationMargin(first, first + count - 1);
    if (margin < 0.0)
        return StillTurn(first, kDecidesNone);
    return {first, dwellTime_, axis_, stepSine_, stepCosine_, margin};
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

bool WriteTurnedRecords(const WobbleAxisTurn& x, const WobbleAxisTurn& y, WobbleKernel kernel,
                        PatternPoint* records) {
#if defined(__x86_64__)
    if (kernel == WobbleKernel::Fours)
        return WriteTurnedInFours(x, y, records);
#else
    static_cast<void>(kernel);
#endif
    return WriteTurnedInPairs(x, y, records);
}

} // namespace Norvane::Lumis::Scanning
