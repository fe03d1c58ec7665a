// The desktop's sweep with deviation bands gives the engine's sweep bit for bit: gain, phase,
// delay and both deviations at every point, on examples and on a generated circuit, for a
// whole sweep and for one resumed after an interruption.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../bench/circuits.h"
#include "engine/engine.h"
#include "sensitivity_desktop.h"

namespace {

std::string ExampleText(const std::string& file) {
    std::ifstream in(std::string(BLIV_SOURCE_DIR) + "/examples/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Case {
    const char* name;
    std::string netlist;
    int outputNode;
};

class DeviationAgreement : public SensitivityDesktop {
  protected:
    // The engine's sweep of the form's default range with deviations, for the same circuit.
    static bliv::SweepResult EngineSweep(const Case& c) {
        bliv::ReadOptions read;
        read.phases = 2;
        // The analysis of LoadCircuit: the driver's own defaults.
        const AnalysisParameters driver;
        bliv::AnalysisOptions options;
        options.radius = driver.radius;
        options.dispersion = driver.dispersion;
        options.minimumNonZero = driver.minimumNonZero;
        options.sensitivityNode = c.outputNode;
        const bliv::Analysis analysis = bliv::Analyse(bliv::ParseCircuit(c.netlist, read), options);
        bliv::NumeratorOptions selection;
        selection.outputNode = c.outputNode;
        bliv::SweepOptions sweep;
        sweep.deviations = bliv::DeviationSettings{};
        return analysis.Transfer(selection).Sweep(sweep);
    }

    static void ExpectSameSweep(const bliv::SweepResult& engine) {
        const FrequencyResponsePlot& plot = FrequencyPlot();
        ASSERT_EQ(plot.sweep.validCount + 1, static_cast<int>(engine.gainDb.size()));
        for (std::size_t i = 0; i < engine.gainDb.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            EXPECT_EQ(plot.frequency[i], engine.frequency[i]);
            EXPECT_EQ(plot.gain[i], engine.gainDb[i]);
            EXPECT_EQ(plot.phase[i], engine.phaseDegrees[i]);
            EXPECT_EQ(plot.delay[i], engine.delaySeconds[i]);
            // The desktop keeps the per-unit deviations and draws V times them; the engine gives
            // V times them.
            const double v = static_cast<double>(bliv::DeviationSettings{}.variability);
            EXPECT_EQ(v * plot.gainDeviation[i], engine.gainDeviation[i]);
            EXPECT_EQ(v * plot.phaseDeviation[i], engine.phaseDeviation[i]);
        }
    }
};

TEST_F(DeviationAgreement, DesktopSweepGivesTheEnginesValuesBitForBit) {
    const Case cases[] = {
        {"si_biquad", ExampleText("si_biquad.net"), 6},
        {"si_lowpass3", ExampleText("si_lowpass3.net"), 10},
        {"two-phase delay line", circuits::DelayLineText(circuits::TwoPhaseShape()), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCircuit(c.netlist.c_str(), c.outputNode, c.name);
        Forms().sensitivity.doSensitivity->selected = 1;
        Validity().frequencyValid = false;
        PlotFrequencyResponse(nullptr);
        ASSERT_TRUE(FrequencyPlot().deviationOn);
        ExpectSameSweep(EngineSweep(c));

        // Interrupted by a key after point 40, then resumed: the points after it take node
        // numerators of their own sweep, with the same values.
        FrequencyPlot().sweep.validCount = 40;
        for (int i = 41; i < 151; ++i) FrequencyPlot().gainDeviation[i] = 0;
        PlotFrequencyResponse(nullptr);
        ExpectSameSweep(EngineSweep(c));
    }
}

}  // namespace
