// The step and the wobble, and what every sampled pattern's scan definition says besides its points.
// The step: two lines over the diagonal of 16384..49152 with Y jumping at index k, the point count and
// dwell from LineTime, and the LineTimes a point list cannot hold. The wobble: Count samples of two sines
// over the whole DAC field, clamped to its edges, and the axis objects it owns and hands out.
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

struct DefinitionCase {
    const char* className;
    std::string job;
    std::uint32_t gatePulseIdleTicks;
    std::uint32_t acquisitionUpdatePoints;
    ScanSynchronizationSource source = ScanSynchronizationSource_None;
};

std::string StepWithInterval(const char* interval) {
    return R"({"EnableGatePulse": true, "ScanSynchronizationSource": 1, "AcquisitionUpdateInterval": )" +
           std::string(interval) + "}";
}

std::string WobbleWith(const char* interval, const char* dwellTime) {
    return R"({"Count": 1, "ScanSynchronizationSource": 2, "AcquisitionUpdateInterval": )" +
           std::string(interval) + R"(, "DwellTime": )" + dwellTime + "}";
}

// Update points are trunc(AcquisitionUpdateInterval / tick) as a 32-bit count: 0 below one point. The gate
// pulse counts GatePulseIdleTime, 1.2e-6 s, in a tick of the pattern's.
const DefinitionCase kDefinitions[] = {
    // ceil(1.2e-6 / 2.5e-8) = 48; trunc((1/60) / 1e-6) = 16666.
    {"PatternSpot", R"({"EnableGatePulse": true})", 48, 16666},
    // The first list counts the gate in the resolution Validate computes for its sample dwell (2.5e-8 s:
    // 48), its updates in its sample, 1e-6 s.
    {"PatternSpotList", R"({"Add": [[0.5, 0.5]], "EnableGatePulse": true})", 48, 16666},
    // The second counts both in its rendering's own tick, 1e-6 / 2 = 5e-7 s: ceil(2.4) = 3, trunc(33333.3).
    {"PatternSpotList2",
     R"({"SamplesPerPosition": 2, "AddItem": [[[0.5, 0.5], 1e-6]], "EnableGatePulse": true})", 3, 33333},
    // The step has no gate pulse; its tick d is 2.5e-8 s.
    {"PatternStep", StepWithInterval("0.016666666666666666"), 0, 666666, ScanSynchronizationSource_MainsLock},
    {"PatternStep", StepWithInterval("1e-3"), 0, 40000, ScanSynchronizationSource_MainsLock},
    {"PatternStep", StepWithInterval("1e-8"), 0, 0, ScanSynchronizationSource_MainsLock},
    // The wobble's tick is its DwellTime.
    {"PatternWobble", WobbleWith("1", "1e-3"), 0, 1000, ScanSynchronizationSource_External},
    {"PatternWobble", WobbleWith("1e-5", "4e-4"), 0, 0, ScanSynchronizationSource_External},
};

class SampledDefinition : public LibraryTest, public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(SampledDefinition, CountsTheGatePulseAndUpdatesInItsTicksAndNamesItsSynchronization) {
    const DefinitionCase& c = GetParam();
    SCOPED_TRACE(c.job);
    const Rendering rendering = Render(FromJob<IPattern>(c.className, c.job));
    ASSERT_TRUE(rendering.definition);
    EXPECT_EQ(rendering.gatePulseIdleTicks, c.gatePulseIdleTicks);
    EXPECT_EQ(rendering.acquisitionUpdatePoints, c.acquisitionUpdatePoints);
    ScanSynchronizationSource source = ScanSynchronizationSource_None;
    ASSERT_EQ(rendering.definition->get_ScanSynchronizationSource(&source), S_OK);
    EXPECT_EQ(source, c.source);
}

INSTANTIATE_TEST_SUITE_P(SampledPatterns, SampledDefinition, ::testing::ValuesIn(kDefinitions));

class StepTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        step = CreateInstance<IPatternStep>(CLSID_PatternStep);
    }

    CComPtr<IPatternStep> step;
};

// Line A to B then B to A. X ramps by 32768 / N per point from half a step in, so for N = 1000 the
// first X is floor(16384 + 16.384 + 0.5) = 16400 and the last floor(16384 + 999.5 * 32.768 + 0.5) = 49136
// (mirrored on the way back); Y holds its start corner for the first k points. Every line time below
// keeps d at 2.5e-8 s, the device's unit: one tick per point.
TEST_F(StepTest, RendersTwoLinesWithTheJumpAtIndexK) {
    const struct {
        double lineTime;
        double delay;
        std::size_t points; // N = max(1000, trunc(LineTime * 4e7))
        std::size_t jump;   // k = trunc((LineTime / 2 - Delay) / d) within 0..N
    } cases[] = {
        {1e-5, 0.0, 1000, 200},     // trunc(400) < 1000 points; 5e-6 / 2.5e-8 = 200
        {1e-4, 0.0, 4000, 2000},    // 4000 points of 1e-4 / 4000 = 2.5e-8; 5e-5 / 2.5e-8 = 2000, the middle
        {1e-4, 2.5e-5, 4000, 1000}, // (5e-5 - 2.5e-5) / 2.5e-8 = 1000, a quarter of the line
        {1e-5, -5e-6, 1000, 400},   // (5e-6 + 5e-6) / 2.5e-8 = 400: past the middle
        {1e-5, 1e-5, 1000, 0},      // (5e-6 - 1e-5) / 2.5e-8 = -200: Y at the far value from the start
        {1e-5, -1e-4, 1000, 1000},  // 1.05e-4 / 2.5e-8 = 4200 >= N: Y never leaves the start value
        {1e-5, kNaN, 1000, 0},
        {2e-6, 0.0, 1000, 40}, // 2e-6 / 1000 = 2e-9 is raised to d = 2.5e-8; 1e-6 / 2.5e-8 = 40
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lineTime << " " << c.delay);
        ASSERT_EQ(step->put_LineTime(c.lineTime), S_OK);
        ASSERT_EQ(step->put_Delay(c.delay), S_OK);
        const Rendering rendering = Render(step);
        ASSERT_EQ(rendering.subPatterns.size(), 2u);
        EXPECT_DOUBLE_EQ(rendering.resolution, 2.5e-8);
        // The loop is one line of N points of d, which fits one device unit.
        double loopTime = 0.0, minimum = 0.0, maximum = 0.0, resolution = 0.0;
        ASSERT_EQ(step->GetLoopTime(&loopTime), S_OK);
        ASSERT_EQ(step->GetMinDwellTime(&minimum), S_OK);
        ASSERT_EQ(step->GetMaxDwellTime(&maximum), S_OK);
        ASSERT_EQ(step->GetDwellTimeResolution(&resolution), S_OK);
        EXPECT_DOUBLE_EQ(loopTime, static_cast<double>(c.points) * 2.5e-8);
        EXPECT_DOUBLE_EQ(minimum, 2.5e-8);
        EXPECT_DOUBLE_EQ(maximum, 2.5e-8);
        EXPECT_DOUBLE_EQ(resolution, 2.5e-8);
        for (int line = 0; line < 2; ++line) {
            const auto& points = rendering.subPatterns[static_cast<std::size_t>(line)].points;
            ASSERT_EQ(points.size(), c.points);
            const std::uint16_t startY = line == 0 ? 16384 : 49152;
            for (std::size_t i = 0; i < points.size(); ++i) {
                ASSERT_EQ(points[i].y, i < c.jump ? startY : 65536 - startY) << i;
                ASSERT_EQ(points[i].dwell, 1u);
                ASSERT_EQ(points[i].flags, 0u);
                ASSERT_TRUE(points[i].x >= 16384 && points[i].x <= 49152) << i;
                if (i > 0) {
                    ASSERT_EQ(points[i].x > points[i - 1].x, line == 0) << "X moves one way per line " << i;
                    // Steps of 32.768 DAC land 32 or 33 apart.
                    ASSERT_TRUE(c.points != 1000 || std::abs(points[i].x - points[i - 1].x) - 32 <= 1) << i;
                }
            }
            if (c.points == 1000) {
                EXPECT_EQ(points.front().x, line == 0 ? 16400 : 49136);
                EXPECT_EQ(points.back().x, line == 0 ? 49136 : 16400);
            }
        }
    }
}

// A LineTime of 60 s needs trunc(60 * 4e7) = 2.4e9 points, more than the 2^31 - 1 of a point list; the
// render fails instead of sizing a list from a wrapped count, while the loop time is still one line.
TEST_F(StepTest, LineTimesWithoutAPointCountFailToRender) {
    for (double tooLong : {60.0, kInf}) {
        SCOPED_TRACE(tooLong);
        ASSERT_EQ(step->put_LineTime(tooLong), S_OK);
        CComPtr<IScanDefinition> definition;
        EXPECT_EQ(step->Render(&definition), E_INVALIDARG);
        EXPECT_FALSE(definition);
        ExpectError(IID_IPatternStep, u"LineTime needs more than the 2147483647 points a point list holds");
    }
    ASSERT_EQ(step->put_LineTime(60.0), S_OK);
    double loopTime = 0.0;
    ASSERT_EQ(step->GetLoopTime(&loopTime), S_OK);
    EXPECT_DOUBLE_EQ(loopTime, 60.0); // 2.4e9 points of 2.5e-8 s
    CComPtr<IRectangleInt> box;
    EXPECT_EQ(step->GetDacBoundingBox(&box), E_NOTIMPL);
}

TEST_F(StepTest, CopyToLeavesTheTargetsDelay) {
    auto target = FromJob<IPatternStep>("PatternStep", R"({"Delay": -3e-6})");
    const auto source = FromJob<ICloneablePattern>("PatternStep", R"({"LineTime": 1e-4, "Delay": 2e-6})");
    ASSERT_EQ(source->CopyTo(target), S_OK);
    double lineTime = 0.0, delay = 0.0;
    ASSERT_EQ(target->get_LineTime(&lineTime), S_OK);
    ASSERT_EQ(target->get_Delay(&delay), S_OK);
    EXPECT_EQ(std::pair(lineTime, delay), std::pair(1e-4, -3e-6));
}

using WobbleTest = LibraryTest;

// Without amplitude every sample is the centre, floor(0.5 * 65535 + 0.5) = 32768, one tick of DwellTime
// with the acquire flag, the output counting in DwellTime itself. The loop is 8000 * 4e-4 = 3.2 s; the
// device tick fitting 4e-4 s into 4095 ticks is 2.5e-8 * 2^ceil(log2(3.9)) = 1e-7 s; trunc((1/60) / 4e-4)
// = trunc(41.7) = 41 samples per update.
TEST_F(WobbleTest, DefaultsRenderEightThousandSamplesAtTheCentre) {
    const auto wobble = CreateInstance<IPatternWobble>(CLSID_PatternWobble);
    const Rendering rendering = Render(wobble);
    ASSERT_EQ(rendering.subPatterns.size(), 1u);
    EXPECT_EQ(rendering.subPatterns[0].points,
              std::vector(8000, MakePoint(32768, 32768, 1, PointFlag_Acquire)));
    EXPECT_EQ(rendering.resolution, 4e-4);
    EXPECT_EQ(rendering.acquisitionUpdatePoints, 41u);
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

// 1000 Hz sampled every 1e-4 s advances 36 degrees per sample: one period in 10 samples. X_i =
// floor((0.5 + 0.5 sin(36 i deg)) * 65535 + 0.5): sin 36 = 0.5878 gives 52028, sin 72 = 0.9511 gives 63931,
// and the second half mirrors around 65535 / 2 (13507, 1604). Where sin is zero (every fifth sample) the
// value sits exactly on the rounding boundary 32768.0, so rounding of sin(k pi) gives 32767 or 32768. Y
// (amplitude 0.25, no frequency, phase pi / 2) stays at floor(0.75 * 65535 + 0.5) = 49151.
TEST_F(WobbleTest, AThousandHertzAtATenthOfAMillisecondRepeatsEveryTenSamples) {
    const auto points = RenderedPoints(FromJob<IPattern>("PatternWobble", R"({"DwellTime": 1e-4,
        "Count": 100, "X": [0.5, 1000, 0], "Y": [0.25, 0, 1.5707963267948966]})"));
    ASSERT_EQ(points.size(), 100u);
    const std::uint16_t period[] = {32768, 52028, 63931, 63931, 52028, 32768, 13507, 1604, 1604, 13507};
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(i % 5 == 0 ? std::abs(points[i].x - 32768) <= 1 : points[i].x == period[i % 10]);
        EXPECT_EQ(points[i].y, 49151);
    }
    EXPECT_EQ(points[0].x, 32768); // sin(0) is exactly zero
}

// X and Y hand out the pattern's own axes: the same object each time, changed in place. CopyTo keeps
// the target's own axes and sets the values on them.
TEST_F(WobbleTest, TheAxesAreThePatternsOwnObjects) {
    const auto wobble = FromJob<IPatternWobble>("PatternWobble", R"({"Count": 1})");
    CComPtr<IWobbleAxis> x, y, again;
    ASSERT_EQ(wobble->get_X(&x), S_OK);
    ASSERT_EQ(wobble->get_Y(&y), S_OK);
    ASSERT_EQ(wobble->get_X(&again), S_OK);
    EXPECT_EQ(again.Get(), x.Get());
    EXPECT_NE(x.Get(), y.Get());
    ASSERT_EQ(x->put_Amplitude(0.25), S_OK);
    ASSERT_EQ(x->put_Phase(kPi / 2), S_OK); // v = 0.75: 49151
    EXPECT_EQ(RenderedPoints(wobble).at(0).x, 49151);

    auto target = CreateInstance<IPatternWobble>(CLSID_PatternWobble);
    CComPtr<IWobbleAxis> targetX, copiedX;
    ASSERT_EQ(target->get_X(&targetX), S_OK);
    ASSERT_EQ(QueryAs<ICloneablePattern>(wobble.Get())->CopyTo(target), S_OK);
    ASSERT_EQ(target->get_X(&copiedX), S_OK);
    EXPECT_EQ(copiedX.Get(), targetX.Get());
    double amplitude = 0.0;
    ASSERT_EQ(copiedX->get_Amplitude(&amplitude), S_OK);
    EXPECT_EQ(amplitude, 0.25);
    ASSERT_EQ(copiedX->put_Amplitude(0.0), S_OK);
    ASSERT_EQ(x->get_Amplitude(&amplitude), S_OK);
    EXPECT_EQ(amplitude, 0.25);
}

// Beyond the field the sample stays on its edge; a NaN (0 * inf, or a NaN phase) parks it at the centre.
// The first sample, t = 0, is v = sin(phase) * amplitude + 0.5.
TEST(WobbleGeneratorTest, SamplesOutsideTheFieldClampAndNaNParksAtTheCentre) {
    const struct {
        WobbleAxisValues axis;
        std::uint16_t x;
    } cases[] = {
        {{0.5, 0.0, kPi / 2}, 65535},  // v = 1: floor(65535.5)
        {{0.5, 0.0, -kPi / 2}, 0},     // v = 0: floor(0.5)
        {{1.0, 0.0, kPi / 2}, 65535},  // v = 1.5: 98303 would wrap to 32767
        {{-1.0, 0.0, kPi / 2}, 0},     // v = -0.5
        {{kInf, 0.0, kPi / 2}, 65535}, // v = +inf
        {{kInf, 0.0, 0.0}, 32768},     // sin(0) * inf is NaN
        {{0.5, kInf, 0.0}, 32768},     // t * f = 0 * inf is NaN
        {{0.5, 0.0, kNaN}, 32768},
    };
    for (const auto& c : cases) {
        std::vector<PatternPoint> points(1);
        WriteWobblePoints(points, {.count = 1, .x = c.axis, .y = {}});
        EXPECT_EQ(points[0], MakePoint(c.x, 32768, 1, PointFlag_Acquire))
            << c.axis.amplitude << " " << c.axis.frequency << " " << c.axis.phase;
    }
}

// The plain formula every sample must match bit for bit: std::sin of the sample's argument,
// floor(v * 65535 + 0.5) within the field, NaN at the centre.
std::uint16_t PlainDac(const WobbleAxisValues& axis, double t) {
    const double v = std::sin(t * axis.frequency * (2.0 * kPi) + axis.phase) * axis.amplitude + 0.5;
    if (std::isnan(v))
        return 32768;
    const double dac = std::floor(v * 65535.0 + 0.5);
    return dac <= 0.0 ? 0 : dac >= 65535.0 ? 65535 : static_cast<std::uint16_t>(dac);
}

// Both kernels where the processor has them: they must give the same points.
std::vector<WobbleKernel> WobbleKernels() {
    if (FastestWobbleKernel() == WobbleKernel::Fours)
        return {WobbleKernel::Pairs, WobbleKernel::Fours};
    return {WobbleKernel::Pairs};
}

void ExpectPlainFormula(const WobbleValues& values) {
    for (const WobbleKernel kernel : WobbleKernels()) {
        std::vector<PatternPoint> points(static_cast<std::size_t>(values.count));
        WriteWobblePoints(points, values, kernel);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double t = static_cast<double>(i) * values.dwellTime;
            ASSERT_EQ(points[i],
                      MakePoint(PlainDac(values.x, t), PlainDac(values.y, t), 1, PointFlag_Acquire))
                << "sample " << i << " of " << values.count << " A " << values.x.amplitude << " f "
                << values.x.frequency << " p " << values.x.phase << " dwell " << values.dwellTime
                << " kernel " << static_cast<int>(kernel);
        }
    }
}

// Seeded random figures: amplitudes from 1e-6 to 2 (beyond 0.5 they clamp), frequencies from 1e-3 Hz to
// 1 GHz and dwell times from 1 ns to 10 ms, so that arguments run from near zero to far beyond 2^20
// radians, where the fast sine must hand over to std::sin, and the angle between samples from about
// 1e-14 to far beyond a turn. Counts from 1 to 3000 end blocks at every lane.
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
        const double dwellTime = logUniform(1e-9, 1e-2);
        const auto count = static_cast<std::int32_t>(logUniform(1.0, 3000.0));
        const WobbleAxisValues x = axis();
        ExpectPlainFormula({.dwellTime = dwellTime, .count = count, .x = x, .y = axis()});
    }
}

// Figures at the edges of what the fast values serve: arguments that reach 2^20 radians (1048576) within
// the list, steps of many turns per sample, dwell times and frequencies so small that the products are
// subnormal, and figures that pass both ends of the field.
TEST(WobbleGeneratorTest, FiguresAtTheEdgesOfTheFastRangeMatchThePlainFormula) {
    const WobbleValues cases[] = {
        // 2 pi * 3e3 * 1e-4 * i reaches 2^20 at i = 556,000: the last blocks hand over to std::sin.
        {.dwellTime = 1e-4, .count = 600'000, .x = {0.5, 3e3, 0.0}, .y = {0.4, 2.9e3, -1.0}},
        // Phases near +-2^20 put every argument near the limit, either side.
        {.dwellTime = 1e-6, .count = 3000, .x = {0.45, 1e3, 1048575.0}, .y = {0.45, -1e3, -1048570.0}},
        // About 2.5e5 radians per sample, 1e6 per step of four: the step angle's own rounding counts.
        {.dwellTime = 1e-6, .count = 3000, .x = {0.3, 4e10, 0.0}, .y = {0.3, 3.9e10, 0.25}},
        // A turn and a bit per sample.
        {.dwellTime = 1e-3, .count = 3000, .x = {0.5, 1000.0001, 0.0}, .y = {0.25, 999.9999, 3.0}},
        // Subnormal and tiny dwell times, tiny and huge frequencies.
        {.dwellTime = 4.9e-324, .count = 1000, .x = {0.5, 1e300, 0.1}, .y = {0.5, 1e-300, 0.2}},
        {.dwellTime = 1e-300, .count = 1000, .x = {0.5, 1e295, 0.0}, .y = {0.5, 1e-20, 1.0}},
        // Amplitudes past the field's edges flatten on them.
        {.dwellTime = 1e-4, .count = 3000, .x = {0.75, 37.0, 0.0}, .y = {-3.0, 11.0, 0.5}},
    };
    for (const WobbleValues& values : cases)
        ExpectPlainFormula(values);
}

// Phases whose value lands on a rounding boundary of the DAC: v = (n - 0.5) / 65535 puts v * 65535 + 0.5
// on n, at phase asin((v - 0.5) / A). Stepping the phase by single units in the last place, forty either
// side, walks the value across the boundary in steps about as small as one unit in the last place of the
// sine, so a sine a unit off decides floor differently at some of the 600 boundaries per amplitude (near 0
// and near k * 2000 pi).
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
                for (int step = 0; step <= 80; ++step, phase = std::nextafter(phase, kInf))
                    ExpectPlainFormula(
                        {.count = 1, .x = {amplitude, 0.0, phase}, .y = {amplitude, 0.0, kPi - phase}});
            }
        }
    }
}

// x moved by the given number of units in the last place (down for a negative count).
double UnitsAway(double x, int units) {
    for (int unit = 0; unit < std::abs(units); ++unit)
        x = std::nextafter(x, units < 0 ? -kInf : kInf);
    return x;
}

// The same boundaries met by a late sample of a block, whose value comes from turning the block's first
// sines through many steps: the phase puts sample i's argument i * 1e-4 * 1000 * 2 pi + phase on the
// boundary's asin, then walks across it three units in the last place at a time, 120 either side (a unit
// of a phase near -160 is about 3e-14; the error bound there is some twenty of them, so the walk passes
// samples the fast values leave to std::sin and samples they decide just outside the bound). Samples 127
// and 255 are the last of their lane in pairs and in fours, 200 lies between.
TEST(WobbleGeneratorTest, LateSamplesOfABlockOnRoundingBoundariesMatchThePlainFormula) {
    constexpr double kDwell = 1e-4;
    constexpr double kFrequency = 1000.0;
    for (const double amplitude : {0.5, 0.07}) {
        for (double n = 1.0; n <= 65535.0; n += 1009.0) {
            const double s = ((n - 0.5) / 65535.0 - 0.5) / amplitude;
            if (std::fabs(s) > 1.0)
                continue;
            for (const std::int32_t sample : {127, 200, 255}) {
                const double angle = static_cast<double>(sample) * kDwell * kFrequency * (2.0 * kPi);
                for (int units = -120; units <= 120; units += 3) {
                    const double phase = UnitsAway(std::asin(s) - angle, units);
                    ExpectPlainFormula({.dwellTime = kDwell,
                                        .count = sample + 1,
                                        .x = {amplitude, kFrequency, phase},
                                        .y = {-amplitude, kFrequency, phase}});
                }
            }
        }
    }
}

} // namespace
} // namespace Norvane::testing
