// The lines of the output spectrum: which lines fall in the range, the hold factor at each
// line's own frequency, and the line of the input frequency against the frequency response.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "circuit/desktop/circuit_state.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "responses/output_harmonics.h"
#include "sensitivity_desktop.h"

namespace {

using Cx = std::complex<double>;
// Compares calculated output-spectrum lines with independent results. A line (i, s) lies at i
// times the sampling frequency plus s times the input frequency, with s either 1 or -1. The first
// fixture builds a one-phase circuit and its polynomials by hand, so gain and phase can be checked
// against a closed formula and the choice of lines against short lists. The second analyses a real
// two-phase circuit and compares the line (0, 1) with the frequency response, which reaches the
// same value through the transfer numerator.
constexpr double Pi = 3.14159265358979323846;

// One phase, T = 0.5 / (z - 0.5): node 1 is unknown 1, its numerator for the one input 0.5.
class OnePhaseSection : public ::testing::Test {
  protected:
    // The store and the inputs only hold pointers to the fixture's own members, so these must stay
    // in place while a test runs. Both polynomials share one all-zero array for their imaginary
    // parts.
    void SetUp() override {
        circuit_.nodeCount = 1;
        circuit_.variableCount = 1;
        circuit_.phaseCount = 1;
        circuit_.equationCount = 1;
        circuit_.columnMap[1][1] = 1;
        circuit_.rowMap[1][1] = 1;
        store_.N = 2;
        store_.E = 1;
        store_.P = 1;
        store_.denominator.coefficients = denominator_.data();
        store_.denominator.imaginary = scratch_.data();
        store_.denominator.degree = 1;
        store_.normal.resize(1);
        store_.adjoint.resize(1);
        store_.normal[0].coefficients = numerator_.data();
        store_.normal[0].imaginary = scratch_.data();
        inputs_.circuit = &circuit_;
        inputs_.store = &store_;
        inputs_.outputNode = 1;
        // At 2 Hz the sampling frequency is 4 pi rad/s, the value the tests below use unless they
        // switch to hertz.
        inputs_.units.samplingFrequencyHz = 2;
    }
    // The transfer function on the unit circle, at z = e^(j theta), where theta is the frequency
    // in rad/s divided by the sampling frequency in Hz.
    static Cx Transfer(double theta) { return 0.5 / (std::polar(1.0, theta) - 0.5); }

    Netlist circuit_;
    PolynomialStore store_;
    // Coefficients are stored lowest power first: the denominator is z - 0.5 and the numerator the
    // constant 0.5.
    std::vector<double> denominator_{-0.5, 1, 0}, numerator_{0.5, 0, 0}, scratch_{0, 0, 0};
    HarmonicsInputs inputs_;
};

TEST_F(OnePhaseSection, SampleAndHoldAtEachLinesOwnFrequency) {
    const double fin = 1.5;  // rad/s, fs' = 4 pi
    for (const int i : {-2, 0, 1, 3}) {
        for (const int s : {-1, 1}) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(s));
            const HarmonicLine line = ComputeHarmonicLine(inputs_, i, s, fin);
            const double f = i * 4 * Pi + s * fin;
            EXPECT_NEAR(static_cast<double>(line.frequency), f, 1e-12);
            // The hold factor uses the line's full frequency, so it changes with i. For i = 1, s =
            // -1: f = 12.566 - 1.5 = 11.066 and x = 5.533. No pair in these loops gives x = 0,
            // where the formula would divide by zero.
            const double x = f / 2;  // f / (fs P)
            const Cx hold = (1.0 - std::polar(1.0, -x)) / (Cx(0, 1) * x);
            // Only s * fin is needed here: i adds whole turns of 2 pi to the angle, which leave z
            // unchanged.
            const Cx g = Transfer(s * fin / 2) * hold;
            EXPECT_NEAR(line.gainDb, 20 * std::log10(std::abs(g)), 1e-9);
            EXPECT_NEAR(line.phaseDegrees, std::arg(g) * 180 / Pi, 1e-7);
        }
    }
}

TEST_F(OnePhaseSection, ImpulseSamplingRepeatsWithTheSamplingFrequency) {
    inputs_.samplingMode = SamplingMode::Impulse;
    for (const int s : {-1, 1}) {
        // Without a hold nothing depends on the line's full frequency, and with a single phase
        // each harmonic i repeats the values of i = 0.
        const HarmonicLine base = ComputeHarmonicLine(inputs_, 0, s, 0.7);
        for (const int i : {-3, 1, 5}) {
            const HarmonicLine line = ComputeHarmonicLine(inputs_, i, s, 0.7);
            EXPECT_NEAR(line.gainDb, base.gainDb, 1e-12);
            EXPECT_NEAR(line.phaseDegrees, base.phaseDegrees, 1e-9);
        }
    }
}

TEST_F(OnePhaseSection, LinesInsideTheRangeInOrder) {
    struct Case {
        double fin, fmin, fmax;
        std::vector<std::pair<int, int>> lines;
    };
    inputs_.units.hertz = true;  // fs' = 2 Hz: every line frequency is exact
    const double fs = 2;
    // The expected order is by harmonic, with -1 before 1. With fin = 0.25 and a range of 0 to 2,
    // (0, 1) lies at 0.25 and (1, -1) at 1.75, while (0, -1) at -0.25 and (1, 1) at 2.25 fall
    // outside.
    const Case cases[] = {
        {0.25, 0, fs, {{0, 1}, {1, -1}}},
        {0.25, 0.5, 0.9, {}},
        {0.25, -fs, fs, {{-1, 1}, {0, -1}, {0, 1}, {1, -1}}},
        {0, 0, 2 * fs, {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}}},
        {0.5, 0.5, fs + 0.5, {{0, 1}, {1, -1}, {1, 1}}},  // both ends count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fin);
        std::vector<std::pair<int, int>> got;
        for (const HarmonicLine& line : OutputHarmonics(inputs_, c.fin, c.fmin, c.fmax)) {
            got.emplace_back(line.harmonic, line.sign);
            EXPECT_GE(line.frequency, c.fmin);
            EXPECT_LE(line.frequency, c.fmax);
        }
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(OnePhaseSection, ZeroInputFrequencyShowsEveryHarmonicTwice) {
    // The range up to 9 pi holds the harmonics at 0, 4 pi and 8 pi, each with both signs, which
    // makes six lines.
    const std::vector<HarmonicLine> lines = OutputHarmonics(inputs_, 0, 0, 9 * Pi);
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t k = 0; k < lines.size(); k += 2) {
        EXPECT_EQ(lines[k].frequency, lines[k + 1].frequency);
        // NaN is not equal to itself, so this also requires a defined gain at frequency 0, where
        // the hold formula becomes 0 / 0 and its limit has to be used.
        EXPECT_EQ(lines[k].gainDb, lines[k + 1].gainDb);
        EXPECT_EQ(lines[k].phaseDegrees, lines[k + 1].phaseDegrees);
    }
}

TEST(HarmonicListing, LineText) {
    HarmonicLine line;
    line.harmonic = 1;
    line.sign = -1;
    line.frequency = 5.28318;
    line.gainDb = -12.34564;
    line.phaseDegrees = 45;
    EXPECT_EQ(HarmonicListingLine(line, "rd/s"),
              "f(1,-1):   5.2832 rd/s  -12.3456 dB   45.0000 deg");
    // The harmonic number isn't padded, but the sign takes two places. The frequency has nine, so
    // -100.5000 fills its field and follows the colon directly.
    line.harmonic = -12;
    line.sign = 1;
    line.frequency = -100.5;
    EXPECT_EQ(HarmonicListingLine(line, "Hz"), "f(-12, 1):-100.5000 Hz  -12.3456 dB   45.0000 deg");
}

// The two-phase damped integrator of the desktop tests, analysed for real: its output follows
// the input in phase 1 directly, so "none" has a feed-through.
class TwoPhaseIntegrator : public SensitivityDesktop {
  protected:
    void SetUp() override {
        SensitivityDesktop::SetUp();
        LoadCircuit(DampedIntegratorNetlist(), 5);
    }
};

TEST_F(TwoPhaseIntegrator, InputFrequencyLineIsTheFrequencyResponse) {
    for (const int mode : {1, 2, 3}) {
        for (const bool hertz : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (hertz ? " Hz" : " rad/s"));
            // The mode and the units have to be set before the numerator is built: it depends on
            // the mode, as the degree check for mode 3 shows, and an old one would make the curve
            // describe another setting than the inputs.
            Forms().analysis.samplingMode->selected = static_cast<std::int16_t>(mode);
            Forms().frequency.frequencyUnit->selected = hertz ? 2 : 1;
            Forms().analysis.samplingFrequency->realValue = 3;
            BuildTransferNumerator();
            if (mode == 3) {
                ASSERT_EQ(Transfer().degree, 2);  // the feed-through of phase 1
                ASSERT_NE(Transfer().a[2], 0);
            }
            HarmonicsInputs inputs;
            inputs.circuit = &Circuit();
            inputs.store = &Store();
            inputs.outputNode = 5;
            inputs.ranges = {1, 2, 1, 2};
            inputs.samplingMode = static_cast<SamplingMode>(mode);
            inputs.units = CurrentSweepUnits();
            ResponseCurve curve = CurrentCurve();
            // The input frequency 0 is included so that both calculations must also agree where
            // the hold factor needs its limit.
            for (const double fin : {0.0, 0.35, 1.7}) {
                const HarmonicLine line = ComputeHarmonicLine(inputs, 0, 1, fin);
                const ResponsePoint point = ComputeResponsePoint(curve, fin, inputs.units);
                EXPECT_NEAR(line.gainDb, point.gainDb, 1e-9) << fin;
                EXPECT_NEAR(line.phaseDegrees, point.phaseDegrees, 1e-7) << fin;
            }
        }
    }
}

TEST_F(TwoPhaseIntegrator, MirrorLinesOfAHeldOutputDifferFromTheInputLine) {
    // The staircase of two held phases: the line at fs' - fin is not the input's mirror
    // image in gain, and with "impulse" the mirror has the input line's gain.
    HarmonicsInputs inputs;
    inputs.circuit = &Circuit();
    inputs.store = &Store();
    inputs.outputNode = 5;
    inputs.ranges = {1, 2, 1, 2};
    inputs.units = CurrentSweepUnits();
    // The line (1, -1) lies at the sampling frequency minus 0.5, the line (0, 1) at 0.5 itself.
    const HarmonicLine held = ComputeHarmonicLine(inputs, 1, -1, 0.5);
    const HarmonicLine input = ComputeHarmonicLine(inputs, 0, 1, 0.5);
    EXPECT_LT(held.gainDb, input.gainDb - 3);
    // The mode is read from the inputs at each call, so the two held lines have to be calculated
    // before this change.
    inputs.samplingMode = SamplingMode::Impulse;
    const HarmonicLine pulse = ComputeHarmonicLine(inputs, 2, 1, 0.5);
    const HarmonicLine pulseInput = ComputeHarmonicLine(inputs, 0, 1, 0.5);
    EXPECT_NEAR(pulse.gainDb, pulseInput.gainDb, 1e-9);  // i = P: all phases add in step
}

}  // namespace
