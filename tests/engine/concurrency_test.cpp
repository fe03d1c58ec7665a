// Analyses in several threads at once give what they give one after the other, bit for bit:
// the engine keeps no state of its own between calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace {

// Computes reference results on one thread, repeats the same work on several threads at once and
// demands equal results. The first test runs two whole analyses of different circuits side by
// side, from reading the netlist to the poles. The second shares one constant analysis and
// transfer function among six threads that only call methods on it. In both, each thread writes to
// a result of its own and is joined before anything is compared, so the tests need no lock.
bliv::SweepOptions WithDeviations() {
    bliv::SweepOptions options;
    options.deviations = bliv::DeviationSettings{};
    return options;
}

struct Outcome {
    std::vector<double> store;
    bliv::SweepResult sweep;
    std::vector<std::complex<double>> poles;
};

Outcome Compute(const std::string& file, int phases, int node) {
    bliv::ReadOptions read;
    read.phases = phases;
    const bliv::Circuit circuit =
        bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + file, read);
    bliv::AnalysisOptions options;
    options.sensitivityNode = node;
    const bliv::Analysis analysis = bliv::Analyse(circuit, options);
    bliv::NumeratorOptions selection;
    selection.outputNode = node;
    const bliv::TransferFunction transfer = analysis.Transfer(selection);
    Outcome outcome;
    const PolynomialStore& store = analysis.store();
    // Copied out because the store belongs to `analysis`, which is gone when this function
    // returns.
    outcome.store.assign(store.block.data(), store.block.data() + store.block.size());
    bliv::SweepOptions sweep;
    sweep.segments = 600;
    sweep.deviations = bliv::DeviationSettings{};
    outcome.sweep = transfer.Sweep(sweep);
    outcome.poles = transfer.Poles().roots;
    return outcome;
}

void ExpectIdentical(const Outcome& a, const Outcome& b) {
    // Checked first, and fatal to this function, because memcmp reads the length of `a` from both
    // buffers.
    ASSERT_EQ(a.store.size(), b.store.size());
    // Compares bytes, so 0.0 and -0.0 count as different here, whereas == on the vectors below
    // takes them as equal.
    EXPECT_EQ(std::memcmp(a.store.data(), b.store.data(), a.store.size() * sizeof(double)), 0);
    EXPECT_EQ(a.sweep.gainDb, b.sweep.gainDb);
    EXPECT_EQ(a.sweep.phaseDegrees, b.sweep.phaseDegrees);
    EXPECT_EQ(a.sweep.gainDeviation, b.sweep.gainDeviation);
    EXPECT_EQ(a.poles, b.poles);
}

TEST(EngineThreads, TwoCircuitsAtOnceMatchOneAfterTheOther) {
    const Outcome lowpass = Compute("si_lowpass3.net", 2, 12);
    const Outcome biquad = Compute("sc_biquad.net", 2, 13);
    // Thread timing differs from run to run, so several rounds give an interference more chances
    // to show.
    for (int round = 0; round < 8; ++round) {
        Outcome a, b;
        std::thread first([&] { a = Compute("si_lowpass3.net", 2, 12); });
        std::thread second([&] { b = Compute("sc_biquad.net", 2, 13); });
        first.join();
        second.join();
        ExpectIdentical(a, lowpass);
        ExpectIdentical(b, biquad);
    }
}

TEST(EngineThreads, OneAnalysisReadFromManyThreadsWithoutALock) {
    bliv::ReadOptions read;
    bliv::AnalysisOptions options;
    options.sensitivityNode = 6;
    const bliv::Analysis analysis = bliv::Analyse(
        bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net", read), options);
    bliv::NumeratorOptions selection;
    selection.outputNode = 6;
    const bliv::TransferFunction transfer = analysis.Transfer(selection);
    // The references are taken before any thread starts, from the same objects the threads will
    // use.
    const bliv::SweepResult alone = transfer.Sweep(WithDeviations());
    const std::vector<std::string> listing = transfer.Sensitivities(0.3L).listing;
    const std::vector<std::string> spectrum = transfer.Spectrum(0.3L).listing;
    struct Outcome {
        bliv::SweepResult sweep;
        std::vector<std::string> listing, spectrum;
    };
    // Sized up front and never grown, so the references the threads hold to their elements stay
    // valid.
    std::vector<Outcome> results(6);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] {
            // `result` refers to the vector's element, not to a loop copy, so the write is still
            // there after the loop has moved on.
            result.sweep = transfer.Sweep(WithDeviations());
            result.listing = transfer.Sensitivities(0.3L).listing;
            result.spectrum = transfer.Spectrum(0.3L).listing;
        });
    for (auto& t : threads) t.join();
    for (const auto& result : results) {
        EXPECT_EQ(result.sweep.gainDb, alone.gainDb);
        EXPECT_EQ(result.sweep.gainDeviation, alone.gainDeviation);
        EXPECT_EQ(result.listing, listing);
        EXPECT_EQ(result.spectrum, spectrum);
    }
}

}  // namespace
