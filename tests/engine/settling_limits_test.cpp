// Finite settling against the ideal analysis and its own refusals: with Ron = 0 and phases of
// 40 slowest time constants every bundled example gives the ideal analysis's responses; the
// notices and errors of "Analyze"; what a finite-settling analysis refuses to compute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

using Cx = std::complex<double>;

// Runs the engine on bundled and inline netlists, compares finite settling with the ideal
// analysis, and checks notices, log lines and error texts. Finite turns an on-resistance and a
// clock into analysis options, and LimitFrequency picks a clock slow enough for both analyses to
// agree. One parameterised suite takes its circuits from Examples, the other its netlists and
// expected notices from NoticeCases. A finite analysis is tied to its clock, so sweeps and
// transients made from it must carry the sampling frequency that was passed to Finite.
struct Example {
    const char* file;
    int phases;
    int outputNode;
};

// The phase count is not read from the netlist: ExampleCircuit hands it to the reader, and
// IdealLimit builds its phase pairs from the same number.
const Example Examples[] = {
    {"memory_cell.net", 2, 3},  {"si_integrator.net", 2, 5}, {"si_biquad.net", 2, 6},
    {"si_lowpass3.net", 2, 10}, {"sc_integrator.net", 2, 5}, {"sc_biquad.net", 2, 9},
    {"three_phase.net", 3, 6},
};

bliv::Circuit ExampleCircuit(const Example& e) {
    bliv::ReadOptions read;
    read.phases = e.phases;
    return bliv::ReadCircuit(std::string(BLIV_SOURCE_DIR) + "/examples/" + e.file, read);
}

// Neither value is checked here, so a test can pass -1 ohm or 0 Hz and see Analyse refuse it.
bliv::AnalysisOptions Finite(double ron, double fs, int node = 1) {
    bliv::AnalysisOptions options;
    options.settling.finite = true;
    options.settling.switchOnResistance = ron;
    options.settling.samplingFrequencyHz = fs;
    options.sensitivityNode = node;
    return options;
}

// fs for phases of 40 slowest time constants.
double LimitFrequency(const bliv::Circuit& circuit, int node) {
    // Only the time constants are read from this run, so its 1 Hz clock need not suit the circuit.
    const bliv::Analysis probe = bliv::Analyse(circuit, Finite(0, 1, node));
    double tau = 0;
    for (const bliv::SettlingPhase& p : probe.settling().phases) tau = std::max(tau, p.tauMax);
    // The floor of 1 ms keeps the phase length above zero when no phase reports a time constant:
    // 40 * 0.001 = 0.04 s, or 12.5 Hz for two phases. After 40 time constants e^-40, about 4e-18,
    // is left, which is below the rounding of a double near 1.
    const double tph = 40 * std::max(tau, 1e-3);
    return 1 / (circuit.counts().phases * tph);
}

class IdealLimit : public testing::TestWithParam<Example> {};

TEST_P(IdealLimit, FiniteWithoutOnResistanceAndLongPhasesIsTheIdealAnalysis) {
    const Example& e = GetParam();
    const bliv::Circuit circuit = ExampleCircuit(e);
    const double fs = LimitFrequency(circuit, e.outputNode);
    bliv::AnalysisOptions ideal;
    ideal.sensitivityNode = e.outputNode;
    const bliv::Analysis a = bliv::Analyse(circuit, ideal);
    const bliv::Analysis b = bliv::Analyse(circuit, Finite(0, fs, e.outputNode));
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(b.settling().warnings.empty()) << b.settling().warnings.front();
    const int P = e.phases;
    std::vector<bliv::NumeratorOptions> selections;
    bliv::NumeratorOptions global;
    global.outputNode = e.outputNode;
    selections.push_back(global);
    // Phases count from 1. With the global selection this makes 1 + P * P entries: 5 for two
    // phases, 10 for three.
    for (int j = 1; j <= P; ++j) {
        for (int k = 1; k <= P; ++k) {
            bliv::NumeratorOptions partial = global;
            partial.type = NumeratorType::Partial;
            partial.inputPhase = j;
            partial.outputPhase = k;
            selections.push_back(partial);
        }
    }
    // Away from an integrator's pole at z = 1, where T magnifies the pole's rounding.
    std::vector<double> f;
    // 41 points; at the default 1 Hz clock the last one, 3.1 rad/s, lies just under pi, half the
    // sampling rate.
    for (int i = 0; i <= 40; ++i) f.push_back(0.05 + i * (3.1 - 0.05) / 40);
    for (const bliv::NumeratorOptions& s : selections) {
        SCOPED_TRACE(a.Transfer(s).label() + " " + std::to_string(s.inputPhase) + "," +
                     std::to_string(s.outputPhase));
        for (const SamplingMode mode : {SamplingMode::SampleHold, SamplingMode::Impulse}) {
            bliv::SweepOptions ideals;
            ideals.sampling = mode;
            bliv::SweepOptions finites = ideals;
            finites.samplingFrequencyHz = fs;
            // The same normalised frequencies.
            std::vector<double> g = f;
            for (double& x : g) x *= fs;
            const std::vector<Cx> ta = a.Transfer(s).Response(f, ideals);
            const std::vector<Cx> tb = b.Transfer(s).Response(g, finites);
            double scale = 0;
            // The bound follows the largest ideal magnitude of the sweep, so a point near a zero
            // of the response is not held to its own tiny size. A peak of 50 allows 5e-11; a peak
            // below 1 still allows 1e-12.
            for (const Cx& x : ta) scale = std::max(scale, std::abs(x));
            for (std::size_t i = 0; i < f.size(); ++i)
                EXPECT_LT(std::abs(ta[i] - tb[i]), 1e-12 * std::max(1.0, scale)) << f[i];
        }
        // The coefficients, once the common power of z is removed.
        const auto stripped = [](std::vector<double> c, int step) {
            // Drops step entries at a time while the first is zero, and stops when step or fewer
            // remain, so the list cannot become empty. With step 2, {0, 0, 3, 0} becomes {3, 0}.
            while (static_cast<int>(c.size()) > step && c.front() == 0)
                c.erase(c.begin(), c.begin() + step);
            return c;
        };
        for (const bool denominator : {true, false}) {
            // Numerator entries go in groups of P, so those left keep their place within a group.
            const int step = denominator ? 1 : P;
            const std::vector<double> ca = stripped(
                denominator ? a.Transfer(s).Denominator() : a.Transfer(s).Numerator(), step);
            const std::vector<double> cb = stripped(
                denominator ? b.Transfer(s).Denominator() : b.Transfer(s).Numerator(), step);
            // Fatal, because the loop below indexes cb by the length of ca.
            ASSERT_EQ(ca.size(), cb.size()) << denominator;
            // The bound has no floor: if all of ca were zero, cb would have to be exactly zero
            // too.
            double largest = 0;
            for (const double x : ca) largest = std::max(largest, std::fabs(x));
            for (std::size_t i = 0; i < ca.size(); ++i)
                EXPECT_NEAR(ca[i], cb[i], 1e-12 * largest) << i << (denominator ? " D" : " N");
        }
        bliv::TransientOptions ti;
        ti.steps = 60;
        // Copied after steps is set, so the two runs differ only in their clock and can be
        // compared sample by sample.
        bliv::TransientOptions tf = ti;
        tf.samplingFrequencyHz = fs;
        const bliv::TransientResult ya = a.Transfer(s).Transient(ti);
        const bliv::TransientResult yb = b.Transfer(s).Transient(tf);
        ASSERT_EQ(ya.output.size(), yb.output.size());
        for (std::size_t i = 0; i < ya.output.size(); ++i)
            EXPECT_NEAR(ya.output[i], yb.output[i], 1e-10 * std::max(1.0, std::fabs(ya.output[i])));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, IdealLimit, testing::ValuesIn(Examples),
                         [](const testing::TestParamInfo<Example>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // suffix is cut off: si_biquad.net runs as si_biquad.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// "Settling" "ideal" is the analysis as it always was: the same store, bit for bit.
TEST(Settling, IdealIsTheAnalysisAsBefore) {
    for (const Example& e : Examples) {
        const bliv::Circuit circuit = ExampleCircuit(e);
        bliv::AnalysisOptions ideal;
        ideal.settling.switchOnResistance = 5;  // not read while ideal
        ideal.settling.samplingFrequencyHz = 3;
        const bliv::Analysis a = bliv::Analyse(circuit);
        const bliv::Analysis b = bliv::Analyse(circuit, ideal);
        EXPECT_FALSE(b.settling().finite);
        EXPECT_EQ(a.log(), b.log());
        // Vectors of doubles are compared exactly here, so a difference in the last bit fails.
        EXPECT_EQ(a.Transfer().Numerator(), b.Transfer().Numerator());
        EXPECT_EQ(a.Transfer().Denominator(), b.Transfer().Denominator());
    }
}

// A stiff phase (tau = 1 ns, Tph = 50 s): its fast mode is algebraic and e^(-Tph/tau)
// underflows, so the SC integrator is the ideal analysis to rounding.
TEST(Settling, StiffPhasesAreTheIdealAnalysis) {
    // The first line is the highest node number, and a switch's last number is the phase in which
    // it is closed. Two closed switches in series charge 0.5 F, so with Ron = 1e-9 tau is 2e-9 *
    // 0.5 = 1e-9 s.
    const char sc[] =
        "5\nV1 1 0 1\nS1 1 2 1\nS2 3 0 1\nC1 2 3 0.5\nS3 2 0 2\nS4 3 4 2\nO1 4 0 5\nC2 4 5 1\n";
    const bliv::Circuit circuit = bliv::ParseCircuit(sc, {});
    bliv::AnalysisOptions ideal;
    ideal.sensitivityNode = 5;
    // Two phases at 0.01 Hz give Tph = 1 / (2 * 0.01) = 50 s.
    bliv::AnalysisOptions finite = Finite(1e-9, 0.01, 5);
    const bliv::Analysis b = bliv::Analyse(circuit, finite);
    EXPECT_EQ(b.settling().phases[0].finiteModes, 1);  // the integrator's charge alone
    bliv::NumeratorOptions s;
    s.outputNode = 5;
    const bliv::TransferFunction ta = bliv::Analyse(circuit, ideal).Transfer(s);
    const bliv::TransferFunction tb = b.Transfer(s);
    std::vector<double> f;
    for (int i = 0; i <= 20; ++i) f.push_back(0.05 + i * 0.15);
    bliv::SweepOptions options;
    const std::vector<Cx> ga = ta.Response(f, options);
    std::vector<double> g = f;
    for (double& x : g) x *= 0.01;
    // Set only after ga is computed: one options object serves the ideal sweep at the default
    // clock and then the finite one, which refuses any clock but its own.
    options.samplingFrequencyHz = 0.01;
    const std::vector<Cx> gb = tb.Response(g, options);
    for (std::size_t i = 0; i < f.size(); ++i)
        EXPECT_LT(std::abs(ga[i] - gb[i]), 1e-14 * std::abs(ga[i])) << f[i];
}

// An empty notices list is a claim too: the whole list is compared, so an unexpected notice fails
// the case. Tph is 1 / (phases * fs).
struct NoticeCase {
    const char* name;
    const char* netlist;
    int phases;
    double ron, fs;
    std::vector<std::string> notices;  // the log's "* " lines, in order
};

// C1 charges through R1 in phase 1 with tau = 1000 * 2 = 2000 s. At 1/12000 Hz Tph is 6000 s,
// which gives the ratio 3 and e^-3 = 0.0497871; at 1/120000 Hz the ratio is 30 and no notice is
// due.
const char RcNet[] = "3\nV1 1 0 1\nR1 1 2 1000\nS1 2 3 1\nC1 3 0 2\n";
// In phase 1 S2 feeds G1 back to its own input, so tau = 1 / 2 = 0.5 s and phases of 150 s settle
// fully. S1 still carries the source's current then, so its drop stays however long the phase is.
const char SiNet[] =
    "4\nI1 0 1 1\nS1 1 2 1\nS4 1 0 2\nG1 2 0 3 0 2\nC1 3 0 1\nS2 2 3 1\nS3 2 4 2\nR1 4 0 1000\n";
// The switches only move charge between capacitors, so their current dies out within a long phase
// and Ron leaves no lasting drop.
const char ScNet[] =
    "5\nV1 1 0 1\nS1 1 2 1\nS2 3 0 1\nC1 2 3 0.5\nS3 2 0 2\nS4 3 4 2\nO1 4 0 5\nC2 4 5 1\n";

// In the unstable row G1 feeds 2 A per volt into node 1 while R1 draws 1 A per volt, so with 1 F s
// = (2 - 1) / 1 = 1.
const NoticeCase NoticeCases[] = {
    {"slow_phase",
     RcNet,
     2,
     0,
     1.0 / 12000,
     {"* Phase 1 settles to e^-x = 0.0497871 (Tph/tau = 3)"}},
    {"settled", RcNet, 2, 0, 1.0 / 120000, {}},
    {"switch_drops",
     SiNet,
     2,
     1e-3,
     1.0 / 300,
     {"* Ron > 0: the ideal limit differs by the switches' I*Ron drops"}},
    {"no_switch_current", ScNet, 2, 1, 1.0 / 60, {}},
    // An I source into a capacitor: its charge is conserved but driven, and no charge row.
    {"integrating",
     "1\nI1 0 1 1\nC1 1 0 1\n",
     1,
     0,
     1,
     {"* Phase 1: 1 conserved charges, 0 charge rows: the ideal limit differs",
      "* Phase 1 never settles"}},
    // A negative conductance on a capacitor: s = +1.
    {"unstable",
     "2\nV1 2 0 1\nR1 2 1 1\nG1 0 1 1 0 2\nC1 1 0 1\n",
     1,
     0,
     0.1,
     {"* Phase 1 is unstable (s = 1)"}},
};

class SettlingNotices : public testing::TestWithParam<NoticeCase> {};

TEST_P(SettlingNotices, AnalyzeWritesThemAndTheResultKeepsThem) {
    const NoticeCase& c = GetParam();
    bliv::ReadOptions read;
    read.phases = c.phases;
    const bliv::Analysis a =
        bliv::Analyse(bliv::ParseCircuit(c.netlist, read, c.name), Finite(c.ron, c.fs));
    std::vector<std::string> notices;
    std::string log = a.log();
    // Splits the log at CR LF. For a last line without one, end is npos: substr then stops at the
    // end of the text, and at becomes log.size(), which ends the loop.
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find("\r\n", at);
        const std::string line = log.substr(at, end - at);
        // Searching back from position 0 can match only at the start of the line.
        if (line.rfind("* ", 0) == 0) notices.push_back(line);
        at = end == std::string::npos ? log.size() : end + 2;
    }
    EXPECT_EQ(notices, c.notices);
    // The result keeps the texts without the log's "* " prefix.
    ASSERT_EQ(a.settling().warnings.size(), c.notices.size());
    for (std::size_t i = 0; i < c.notices.size(); ++i)
        EXPECT_EQ("* " + a.settling().warnings[i], c.notices[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettlingNotices, testing::ValuesIn(NoticeCases),
                         [](const testing::TestParamInfo<NoticeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Settling, LogListsTphRonAndEveryPhase) {
    bliv::ReadOptions read;
    const bliv::Analysis a =
        bliv::Analyse(bliv::ParseCircuit(ScNet, read, "sc"), Finite(1, 1.0 / 6));
    const std::string& log = a.log();
    EXPECT_NE(log.find("Finite settling: Tph = 3 s, Ron = 1 ohm\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Phase 1: 2 finite modes, 1 conserved, tau max = 1 s\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Phase 2: 2 finite modes, 1 conserved, tau max = 1 s\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Settling degree (in z): 2\r\n"), std::string::npos) << log;
    const bliv::SettlingResult& s = a.settling();
    EXPECT_TRUE(s.finite);
    EXPECT_EQ(s.degree, 2);
    ASSERT_EQ(s.phases.size(), 2u);
    EXPECT_EQ(s.phases[0].conserved, 1);
    EXPECT_EQ(s.phases[0].chargeRows, 1);
    // The conserved charge has no time constant, so two finite modes leave one entry: 2 ohm * 0.5
    // F = 1 s.
    ASSERT_EQ(s.phases[0].taus.size(), 1u);
    EXPECT_NEAR(s.phases[0].taus[0], 1, 1e-12);
}

// An empty string means that f ran to its end, so the tests also use it to expect success.
// Exceptions other than bliv::Error pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const bliv::Error& e) {
        return e.message();
    }
    return "";
}

TEST(Settling, FatalErrorsOfAnalyze) {
    bliv::ReadOptions read;
    // Node 2 has nothing on it while the switch is open.
    const bliv::Circuit floating = bliv::ParseCircuit("2\nV1 1 0 1\nS1 1 2 1\nR1 1 0 1\n", read);
    EXPECT_EQ(ErrorOf([&] { bliv::Analyse(floating, Finite(0, 1)); }),
              "Phase 2 network has no unique solution");
    // 32 RC sections in one phase: 32 finite modes.
    std::string ladder = "33\nV1 1 0 1\n";
    // Section i joins node i to node i + 1 and puts a capacitor to ground there: i = 1 gives "R1 1
    // 2 1" and "C1 2 0 1".
    for (int i = 1; i <= 32; ++i)
        ladder += "R" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) +
                  " 1\nC" + std::to_string(i) + " " + std::to_string(i + 1) + " 0 1\n";
    read.phases = 1;
    const bliv::Circuit deep = bliv::ParseCircuit(ladder, read);
    bliv::Progress progress;
    std::vector<std::string> lines;
    // Analyse returns nothing when it throws, so the lines are collected through the callback as
    // they are written.
    progress.writeLine = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_EQ(ErrorOf([&] { bliv::Analyse(deep, Finite(0, 1), progress); }),
              "The maximum degree is 31");
    EXPECT_EQ(lines.back(), "Settling degree (in z): 32");
}

// The first two calls each break one option and keep the other valid, so the message can come from
// one check only. Zero ohms is accepted, zero hertz is not.
TEST(Settling, OptionErrors) {
    const bliv::Circuit circuit = bliv::ParseCircuit(ScNet, {});
    EXPECT_EQ(ErrorOf([&] { bliv::Analyse(circuit, Finite(-1, 1)); }),
              "Switch on-resistance must not be negative");
    EXPECT_EQ(ErrorOf([&] { bliv::Analyse(circuit, Finite(0, 0)); }),
              "Sampling frequency must be positive");
    // Ideal settling reads neither.
    bliv::AnalysisOptions ideal = Finite(-1, 0);
    ideal.settling.finite = false;
    EXPECT_EQ(ErrorOf([&] { bliv::Analyse(circuit, ideal); }), "");
}

TEST(Settling, WhatAFiniteAnalysisRefuses) {
    // The sweep and transient options below carry this same clock, so each refusal comes from the
    // one setting changed in a copy and not from a clock mismatch.
    const bliv::Analysis a = bliv::Analyse(bliv::ParseCircuit(ScNet, {}), Finite(1, 1.0 / 6, 5));
    bliv::NumeratorOptions s;
    s.outputNode = 5;
    const bliv::TransferFunction t = a.Transfer(s);
    bliv::SweepOptions sweep;
    sweep.samplingFrequencyHz = 1.0 / 6;
    bliv::TransientOptions transient;
    transient.samplingFrequencyHz = 1.0 / 6;
    const std::string refused = "Not available with finite settling";
    bliv::NumeratorOptions adjoint = s;
    adjoint.network = Network::Adjoint;
    EXPECT_EQ(ErrorOf([&] { a.Transfer(adjoint); }), refused);
    bliv::SweepOptions none = sweep;
    none.sampling = SamplingMode::None;
    EXPECT_EQ(ErrorOf([&] { t.Sweep(none); }), refused);
    EXPECT_EQ(ErrorOf([&] { t.Spectrum(0.1, none); }), refused);
    bliv::TransientOptions unsampled = transient;
    unsampled.sampling = SamplingMode::None;
    EXPECT_EQ(ErrorOf([&] { t.Transient(unsampled); }), refused);
    EXPECT_EQ(ErrorOf([&] { t.Sensitivities(0.1, sweep); }), refused);
    bliv::SweepOptions banded = sweep;
    // Default settings are enough to be refused: it is their presence that counts.
    banded.deviations = bliv::DeviationSettings{};
    EXPECT_EQ(ErrorOf([&] { t.Sweep(banded); }), refused);
    // Another clock than the analysis's.
    EXPECT_EQ(ErrorOf([&] { t.Sweep(); }),
              "\"Sampling frequency (Hz)\" 1 is not the finite-settling analysis's "
              "0.166666666666667");
    EXPECT_EQ(ErrorOf([&] { t.Transient(); }),
              "\"Sampling frequency (Hz)\" 1 is not the finite-settling analysis's "
              "0.166666666666667");
    // What it computes.
    EXPECT_EQ(ErrorOf([&] { t.Sweep(sweep); }), "");
    EXPECT_EQ(ErrorOf([&] { t.Transient(transient); }), "");
    EXPECT_EQ(ErrorOf([&] { t.Poles(); }), "");
    EXPECT_EQ(ErrorOf([&] { t.Spectrum(0.01, sweep); }), "");
}

}  // namespace
