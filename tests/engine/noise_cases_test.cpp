// The noise of circuits whose answer is derived by hand (kT = 1, gamma = 2/3, gds noiseless),
// and every refusal and notice of the analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "noise_fixture.h"

namespace {

using namespace noise_test;

// Checks the noise analysis against values worked out by hand, and checks the exact text of its
// refusals and notices. Netlists come from the fixture, TransferOf turns one into a transfer
// function, and Noise runs on that with options from UnitOptions, so results are in units of kT at
// a clock of 1 Hz. The table-driven tests walk a list of cases and label each with SCOPED_TRACE.
// Errors are expected as thrown bliv::Error objects, while notices are read from a result that is
// still returned.
struct HandCase {
    const char* what;
    std::string netlist;
    Selection selection;
    std::vector<double> f;
    // The quantity computed and its hand-derived value at each frequency (or per phase).
    std::function<std::vector<double>(const bliv::NoiseResult&)> computed;
    std::function<double(double)> expected;
};

// A variance without a value becomes -1, which cannot match the positive values expected here, so
// a missing result fails the comparison instead of being dereferenced.
std::vector<double> Variances(const bliv::NoiseResult& r) {
    std::vector<double> v;
    for (const auto& x : r.variances) v.push_back(x.value_or(-1));
    return v;
}

TEST(NoiseCases, HandDerivedValues) {
    const double tph = 0.5;  // fs = 1, P = 2
    auto rcSequence = [tph](double f) {
        // kT/C is 1/2 = 0.5, and one sample shows in both phases of a period, which gives the
        // factor 1 + cos. At f = 0.3 this is 1 * (1 + 0.588) * 0.5 = 0.794; at f = 1 the two
        // copies cancel and it is 0.
        return 2 * tph * (1 + std::cos(2 * M_PI * f * tph)) * 0.5;
    };
    // The last two cases capture this object by reference, so it must outlive the table. With its
    // default values the gate variances come to about 1.0234 for A and 0.9543 for B.
    const LossyLoop loop;
    // Each sampled RC quantity appears with R = 1000 and R = 10 against one expectation, because
    // the settled sample depends on C alone. For the memory cell the gate carries 1 + 1 = 2 of
    // capacitance, so the expected variance is (0.6667 + 0.5) / (2 * 1.51) = 0.386.
    const HandCase cases[] = {
        {"sampled RC, R = 1000: kT/C in both phases",
         SampledRc(1000, 2),
         {2},
         {0.1},
         Variances,
         [](double) { return 0.5; }},
        {"sampled RC, R = 10: kT/C in both phases",
         SampledRc(10, 2),
         {2},
         {0.1},
         Variances,
         [](double) { return 0.5; }},
        {"sampled RC, R = 1000: S_seq",
         SampledRc(1000, 2),
         {2},
         {0.01, 0.05, 0.3, 0.7, 1.9},
         [](const bliv::NoiseResult& r) { return r.psdSequence; },
         rcSequence},
        {"sampled RC, R = 10: S_seq",
         SampledRc(10, 2),
         {2},
         {0.02, 0.45, 1.2},
         [](const bliv::NoiseResult& r) { return r.psdSequence; },
         rcSequence},
        {"SC integrator: S_seq of the output held in phase 1",
         ScIntegrator(0.5, 1),
         {5, NumeratorType::Partial, 1, 1},
         {0.05, 0.01, 0.2},
         [](const bliv::NoiseResult& r) { return r.psdSequence; },
         [](double f) {
             // The sine is zero at whole multiples of the clock, where the integrator has its
             // pole, so the frequencies of this case must avoid them. At f = 0.05, s * s is
             // 0.02447 and the expected density is 5.11.
             const double s = std::sin(M_PI * f);
             return 1.0 / (2 * 4 * s * s);
         }},
        {"SC integrator: flat input-referred noise (Global)",
         ScIntegrator(0.5, 1),
         {5},
         {0.05, 0.01, 0.2, 0.4},
         [](const bliv::NoiseResult& r) {
             // The input-referred density is optional at each frequency; -1 stands in for a
             // missing one and cannot pass for 8.
             std::vector<double> v;
             for (const auto& x : r.psdInput) v.push_back(x.value_or(-1));
             return v;
         },
         [](double) { return 8.0; }},
        {"SI memory cell: the held gate",
         MemoryCell(1, 0.01, 0.5, 1),
         {2, NumeratorType::Partial, 1, 2},
         {0.1},
         [](const bliv::NoiseResult& r) { return std::vector<double>{*r.variances[1]}; },
         [](double) { return (2.0 / 3 + 0.5) / (2 * (1 + 0.5 + 0.01)); }},
        {"lossy SI integrator: gate of A",
         loop.Netlist(),
         {2},
         {0.1},
         Variances,
         [&](double) { return loop.Variances().first; }},
        {"lossy SI integrator: gate of B",
         loop.Netlist(),
         {4},
         {0.1},
         Variances,
         [&](double) { return loop.Variances().second; }},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bliv::NoiseResult r = TransferOf(c.netlist, c.selection).Noise(UnitOptions(c.f));
        const std::vector<double> values = c.computed(r);
        // An empty result would skip the loop below and pass without a single comparison.
        ASSERT_FALSE(values.empty());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Variances come one per phase but their cases list one frequency, so the index is
            // held at the last entry: with two variances and f = {0.1}, both i = 0 and i = 1 use
            // 0.1. Densities have one value per frequency and pair up directly.
            const double want = c.expected(c.f[std::min(i, c.f.size() - 1)]);
            // The tolerance is purely relative, so a case whose expected value is 0 would need an
            // exact match.
            EXPECT_NEAR(values[i], want, 1e-6 * std::abs(want)) << "at " << i;
        }
    }
}

// kT/C whatever T: the default kT is Boltzmann's constant times the temperature.
TEST(NoiseCases, TemperatureGivesKT) {
    bliv::NoiseOptions o = UnitOptions();
    // A kT of 0 asks for the value to be derived from the temperature; UnitOptions sets it to 1,
    // which would leave the temperature without effect.
    o.kT = 0;
    o.temperature = 290;
    const bliv::NoiseResult r = TransferOf(SampledRc(1000, 2), {2}).Noise(o);
    EXPECT_DOUBLE_EQ(r.kT, 1.380649e-23 * 290);
    // The values are near 2e-21, so the tolerance has to scale with kT: a fixed 1e-6 would accept
    // any result of this size.
    EXPECT_NEAR(*r.variances[0], r.kT / 2, 1e-6 * r.kT / 2);
}

// A refused request with the full text it must raise. The comparison is exact, so rewording a
// message in the engine means changing it here too.
struct RefusalCase {
    const char* what;
    std::string netlist;
    Selection selection;
    SamplingMode mode;
    std::string message;
};

TEST(NoiseCases, RefusalsNameTheirCause) {
    // In the first case R = -1000 and C = 2 give s = -1 / (R C) = 0.0005, a positive and therefore
    // growing mode. In the last two, node 1 is cut off from C when the switch opens in phase 2 and
    // is left with the resistor only.
    const RefusalCase cases[] = {
        {"a mode that grows",
         "2\nR1 1 0 -1000\nS1 1 2 1\nC1 2 0 2\n",
         {2},
         SamplingMode::SampleHold,
         "Noise: mode of phase 1 does not settle (s = 0.0005)"},
        {"a differentiator of white noise",
         "4\nR1 1 0 1\nE1 4 0 1 0 1\nC1 4 2 1\nO1 2 0 3\nR2 2 3 1\n",
         {3},
         SamplingMode::SampleHold,
         "Noise: white noise derivative (index > 1) in phase 1"},
        {"a capacitance-less output, sampled",
         SampledRc(1000, 2),
         {1},
         SamplingMode::SampleHold,
         "output node 1 has no capacitance in phase 2: sampled noise unbounded"},
        {"a capacitance-less output, impulse",
         SampledRc(1000, 2),
         {1},
         SamplingMode::Impulse,
         "output node 1 has no capacitance in phase 2: sampled noise unbounded"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TransferOf(c.netlist, c.selection).Noise(UnitOptions({0.1}, c.mode));
            // Reached only when nothing was thrown. ADD_FAILURE records the miss without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const bliv::Error& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.kind(), bliv::ErrorKind::Fatal);
        }
    }
}

TEST(NoiseCases, OptionsOutsideTheAnalysisAreRangeErrors) {
    // The whole request is passed as a callable so that an error from parsing, analysis or the
    // noise call itself is caught in the same place. These must be of kind Range, unlike the Fatal
    // errors that depend on the circuit.
    auto refused = [](const std::function<void()>& call, const std::string& message) {
        try {
            call();
            ADD_FAILURE() << "no error for " << message;
        } catch (const bliv::Error& e) {
            EXPECT_EQ(e.message(), message);
            EXPECT_EQ(e.kind(), bliv::ErrorKind::Range);
        }
    };
    const std::string rc = SampledRc(1000, 2);
    refused(
        [&] {
            bliv::NumeratorOptions n;
            n.outputNode = 2;
            n.network = Network::Adjoint;
            bliv::AnalysisOptions a;
            // The sensitivity node matches the output node so that the adjoint network is the only
            // thing left to refuse.
            a.sensitivityNode = 2;
            bliv::Analyse(bliv::ParseCircuit(rc), a).Transfer(n).Noise(UnitOptions());
        },
        "The noise analysis needs the normal network");
    refused(
        [&] {
            bliv::NumeratorOptions n;
            n.outputNode = 2;
            bliv::Analyse(bliv::ParseCircuit(rc)).Transfer(n).Noise(UnitOptions());
        },
        "The noise analysis needs \"Output node for sensitivity\" equal to \"Output node\"");
    refused(
        [&] {
            bliv::NoiseOptions o = UnitOptions();
            // The temperature is checked only through this path: kT has to be 0 before a
            // temperature of 0 matters.
            o.kT = 0;
            o.temperature = 0;
            TransferOf(rc, {2}).Noise(o);
        },
        "\"Temperature (K)\" must be positive");
    refused(
        [&] {
            bliv::NoiseOptions o = UnitOptions();
            o.gamma = -1;
            TransferOf(rc, {2}).Noise(o);
        },
        "\"gamma\" must not be negative");
    refused(
        [&] {
            bliv::NoiseOptions o = UnitOptions();
            o.sweep.samplingFrequencyHz = 0;
            TransferOf(rc, {2}).Noise(o);
        },
        "Sampling frequency must be positive");
}

TEST(NoiseCases, NoticesGoWithTheResult) {
    {
        // "none" handles a capacitance-less output with the white floor 4 kT R.
        const bliv::NoiseResult r =
            TransferOf(SampledRc(1000, 2), {1}).Noise(UnitOptions({0.1, 0.2}, SamplingMode::None));
        // The count is asserted before notices[0] is read, since indexing an empty list would be
        // undefined.
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.notices[0],
                  "output node 1 has no capacitance in phase 2: white floor S_w, integrated "
                  "noise grows with fmax");
        // 4 kT R = 4 * 1 * 1000. The same output node is refused outright in the sampled modes.
        EXPECT_NEAR(r.whiteFloor, 4000, 4000 * 1e-6);
    }
    {
        // A lossless integrator: no finite variance, a PSD everywhere but at z = 1.
        const bliv::NoiseResult r =
            TransferOf(ScIntegrator(0.5, 1), {5}).Noise(UnitOptions({0, 0.1, 1, 1.5}));
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.notices[0], "Noise: one-period map not stable: variances infinite");
        EXPECT_FALSE(r.variances[0].has_value());
        EXPECT_FALSE(r.variances[1].has_value());
        // With fs = 1, f = 0 and f = 1 both lie at z = 1 and are dropped from the result, while
        // 1.5 lies at z = -1 and stays. Callers must therefore pair densities with r.frequency and
        // not with the list they asked for.
        EXPECT_EQ(r.frequency, (std::vector<double>{0.1, 1.5}));
    }
    {
        const bliv::NoiseResult r =
            TransferOf(MemoryCell(1, 0.01, 0.5, 1), {2, NumeratorType::Partial, 1, 2})
                .Noise(UnitOptions());
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.notices[0],
                  "input-referred noise needs Global or equal input and output phases");
        // Input phase 1 and output phase 2 differ under Partial, so this density is left empty
        // while the rest of the result is still delivered.
        EXPECT_TRUE(r.psdInput.empty());
    }
}

}  // namespace
