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

#include <cstddef>
#include <cstdint>

namespace Norvane::Lumis::Scanning {

constexpr std::size_t kWobbleBlockSamples = 256;

// The turning of one axis's sines over one block: where its lanes start, the step, and the w margin within
// which a turned sine decides nothing. A margin of kDecidesAll (with no amplitude) decides every sample,
// one of kDecidesNone leaves every sample to ExactDac.
struct WobbleAxisTurn {
    std::size_t first;
    double dwellTime;
    WobbleAxisValues axis;
    double stepSine;
    double stepCosine;
    double margin;
};

constexpr double kDecidesAll = -1.0;
constexpr double kDecidesNone = 1.0;

// The reserved byte of a record WriteTurnedRecords leaves for ExactDac: which of its axes to evaluate.
constexpr std::uint8_t kUndecidedX = 1;
constexpr std::uint8_t kUndecidedY = 2;

class WobbleAxisDecider {
  public:
    WobbleAxisDecider(const WobbleAxisValues& axis, double dwellTime, WobbleKernel kernel);

    // The turning of the samples first .. first + count - 1 (count at least 1); samples past them in the
    // block are computed and have no meaning.
    WobbleAxisTurn TurnFor(std::size_t first, std::size_t count) const;

    // The DAC value of sample i evaluated with std::sin.
    std::uint16_t ExactDac(std::size_t i) const;

  private:
    double Argument(std::size_t i) const;
    // The w margin of the rotated sines of the samples first .. last, or a negative value where the
    // rotation cannot serve them.
    double RotationMargin(std::size_t first, std::size_t last) const;

    WobbleAxisValues axis_;
    double dwellTime_;
    std::size_t lanes_;
    double stepSine_;
    double stepCosine_;
    // What the rotation adds to the error of a block's start sines over the steps of a block, or a
    // negative value when the step angle is too large (or not a number) for a useful bound.
    double rotationError_;
};

// Writes the kWobbleBlockSamples records from sample x.first (the same first in y): both axes' decided
// DAC values, one tick, the acquire flag, and kUndecidedX / kUndecidedY in the reserved byte of every
// record whose axis the turned sine leaves undecided. Returns whether any record carries such a mark.
// kernel is the one both turns were made for.
bool WriteTurnedRecords(const WobbleAxisTurn& x, const WobbleAxisTurn& y, WobbleKernel kernel,
                        PatternPoint* records);

} // namespace Norvane::Lumis::Scanning
