// bliv-cli with finite settling: --settling, --ron and --fs on every command, info's per-phase
// rows and poly's degree bound, the refusals with their status and message and no output.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

// The parasitic-insensitive SC integrator: tau = 2 Ron C1 = 1 s in both phases.
const char ScNet[] =
    "5 SC integrator\nV1 1 0 1\nS1 1 2 1\nS2 3 0 1\nC1 2 3 0.5\nS3 2 0 2\nS4 3 4 2\nO1 4 0 5\n"
    "C2 4 5 1\n";
// An SI memory cell: its transconductor is selected for sensitivities by default.
const char SiNet[] =
    "4 SI memory cell\nI1 0 1 1\nS1 1 2 1\nS4 1 0 2\nG1 2 0 3 0 2\nC1 3 0 1\nS2 2 3 1\n"
    "S3 2 4 2\nR1 4 0 1000\n";
// Node 2 hangs on S1 alone, which closes in phase 1, so in phase 2 nothing fixes its voltage and
// the equations are singular.
const char FloatingNet[] = "2 node 2 floats in phase 2\nV1 1 0 1\nS1 1 2 1\nR1 1 0 1\n";

// The sampling frequency is 1/6, so a period lasts 6 s and each of the two phases 3 s. With the
// integrator's time constant of 1 s, a phase leaves a settling error of e^-3, the eps of the
// closed form below.
const std::vector<std::string> Finite = {"--settling", "finite", "--ron",
                                         "1",          "--fs",   "0.16666666666666666"};

// Inserts the options before the last argument, which is the netlist in these calls, so {"info",
// "sc.net"} becomes info, the options, sc.net. `args` must not be empty, as end() - 1 has to point
// at an element.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end() - 1, more.begin(), more.end());
    return args;
}

struct Refusal {
    const char* what;
    std::vector<std::string> args;
    const char* message;
};

// googletest finds this overload by argument-dependent lookup and uses it to describe a parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.what;
}

class SettlingRefusals : public testing::TestWithParam<Refusal> {};

// All three netlists are written for every case, so a table row can name any of them. The message
// is compared whole, with its final newline, so extra text on standard error fails the case too.
TEST_P(SettlingRefusals, GetStatusTwoTheMessageAndNoOutput) {
    const Refusal& c = GetParam();
    WorkDirectory work;
    work.Write("sc.net", ScNet);
    work.Write("floating.net", FloatingNet);
    work.Write("si.net", SiNet);
    const ProcessResult r = RunCli(c.args, work.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
}

// The first four rows spell out their own settling options, because they test a bad value or a
// circuit without a solution. The others add the valid Finite set to a feature that finite
// settling refuses, so the refusal cannot come from the options themselves.
const Refusal Refusals[] = {
    {"negative ron",
     {"poly", "--settling", "finite", "--ron", "-1", "sc.net"},
     "sc.net: Switch on-resistance must not be negative"},
    {"no clock",
     {"info", "--settling", "finite", "--fs", "0", "sc.net"},
     "sc.net: Sampling frequency must be positive"},
    {"singular phase",
     {"poly", "--settling", "finite", "floating.net"},
     "floating.net: Phase 2 network has no unique solution"},
    {"singular phase in info",
     {"info", "--settling", "finite", "floating.net"},
     "floating.net: Phase 2 network has no unique solution"},
    {"adjoint", With({"poly", "-n", "5", "--network", "adjoint", "sc.net"}, Finite),
     "sc.net: Not available with finite settling"},
    {"unsampled sweep", With({"freq", "-n", "5", "--sampling", "none", "sc.net"}, Finite),
     "sc.net: Not available with finite settling"},
    {"unsampled transient", With({"transient", "-n", "5", "--sampling", "none", "sc.net"}, Finite),
     "sc.net: Not available with finite settling"},
    {"sensitivities", With({"sens", "-n", "5", "--freq", "0.1", "sc.net"}, Finite),
     "sc.net: Not available with finite settling"},
    {"deviations", With({"freq", "-n", "5", "--deviation", "sc.net"}, Finite),
     "sc.net: Not available with finite settling"},
    {"monte carlo", With({"montecarlo", "-n", "4", "--samples", "10", "si.net"}, Finite),
     "si.net: Not available with finite settling"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettlingRefusals, testing::ValuesIn(Refusals));

// The value of a "quantity,value" row, or of a "# key: value" comment line.
std::string Field(const std::string& out, const std::string& key) {
    for (const std::string& line : Lines(out)) {
        // The separator is part of the match, so a key that is merely the start of a longer one
        // does not count. The first matching line wins.
        if (line.rfind(key + ",", 0) == 0) return line.substr(key.size() + 1);
        // The 4 covers the "# " before the key and the ": " after it.
        if (line.rfind("# " + key + ": ", 0) == 0) return line.substr(key.size() + 4);
    }
    // Differs from an empty value, so a test can check that a row is absent; std::stod throws on
    // it, which fails a test that expected a number.
    return "<none>";
}

TEST(SettlingCli, InfoGivesThePhaseModesAndPolyTheDegreeBound) {
    WorkDirectory work;
    work.Write("sc.net", ScNet);
    // The order inside With matters here: the options land between "info" and the netlist.
    const ProcessResult info = RunCli(With({"info", "sc.net"}, Finite), work.path());
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(Field(info.out, "settling_degree"), "2");
    for (const char* k : {"1", "2"}) {
        EXPECT_EQ(Field(info.out, std::string("settling_finite_modes_phase_") + k), "2");
        EXPECT_EQ(Field(info.out, std::string("settling_conserved_phase_") + k), "1");
        EXPECT_NEAR(std::stod(Field(info.out, std::string("tau_max_phase_") + k)), 1, 1e-12);
    }
    // Without --settling finite: the rows of the ideal model only.
    const ProcessResult ideal = RunCli({"info", "sc.net"}, work.path());
    EXPECT_EQ(Field(ideal.out, "settling_degree"), "<none>");

    const ProcessResult poly = RunCli(With({"poly", "-n", "5", "sc.net"}, Finite), work.path());
    ASSERT_EQ(poly.status, 0) << poly.err;
    EXPECT_EQ(Field(poly.out, "settling_degree"), "2");
}

// The partial function N(5,1,2)/D of the closed form, eps = e^-3: its gain at one frequency.
TEST(SettlingCli, FreqGivesTheClosedFormGain) {
    WorkDirectory work;
    work.Write("sc.net", ScNet);
    // Equal --fmin and --fmax with one segment ask for the gain at 0.5 alone.
    const ProcessResult r =
        RunCli(With({"freq", "-n", "5", "--type", "partial", "-j", "1", "-k", "2", "--sampling",
                     "impulse", "--fmin", "0.5", "--fmax", "0.5", "--segments", "1", "sc.net"},
                    Finite),
               work.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    std::string row;
    // The comma keeps a frequency such as 0.55 from matching. If several rows match, the last one
    // is used.
    for (const std::string& line : lines)
        if (line.rfind("0.5,", 0) == 0) row = line;
    ASSERT_FALSE(row.empty()) << r.out;
    // Takes the second column: "0.5," is 4 characters long, so a row "0.5,-7.1,90" gives -7.1.
    const double gain = std::stod(row.substr(4, row.find(',', 4) - 4));
    // theta = omega / fs; w = e^(j theta / 2); the impulse correction divides by P.
    const double e = std::exp(-3.0);
    // theta is 0.5 / (1/6) = 3, so w has angle 1.5 and zi, one full period of delay, has angle -3.
    const std::complex<double> w = std::polar(1.0, 0.5 / (1.0 / 6) / 2);
    const std::complex<double> zi = 1.0 / (w * w);
    const std::complex<double> t =
        0.5 * (1 - e) * (1 - e) / w / ((1.0 - e * e * zi) * (1.0 - zi)) / 2.0;
    // The tool prints the gain in decibels, so the magnitude of the closed form is converted
    // before the comparison.
    EXPECT_NEAR(gain, 20 * std::log10(std::abs(t)), 1e-9);
}

}  // namespace
