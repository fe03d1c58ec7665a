// Samples computed several at a time in double precision stay within 1e-9 dB and 1e-7 degrees
// of the full extended analysis of each perturbed circuit, on every bundled example and on the
// generated circuits; a study or sample that cannot is analysed in extended precision.
#include "engine/montecarlo_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../bench/circuits.h"
#include "montecarlo_fixture.h"

namespace {

using namespace montecarlo_fixture;

constexpr double GainLimitDb = 1e-9;
constexpr double PhaseLimitDegrees = 1e-7;

// The circuit with every element but the sources varied.
bliv::Circuit AllVaried(const bliv::Circuit& circuit) {
    std::vector<bliv::SelectedElement> selected;
    const Netlist& netlist = circuit.netlist();
    for (int e = 1; e <= netlist.elementCount; ++e) {
        const ElementKind kind = netlist.elements[e].kind;
        if (kind != ElementKind::CurrentSource && kind != ElementKind::VoltageSource)
            selected.push_back({netlist.elements[e].name, '*'});
    }
    return circuit.WithSelection(selected);
}

struct Agreement {
    double gainDb = 0, phaseDegrees = 0;  // the largest differences
    long identical = 0;                   // samples whose rows equal the extended ones
};

// Every sample of the partial against the extended analysis of its circuit.
Agreement Compare(const bliv::MonteCarloPlan& plan, const bliv::MonteCarloPartial& part) {
    Agreement a;
    const std::size_t points = static_cast<std::size_t>(part.points);
    for (long s = 0; s < part.count(); ++s) {
        const long index = part.first + s;
        const bliv::SweepResult sweep =
            bliv::Analyse(bliv::SampleCircuit(plan, index), plan.options.analysis)
                .Transfer(plan.options.numerator)
                .Sweep(plan.options.sweep);
        bool same = true;
        for (std::size_t p = 0; p < points; ++p) {
            const double gain = part.gainDb[s * points + p];
            const double phase = part.phaseDegrees[s * points + p];
            const double nominal = plan.nominal.phaseDegrees[p];
            const double expected = sweep.phaseDegrees[p] -
                                    360.0 * std::round((sweep.phaseDegrees[p] - nominal) / 360.0);
            a.gainDb = std::max(a.gainDb, std::fabs(gain - sweep.gainDb[p]));
            a.phaseDegrees = std::max(a.phaseDegrees, std::fabs(phase - expected));
            same = same && gain == sweep.gainDb[p] && phase == expected;
        }
        a.identical += same ? 1 : 0;
    }
    return a;
}

struct Study {
    std::string name;
    bliv::Circuit circuit;
    bliv::MonteCarloOptions options;
};

bliv::MonteCarloOptions OptionsFor(int node, double v, long samples) {
    bliv::MonteCarloOptions options;
    options.analysis.sensitivityNode = node;
    options.numerator.outputNode = node;
    options.deviation.variability = v;
    options.samples = samples;
    return options;
}

enum class Expect { Lanes, Either, Extended };

struct Outcome {
    bool lanes = false;
    long alone = 0;  // samples whose rows are the extended ones, bit for bit
};

// Every sample of the study within the limit.
Outcome ExpectAgreement(const Study& study, Expect expect) {
    SCOPED_TRACE(study.name);
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(study.circuit, study.options);
    if (expect == Expect::Lanes) {
        EXPECT_TRUE(plan.lanes) << "samples analysed one at a time";
    } else if (expect == Expect::Extended) {
        EXPECT_FALSE(plan.lanes) << "samples analysed in lanes";
    }
    const bliv::MonteCarloPartial part = bliv::RunSamples(plan, 0, plan.samples);
    EXPECT_EQ(part.count(), plan.samples);
    const Agreement a = Compare(plan, part);
    EXPECT_LE(a.gainDb, GainLimitDb);
    EXPECT_LE(a.phaseDegrees, PhaseLimitDegrees);
    return {plan.lanes != nullptr, a.identical};
}

TEST(MonteCarloLanes, EveryBundledExampleStaysWithinTheLimitOfItsExtendedAnalysis) {
    const std::filesystem::path examples = std::filesystem::path(BLIV_SOURCE_DIR) / "examples";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(examples))
        if (entry.path().extension() == ".net") files.push_back(entry.path());
    ASSERT_GE(files.size(), 7u);
    int studies = 0, inLanes = 0;
    for (const std::filesystem::path& file : files) {
        bliv::ReadOptions read;
        read.phases = file.filename() == "three_phase.net" ? 3 : 2;
        const bliv::Circuit circuit = AllVaried(bliv::ReadCircuit(file.string(), read));
        for (int node = 1; node <= circuit.netlist().nodeCount; ++node) {
            const Outcome outcome =
                ExpectAgreement({file.filename().string() + " node " + std::to_string(node),
                                 circuit, OptionsFor(node, 0.03, 48)},
                                Expect::Either);
            ++studies;
            inLanes += outcome.lanes ? 1 : 0;
        }
    }
    // A few nodes sit at deep notches where double precision cannot promise the limit.
    EXPECT_GE(inLanes, studies * 9 / 10);
}

TEST(MonteCarloLanes, GeneratedCircuitsStayWithinTheLimitOfTheirExtendedAnalyses) {
    const struct {
        const char* name;
        circuits::DelayLineShape shape;
    } shapes[] = {{"4 phases, 120 equations", circuits::FourPhaseShape()},
                  {"2 phases, 250 equations", circuits::TwoPhaseShape()},
                  {"16 phases, 496 equations", circuits::SixteenPhaseShape()}};
    for (const auto& shape : shapes) {
        bliv::ReadOptions read;
        read.phases = shape.shape.phases;
        const bliv::Circuit circuit =
            bliv::ParseCircuit(circuits::DelayLineText(shape.shape), read);
        for (int node : {1, 2}) {
            ExpectAgreement({std::string(shape.name) + " node " + std::to_string(node), circuit,
                             OptionsFor(node, 0.02, 24)},
                            Expect::Lanes);
        }
    }
}

// The options that change what a sample computes, each on its own.
TEST(MonteCarloLanes, OptionsOfTheStudyKeepTheLimit) {
    const bliv::Circuit lowpass = AllVaried(Read(Lowpass));
    bliv::ReadOptions four;
    four.phases = 4;
    const bliv::Circuit generated =
        bliv::ParseCircuit(circuits::DelayLineText(circuits::FourPhaseShape()), four);
    struct Variant {
        const char* name;
        void (*apply)(bliv::MonteCarloOptions&);
    };
    const Variant variants[] = {
        {"partial numerator",
         [](auto& o) {
             o.numerator.type = NumeratorType::Partial;
             o.numerator.inputPhase = 1;
             o.numerator.outputPhase = 2;
         }},
        {"impulse sampling", [](auto& o) { o.sweep.sampling = SamplingMode::Impulse; }},
        {"log scale in Hz",
         [](auto& o) {
             o.sweep.scale = FrequencyScale::Log;
             o.sweep.unit = FrequencyUnit::Hertz;
             o.sweep.fmin = 1e-3L;
             o.sweep.fmax = 0.49L;
             o.sweep.samplingFrequencyHz = 1;
         }},
        {"radius 1.3", [](auto& o) { o.analysis.radius = 1.3L; }},
        {"radius 1.02", [](auto& o) { o.analysis.radius = 1.02L; }},
        {"estimated order 31", [](auto& o) { o.analysis.order = 31; }},
        {"uniform", [](auto& o) { o.distribution = bliv::Distribution::Uniform; }},
        {"600 segments", [](auto& o) { o.sweep.segments = 600; }},
    };
    for (const Variant& variant : variants) {
        bliv::MonteCarloOptions options = OptionsFor(12, 0.05, 32);
        variant.apply(options);
        ExpectAgreement({std::string("si_lowpass3, ") + variant.name, lowpass, options},
                        Expect::Lanes);
        options.analysis.sensitivityNode = options.numerator.outputNode = 2;
        ExpectAgreement({std::string("4 phases, ") + variant.name, generated, options},
                        Expect::Lanes);
    }
}

// Pivots within a thousandfold of "Minimum non zero value": the lanes' fixed order might pass
// one the extended analysis refuses, so every sample is analysed alone.
TEST(MonteCarloLanes, StudyNearTheToleranceIsAnalysedInExtendedPrecision) {
    bliv::MonteCarloOptions options = OptionsFor(6, 0.02, 32);
    options.analysis.minimumNonZero = 1e-3L;
    EXPECT_EQ(
        ExpectAgreement({"si_biquad near the tolerance", AllVaried(Read(CurrentBiquad)), options},
                        Expect::Extended)
            .alone,
        32);
}

// Wide spreads take some samples far from the nominal elimination order or near a clean-up
// threshold: those are analysed alone, the others stay in lanes.
TEST(MonteCarloLanes, SamplesTheLanesRefuseAreAnalysedAlone) {
    const long alone = ExpectAgreement({"si_biquad at 30 %", AllVaried(Read(CurrentBiquad)),
                                        OptionsFor(6, 0.3, 200)},
                                       Expect::Lanes)
                           .alone;
    EXPECT_GT(alone, 0);
    EXPECT_LT(alone, 100);
}

}  // namespace
