// Samples computed several at a time in double precision stay within 1e-9 dB and 1e-7 degrees
// of the full extended analysis of each perturbed circuit, on every bundled example and on the
// generated circuits; a study or sample that cannot is analysed in extended precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../bench/circuits.h"
#include "engine/montecarlo_lanes.h"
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
            const double expected =
                sweep.phaseDegrees[p] - 360.0 * std::round((sweep.phaseDegrees[p] - nominal) / 360.0);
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

void ExpectAgreement(const Study& study, bool lanesExpected) {
    SCOPED_TRACE(study.name);
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(study.circuit, study.options);
    if (lanesExpected) {
        EXPECT_TRUE(plan.lanes) << "the study's samples are analysed one by one";
    }
    const bliv::MonteCarloPartial part = bliv::RunSamples(plan, 0, plan.samples);
    ASSERT_EQ(part.count(), plan.samples);
    const Agreement a = Compare(plan, part);
    EXPECT_LE(a.gainDb, GainLimitDb);
    EXPECT_LE(a.phaseDegrees, PhaseLimitDegrees);
    std::printf("  %-40s lanes %d  gain %.2e dB  phase %.2e deg  extended %ld of %ld\n",
                study.name.c_str(), plan.lanes ? 1 : 0, a.gainDb, a.phaseDegrees, a.identical,
                plan.samples);
}

TEST(MonteCarloLanes, EveryBundledExampleStaysWithinTheLimitOfItsExtendedAnalysis) {
    const std::filesystem::path examples = std::filesystem::path(BLIV_SOURCE_DIR) / "examples";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(examples))
        if (entry.path().extension() == ".net") files.push_back(entry.path());
    ASSERT_GE(files.size(), 7u);
    for (const std::filesystem::path& file : files) {
        bliv::ReadOptions read;
        read.phases = file.filename() == "three_phase.net" ? 3 : 2;
        const bliv::Circuit circuit = AllVaried(bliv::ReadCircuit(file.string(), read));
        for (int node = 1; node <= circuit.netlist().nodeCount; ++node) {
            bliv::MonteCarloOptions options = OptionsFor(node, 0.03, 48);
            ExpectAgreement({file.filename().string() + " node " + std::to_string(node), circuit,
                             options},
                            false);
        }
    }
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
                            true);
        }
    }
}

}  // namespace
