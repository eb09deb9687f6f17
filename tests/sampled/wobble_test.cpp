// The wobble: Count samples of two sines over the whole DAC field, clamped to
// its edges, its refusals, and the axis objects it owns and hands out.
#include "sampled/wobble_generator.h"
#include "sampled_test_support.h"

#include <beamweaver/step_wobble.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Norvane::testing {
namespace {

using namespace Lumis::Scanning;

constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class WobbleTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        wobble = CreateInstance<IPatternWobble>(CLSID_PatternWobble);
    }

    CComPtr<IWobbleAxis> Axis(HRESULT (IPatternWobble::*get)(IWobbleAxis**)) const {
        CComPtr<IWobbleAxis> axis;
        EXPECT_EQ((wobble.Get()->*get)(&axis), S_OK);
        return axis;
    }

    void SetAxis(HRESULT (IPatternWobble::*get)(IWobbleAxis**), double amplitude, double frequency,
                 double phase) const {
        const auto axis = Axis(get);
        ASSERT_EQ(axis->put_Amplitude(amplitude), S_OK);
        ASSERT_EQ(axis->put_Frequency(frequency), S_OK);
        ASSERT_EQ(axis->put_Phase(phase), S_OK);
    }

    CComPtr<IPatternWobble> wobble;
};

// Without amplitude every sample is the centre, floor(0.5 * 65535 + 0.5) =
// 32768, one tick of DwellTime with the acquire flag. The loop is 8000 * 4e-4
// = 3.2 s; the device tick fitting 4e-4 s into 4095 ticks is 2.5e-8 *
// 2^ceil(log2(3.9)) = 1e-7 s; trunc((1/60) / 4e-4) = trunc(41.7) = 41 samples
// per update.
TEST_F(WobbleTest, DefaultsRenderEightThousandSamplesAtTheCentre) {
    const Rendering rendering = Render(wobble);
    ASSERT_EQ(rendering.subPatterns.size(), 1u);
    const auto points = PointsOf(rendering.definition);
    ASSERT_EQ(points.size(), 8000u);
    for (const PatternPoint& p : points)
        ASSERT_EQ(p, MakePoint(32768, 32768, 1, PointFlag_Acquire));
    EXPECT_EQ(rendering.resolution, 4e-4);
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 41u);
    EXPECT_EQ(rendering.gatePulseIdleTicks, 0u);
    double loopTime = 0.0, resolution = 0.0, minimum = 0.0, maximum = 0.0;
    ASSERT_EQ(wobble->GetLoopTime(&loopTime), S_OK);
    ASSERT_EQ(wobble->GetDwellTimeResolution(&resolution), S_OK);
    ASSERT_EQ(wobble->GetMinDwellTime(&minimum), S_OK);
    ASSERT_EQ(wobble->GetMaxDwellTime(&maximum), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 3.2);
    EXPECT_DOUBLE_EQ(resolution, 1e-7);
    EXPECT_EQ(std::pair(minimum, maximum), std::pair(4e-4, 4e-4));
    CComPtr<IRectangleInt> box;
    EXPECT_EQ(wobble->GetDacBoundingBox(&box), E_NOTIMPL);
}

// 1000 Hz sampled every 1e-4 s advances 36 degrees per sample: one period in 10
// samples. X_i = floor((0.5 + 0.5 sin(36 i deg)) * 65535 + 0.5): sin 36 =
// 0.5878 gives 52028, sin 72 = 0.9511 gives 63931, and the second half mirrors
// around 65535 / 2 (13507, 1604). Where sin is zero (every fifth sample) the
// value sits exactly on the rounding boundary 32768.0, so rounding of sin(k pi)
// gives 32767 or 32768. Y (amplitude 0.25, no frequency, phase pi / 2) stays at
// floor(0.75 * 65535 + 0.5) = 49151.
TEST_F(WobbleTest, AThousandHertzAtATenthOfAMillisecondRepeatsEveryTenSamples) {
    ASSERT_EQ(wobble->put_DwellTime(1e-4), S_OK);
    ASSERT_EQ(wobble->put_Count(100), S_OK);
    SetAxis(&IPatternWobble::get_X, 0.5, 1000.0, 0.0);
    SetAxis(&IPatternWobble::get_Y, 0.25, 0.0, kPi / 2);
    const auto points = RenderedPoints(wobble);
    ASSERT_EQ(points.size(), 100u);
    const std::uint16_t period[] = {32768, 52028, 63931, 63931, 52028, 32768, 13507, 1604, 1604, 13507};
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 5 == 0) {
            EXPECT_LE(std::abs(points[i].x - 32768), 1);
        } else {
            EXPECT_EQ(points[i].x, period[i % 10]);
        }
        EXPECT_EQ(points[i].y, 49151);
    }
    EXPECT_EQ(points[0].x, 32768); // sin(0) is exactly zero
}

struct ClampCase {
    double amplitude;
    double frequency;
    double phase;
    std::uint16_t x; // of the first sample, t = 0: v = sin(phase) * amplitude + 0.5
};

// Beyond the field the sample stays on its edge; a NaN (0 * inf, or a NaN
// phase) parks it at the centre.
TEST_F(WobbleTest, SamplesOutsideTheFieldClampAndNaNParksAtTheCentre) {
    const ClampCase cases[] = {
        {0.5, 0.0, kPi / 2, 65535},  // v = 1: floor(65535.5)
        {0.5, 0.0, -kPi / 2, 0},     // v = 0: floor(0.5)
        {1.0, 0.0, kPi / 2, 65535},  // v = 1.5: 98303 would wrap to 32767
        {-1.0, 0.0, kPi / 2, 0},     // v = -0.5
        {kInf, 0.0, kPi / 2, 65535}, // v = +inf
        {kInf, 0.0, 0.0, 32768},     // sin(0) * inf is NaN
        {0.5, kInf, 0.0, 32768},     // t * f = 0 * inf is NaN
        {0.5, 0.0, kNaN, 32768},
    };
    ASSERT_EQ(wobble->put_Count(1), S_OK);
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amplitude << " " << c.frequency << " " << c.phase);
        SetAxis(&IPatternWobble::get_X, c.amplitude, c.frequency, c.phase);
        const auto points = RenderedPoints(wobble);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].x, c.x);
        EXPECT_EQ(points[0].y, 32768);
    }
}

// trunc(AcquisitionUpdateInterval / DwellTime) as a 32-bit count: 1 / 1e-12 =
// 1e12 saturates.
TEST_F(WobbleTest, AcquisitionUpdatePointsSaturateInsteadOfWrapping) {
    ASSERT_EQ(wobble->put_Count(1), S_OK);
    ASSERT_EQ(wobble->put_ScanSynchronizationSource(ScanSynchronizationSource_External), S_OK);
    const std::tuple<double, double, std::uint32_t> cases[] = {
        {1.0, 1e-12, 4294967295u}, {1.0, 1e-3, 1000}, {1e-5, 4e-4, 0}, {-1.0, 4e-4, 0}};
    for (const auto& [interval, dwellTime, points] : cases) {
        ASSERT_EQ(wobble->put_AcquisitionUpdateInterval(interval), S_OK);
        ASSERT_EQ(wobble->put_DwellTime(dwellTime), S_OK);
        const Rendering rendering = Render(wobble);
        EXPECT_EQ(rendering.acquisitionUpdatePoints, points) << interval << " " << dwellTime;
        ScanSynchronizationSource source = ScanSynchronizationSource_None;
        ASSERT_EQ(rendering.definition->get_ScanSynchronizationSource(&source), S_OK);
        EXPECT_EQ(source, ScanSynchronizationSource_External);
    }
}

// X and Y hand out the pattern's own axes: the same object each time, changed
// in place. CopyTo keeps the target's own axes and sets the values on them.
TEST_F(WobbleTest, TheAxesAreThePatternsOwnObjects) {
    const auto x = Axis(&IPatternWobble::get_X);
    const auto y = Axis(&IPatternWobble::get_Y);
    EXPECT_EQ(Axis(&IPatternWobble::get_X).Get(), x.Get());
    EXPECT_NE(x.Get(), y.Get());
    ASSERT_EQ(wobble->put_Count(1), S_OK);
    ASSERT_EQ(x->put_Amplitude(0.25), S_OK);
    ASSERT_EQ(x->put_Phase(kPi / 2), S_OK); // v = 0.75: 49151
    EXPECT_EQ(RenderedPoints(wobble).at(0).x, 49151);

    auto target = CreateInstance<IPatternWobble>(CLSID_PatternWobble);
    CComPtr<IWobbleAxis> targetX;
    ASSERT_EQ(target->get_X(&targetX), S_OK);
    ASSERT_EQ(QueryAs<ICloneablePattern>(wobble.Get())->CopyTo(target), S_OK);
    CComPtr<IWobbleAxis> copiedX;
    ASSERT_EQ(target->get_X(&copiedX), S_OK);
    EXPECT_EQ(copiedX.Get(), targetX.Get());
    double amplitude = 0.0;
    ASSERT_EQ(copiedX->get_Amplitude(&amplitude), S_OK);
    EXPECT_EQ(amplitude, 0.25);
    ASSERT_EQ(copiedX->put_Amplitude(0.0), S_OK);
    ASSERT_EQ(x->get_Amplitude(&amplitude), S_OK);
    EXPECT_EQ(amplitude, 0.25);
}

// The plain formula every sample must match bit for bit: std::sin of the
// sample's argument, floor(v * 65535 + 0.5) within the field, NaN at the centre.
std::uint16_t PlainDac(const WobbleAxisValues& axis, double t) {
    const double v = std::sin(t * axis.frequency * (2.0 * kPi) + axis.phase) * axis.amplitude + 0.5;
    if (std::isnan(v))
        return 32768;
    const double dac = std::floor(v * 65535.0 + 0.5);
    return dac <= 0.0 ? 0 : dac >= 65535.0 ? 65535 : static_cast<std::uint16_t>(dac);
}

void ExpectPlainFormula(const WobbleValues& values) {
    std::vector<PatternPoint> points(static_cast<std::size_t>(values.count));
    WriteWobblePoints(points, values);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = static_cast<double>(i) * values.dwellTime;
        const PatternPoint expected =
            MakePoint(PlainDac(values.x, t), PlainDac(values.y, t), 1, PointFlag_Acquire);
        ASSERT_EQ(points[i], expected)
            << "sample " << i << " A " << values.x.amplitude << " f " << values.x.frequency << " p "
            << values.x.phase << " dwell " << values.dwellTime;
    }
}

// Seeded random figures: amplitudes from 1e-6 to 2 (beyond 0.5 they clamp),
// frequencies from 1e-3 Hz to 1 GHz and dwell times from 1 ns to 10 ms, so
// that arguments run from near zero to far beyond 2^20 radians, where the
// fast sine must hand over to std::sin.
TEST(WobbleGeneratorTest, RandomFiguresMatchThePlainFormula) {
    std::mt19937_64 random(20261208);
    std::uniform_real_distribution<double> exponent(0.0, 1.0);
    const auto logUniform = [&](double low, double high) {
        return low * std::pow(high / low, exponent(random));
    };
    const auto axis = [&] {
        const double sign = exponent(random) < 0.5 ? -1.0 : 1.0;
        return WobbleAxisValues{sign * logUniform(1e-6, 2.0), logUniform(1e-3, 1e9),
                                sign * logUniform(1e-3, 1e7)};
    };
    for (int figure = 0; figure < 200; ++figure) {
        WobbleValues values;
        values.dwellTime = logUniform(1e-9, 1e-2);
        values.count = 4000;
        values.x = axis();
        values.y = axis();
        ExpectPlainFormula(values);
    }
}

// Phases whose value lands on a rounding boundary of the DAC: v = (n - 0.5) /
// 65535 puts v * 65535 + 0.5 on n, at phase asin((v - 0.5) / A). Stepping the
// phase by single units in the last place, forty either side, walks the value
// across the boundary in steps about as small as one unit in the last place of
// the sine, so a sine a unit off decides floor differently at some of the 600
// boundaries per amplitude (near 0 and near k * 2000 pi).
TEST(WobbleGeneratorTest, ValuesOnRoundingBoundariesMatchThePlainFormula) {
    for (const double amplitude : {0.5, 0.3, 1e-3}) {
        for (double n = 1.0; n <= 65535.0; n += 109.0) {
            const double s = ((n - 0.5) / 65535.0 - 0.5) / amplitude;
            if (std::fabs(s) > 1.0)
                continue;
            for (const double turn : {0.0, 2.0 * kPi * 1000.0}) {
                double phase = std::asin(s) + turn;
                for (int step = 0; step < 40; ++step)
                    phase = std::nextafter(phase, -kInf);
                for (int step = 0; step <= 80; ++step, phase = std::nextafter(phase, kInf)) {
                    WobbleValues values;
                    values.count = 1;
                    values.x = {amplitude, 0.0, phase};
                    values.y = {amplitude, 0.0, kPi - phase};
                    ExpectPlainFormula(values);
                }
            }
        }
    }
}

} // namespace
} // namespace Norvane::testing
