// The exact group delay and the complex response of every example, in every sampling mode:
// the delay is the slope of the response's own phase on a fine grid, in both units and at
// the first point of a sweep too, and the complex response has the points' gain and phase.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "engine/engine.h"

namespace {

struct Example {
    const char* file;
    int phases;
    int outputNode;
};

const Example Examples[] = {
    {"memory_cell.net", 2, 3},  {"si_integrator.net", 2, 5}, {"si_biquad.net", 2, 6},
    {"si_lowpass3.net", 2, 10}, {"sc_integrator.net", 2, 5}, {"sc_biquad.net", 2, 9},
    {"three_phase.net", 3, 6},  {"sc_lowpass.net", 2, 5},    {"si_memory_gate.net", 2, 2},
};

bliv::TransferFunction TransferOf(const Example& example) {
    bliv::ReadOptions read;
    read.phases = example.phases;
    const bliv::Analysis analysis = bliv::Analyse(
        bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + example.file, read));
    bliv::NumeratorOptions selection;
    selection.outputNode = example.outputNode;
    return analysis.Transfer(selection);
}

const SamplingMode Modes[] = {SamplingMode::SampleHold, SamplingMode::Impulse, SamplingMode::None};

class ExactResponses : public testing::TestWithParam<Example> {};

// A central difference of the phase over a grid of 20001 points from 0.002 to 3.1 rad/s (just
// below the Nyquist frequency of fs = 1): its error, of the order of the step squared times
// the third derivative of the phase, stays below 1e-5 of the delay's scale (an integrator's
// constant phase has no delay: its scale is then one clock period).
TEST_P(ExactResponses, GroupDelayIsTheSlopeOfThePhaseOnAFineGrid) {
    const bliv::TransferFunction transfer = TransferOf(GetParam());
    std::vector<double> f;
    for (int i = 0; i <= 20000; ++i) f.push_back(0.002 + i * (3.1 - 0.002) / 20000);
    for (const SamplingMode mode : Modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        bliv::SweepOptions options;
        options.sampling = mode;
        const bliv::SweepResult r = transfer.ResponseAt(f, options);
        const std::vector<std::complex<double>> g = transfer.Response(f, options);
        double scale = 1, worst = 0;
        for (std::size_t i = 1; i + 1 < f.size(); ++i) {
            const double differenced = -std::arg(g[i + 1] / g[i - 1]) / (f[i + 1] - f[i - 1]);
            ASSERT_TRUE(std::isfinite(r.exactDelaySeconds[i])) << f[i];
            scale = std::max(scale, std::fabs(differenced));
            worst = std::max(worst, std::fabs(r.exactDelaySeconds[i] - differenced));
        }
        EXPECT_LT(worst, 1e-5 * scale) << "scale " << scale;

        // The same delays in Hz, and in seconds for another clock.
        bliv::SweepOptions hertz = options;
        hertz.unit = FrequencyUnit::Hertz;
        hertz.samplingFrequencyHz = 8000;
        std::vector<double> inHz;
        for (const double x : f) inHz.push_back(x * 8000 / (2 * M_PI));
        const bliv::SweepResult h = transfer.ResponseAt(inHz, hertz);
        for (std::size_t i = 0; i < f.size(); i += 2000)
            EXPECT_NEAR(h.exactDelaySeconds[i] * 8000, r.exactDelaySeconds[i],
                        1e-9 * (1 + std::fabs(r.exactDelaySeconds[i])));
    }
}

TEST_P(ExactResponses, ASweepHasTheDelayAtEveryPointTheFirstIncluded) {
    const bliv::TransferFunction transfer = TransferOf(GetParam());
    for (const SamplingMode mode : Modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        bliv::SweepOptions options;
        options.sampling = mode;
        options.segments = 40;
        const bliv::SweepResult sweep = transfer.Sweep(options);
        ASSERT_EQ(sweep.exactDelaySeconds.size(), sweep.frequency.size());
        EXPECT_EQ(sweep.delaySeconds[0], 0);  // the desktop's difference has no first value
        EXPECT_NE(sweep.exactDelaySeconds[0], 0);
        // The sweep evaluates its extended grid; the result keeps the frequencies as doubles.
        const bliv::SweepResult at = transfer.ResponseAt(sweep.frequency, options);
        for (std::size_t i = 0; i < at.frequency.size(); ++i)
            EXPECT_NEAR(at.exactDelaySeconds[i], sweep.exactDelaySeconds[i],
                        1e-12 * (1 + std::fabs(at.exactDelaySeconds[i])));
    }
}

TEST_P(ExactResponses, ComplexResponseHasTheGainAndPhaseOfThePoints) {
    const bliv::TransferFunction transfer = TransferOf(GetParam());
    for (const SamplingMode mode : Modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        bliv::SweepOptions options;
        options.sampling = mode;
        const bliv::SweepResult sweep =
            transfer.ResponseAt(transfer.Sweep(options).frequency, options);
        const std::vector<std::complex<double>> g = transfer.Response(sweep.frequency, options);
        ASSERT_EQ(g.size(), sweep.frequency.size());
        for (std::size_t i = 0; i < g.size(); ++i) {
            const GainAndPhase gp = GainPhase(g[i].real(), g[i].imag());
            EXPECT_EQ(gp.gainDb, sweep.gainDb[i]) << i;
            EXPECT_EQ(gp.phaseDegrees, sweep.phaseDegrees[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExactResponses, testing::ValuesIn(Examples),
                         [](const testing::TestParamInfo<Example>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
