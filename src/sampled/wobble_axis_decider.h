// One wobble axis's DAC values, a block of samples at a time, each the same as evaluating std::sin.
//
// Sample i has the argument a_i = i * DwellTime * f * 2 pi + p (rounded step by step in that order) and
// the DAC value floor((sin(a_i) * A + 0.5) * 65535 + 0.5) held within 0..65535, or the centre 32768 where
// that is not a number. Within a block the sines come from rotating (sin, cos) by the angle of a few
// samples, started from a fast sine at the block's first samples; a sample is decided by that value only
// when no value within the proven error bound of it rounds differently, otherwise it is marked for
// ExactDac. Blocks whose arguments lie beyond the fast sine's range are all marked.
#pragma once

#include "sampled/wobble_generator.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Norvane::Lumis::Scanning {

constexpr std::size_t kWobbleBlockSamples = 256;

// The DAC values of one block of samples; kUndecidedDac marks those ExactDac must give.
using WobbleBlockDacs = std::array<std::int32_t, kWobbleBlockSamples>;
constexpr std::int32_t kUndecidedDac = -1;

class WobbleAxisDecider {
  public:
    WobbleAxisDecider(const WobbleAxisValues& axis, double dwellTime, WobbleKernel kernel);

    // Fills dacs[0 .. count) for the samples first .. first + count - 1 (count at most
    // kWobbleBlockSamples); entries from count on are left unspecified.
    void DecideBlock(std::size_t first, std::size_t count, WobbleBlockDacs& dacs) const;

    // The DAC value of sample i evaluated with std::sin.
    std::uint16_t ExactDac(std::size_t i) const;

  private:
    double Argument(std::size_t i) const;
    // The w = v * 65535 + 0.5 margin within which the rotated sines of the samples first .. last
    // decide nothing, or a negative value where the rotation cannot serve them.
    double RotationMargin(std::size_t first, std::size_t last) const;
    void DecideExactly(std::size_t first, std::size_t count, WobbleBlockDacs& dacs) const;

    WobbleAxisValues axis_;
    double dwellTime_;
    WobbleKernel kernel_;
    std::size_t lanes_;
    double stepSine_;
    double stepCosine_;
    // What the rotation adds to the error of a block's start sines over the steps of a block, or a
    // negative value when the step angle is too large (or not a number) for a useful bound.
    double rotationError_;
};

} // namespace Norvane::Lumis::Scanning
