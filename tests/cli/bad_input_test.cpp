// What bliv-cli answers to wrong command lines and wrong inputs: the status, the message on
// standard error and nothing on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

// Each value is one run of bliv-cli and the answer expected from it. The parameterised test writes
// the input files into a work directory, runs the command line there, optionally feeds one of
// those files to standard input, and then compares the exit status, the empty standard output and
// the lines of standard error. FieldNumbers covers the opposite side, a number that looks wrong
// but must be accepted. The rows share no state, so their order has no effect.
struct BadInput {
    // Printed when a case fails and turned into the test's name, so it must stay unique even after
    // every character that is not a letter or digit has become an underscore.
    const char* what;
    std::vector<std::string> args;
    // In the table 1 goes with errors of the command line itself, which bring the usage line, and
    // 2 with inputs that cannot be read or used, which bring the message alone.
    int status;
    // Compared whole, not as a fragment, so any change of wording in the tool has to be repeated
    // here.
    const char* message;                  // the first line of standard error
    bool usageLine;                       // a usage line follows it
    // Last and defaulted so that rows reading from files can leave it out. The file must exist in
    // the work directory, because its contents are read from there.
    const char* standardInput = nullptr;  // a file of the table read into standard input
};

const char* const Netlists[][2] = {
    {"malformed.net", "2 malformed value on line 3\nI1 0 1 1\nR1 1 0 1.5.2\nR2 2 0 1\n"},
    {"shorted.net", "1 two voltage sources across the same node\nV1 1 0 1\nV2 1 0 2\n"},
    {"phase3.net", "2 a switch in phase 3\nI1 0 1 1\nS1 1 2 3\nR1 2 0 1\nR2 1 0 1\n"},
    {"divider.net", "2 no transconductor to select\nI1 0 1 1\nR1 1 2 1\nR2 2 0 1\n"},
    {"bad.mask", "# pass band\n0.01 0.5 -1 1\n0.6 3 low -20\n"},
    {"far.mask", "5 6 - 0\n"},
    {"biquad.mask", "0.01 0.5 - 30\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInput. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.what;
}

// Empty on purpose: the test body builds its own work directory, so nothing carries over from one
// row to the next.
class BadInputs : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GetTheirStatusAndMessageAndNoOutput) {
    const BadInput& c = GetParam();
    WorkDirectory work;
    // All files are written for every case, which lets a row name any of them without saying that
    // it needs it.
    for (const auto& [name, text] : Netlists) work.Write(name, text);
    // This overload throws if the source is missing, so a wrong source directory fails the test
    // here and cannot pass for one of the expected "not found" answers.
    std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                               work.path() + "/si_biquad.net");
    ProcessStreams streams;
    // The stream takes the text itself and not a file name, so this has to follow the writing of
    // the files. Rows without a name keep the default stream, which the "empty standard input" row
    // counts on.
    if (c.standardInput != nullptr) streams.input = work.Read(c.standardInput);
    const ProcessResult r = RunCli(c.args, work.path(), streams);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Holds for failures on output files too: with the worst file in a missing directory, the tool
    // may not have printed its main table before it gives up.
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = Lines(r.err);
    // Fatal, because the next check reads the first element and would run past an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.message);
    if (c.usageLine) {
        ASSERT_EQ(lines.size(), 2u) << r.err;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the usage line stays free.
        EXPECT_EQ(lines[1].rfind("usage: bliv-cli ", 0), 0u) << lines[1];
    } else {
        EXPECT_EQ(lines.size(), 1u) << r.err;
    }
}

// Numeric rows sit just outside their range: 1000001 segments against 1000000, 17 phases against
// 16, 0 steps against 1. In '3,5' the comma is character 2, counted from 1. The file a.sgr is
// never written, so the "two selections" row also shows that the clash of options is reported
// before any file is opened. Rows that expect a usage line must give status 1 to keep the table
// consistent.
const BadInput Cases[] = {
    {"missing file", {"freq", "absent.net"}, 2, "absent.net: File absent.net not found", false},
    {"malformed number",
     {"poly", "malformed.net"},
     2,
     "malformed.net:3: Invalid numerical format",
     false},
    {"forbidden circuit",
     {"info", "-P", "1", "shorted.net"},
     2,
     "shorted.net:3: V2: 1(v+),0(v-),2(Vs): Forbidden circuit",
     false},
    {"wrong phase count",
     {"roots", "phase3.net"},
     2,
     "phase3.net:3: S1: 1(a),2(b),3: Invalid phase",
     false},
    {"node beyond the circuit",
     {"freq", "-n", "99", "si_biquad.net"},
     2,
     "si_biquad.net: \"Output node\" must be within 1..8, not 99",
     false},
    {"unknown element",
     {"sens", "--freq", "1", "--select", "Q9", "si_biquad.net"},
     2,
     "si_biquad.net: Unknown element Q9",
     false},
    {"missing group file",
     {"freq", "--group-file", "none.sgr", "si_biquad.net"},
     2,
     "none.sgr: File none.sgr not found",
     false},
    {"missing signal file",
     {"transient", "--input", "file", "si_biquad.net"},
     2,
     "signal.dat: File signal.dat not found",
     false},
    {"deviations of another node",
     {"freq", "--deviation", "-n", "6", "--sens-node", "2", "--select", "Gm_MA1", "si_biquad.net"},
     2,
     "si_biquad.net: Deviations need the normal network, a sampled input and \"Output node for "
     "sensitivity\" equal to \"Output node\"",
     false},
    {"unknown option",
     {"freq", "--segmets", "20", "si_biquad.net"},
     1,
     "bliv-cli: unknown option --segmets",
     true},
    {"option of another subcommand",
     {"poly", "--fmin", "1", "si_biquad.net"},
     1,
     "bliv-cli: unknown option --fmin",
     true},
    {"unknown subcommand", {"plot", "si_biquad.net"}, 1, "bliv-cli: unknown command plot", true},
    {"no subcommand", {}, 1, "bliv-cli: no command given", true},
    {"no netlist", {"info"}, 1, "bliv-cli: no netlist given", true},
    {"option without its value",
     {"freq", "si_biquad.net", "--fmax"},
     1,
     "bliv-cli: --fmax needs a value F",
     true},
    {"malformed option value",
     {"freq", "--fmax", "3,5", "si_biquad.net"},
     1,
     "bliv-cli: --fmax: \"Maximum frequency\": '3,5' is not a number (at character 2)",
     true},
    {"segments above the bound",
     {"freq", "--segments", "1000001", "si_biquad.net"},
     1,
     "bliv-cli: --segments: \"Segments\" must be within 1..1000000, not 1000001",
     true},
    {"phases above the bound",
     {"info", "-P", "17", "si_biquad.net"},
     1,
     "bliv-cli: --phases: \"Number of phases\" must be within 1..16, not 17",
     true},
    {"steps below the bound",
     {"transient", "--steps", "0", "si_biquad.net"},
     1,
     "bliv-cli: --steps: \"Phase steps\" must be within 1..1000000, not 0",
     true},
    {"unknown choice",
     {"freq", "--sampling", "hold", "si_biquad.net"},
     1,
     "bliv-cli: --sampling: 'hold' is not one of sample/hold|impulse|none",
     true},
    {"unknown plane",
     {"roots", "--plane", "s", "si_biquad.net"},
     1,
     "bliv-cli: --plane: 's' is not one of w|z",
     true},
    {"two selections",
     {"sens", "--freq", "1", "--select", "I1", "--group-file", "a.sgr", "si_biquad.net"},
     1,
     "bliv-cli: --select and --group-file exclude each other",
     true},
    {"monte carlo: unknown element",
     {"montecarlo", "-n", "6", "--spread", "Q9=0.01", "si_biquad.net"},
     2,
     "si_biquad.net: Unknown element Q9 in the spreads",
     false},
    {"monte carlo: negative spread",
     {"montecarlo", "-n", "6", "--spread", "Gm_MA1=-0.002", "si_biquad.net"},
     2,
     "si_biquad.net: Spread -0.002 for Gm_MA1 must be a number of at least 0",
     false},
    {"monte carlo: spread of an unselected element",
     {"montecarlo", "-n", "6", "--select", "Gm_MA1", "--spread", "Gm_MB1=0.01", "si_biquad.net"},
     2,
     "si_biquad.net: Element Gm_MB1 has a spread but is not selected",
     false},
    {"monte carlo: empty selection",
     {"montecarlo", "-n", "2", "divider.net"},
     2,
     "divider.net: No element is selected: a Monte Carlo study varies the selected elements",
     false},
    {"monte carlo: malformed mask",
     {"montecarlo", "-n", "6", "--mask", "bad.mask", "si_biquad.net"},
     2,
     "bad.mask:3: Invalid lower limit 'low'",
     false},
    {"monte carlo: mask beside the sweep",
     {"montecarlo", "-n", "6", "--mask", "far.mask", "si_biquad.net"},
     2,
     "far.mask: The mask covers none of the sweep's frequencies",
     false},
    {"monte carlo: missing mask",
     {"montecarlo", "-n", "6", "--mask", "none.mask", "si_biquad.net"},
     2,
     "none.mask: File none.mask not found",
     false},
    {"monte carlo: percentile above 100",
     {"montecarlo", "-n", "6", "--percentiles", "50,150", "si_biquad.net"},
     2,
     "si_biquad.net: Percentile 150 is outside 0..100",
     false},
    {"monte carlo: spread without its value",
     {"montecarlo", "-n", "6", "--spread", "Gm_MA1", "si_biquad.net"},
     1,
     "bliv-cli: --spread Gm_MA1: NAME=SIGMA, e.g. Gm_MA1=0.002",
     true},
    {"monte carlo: no samples",
     {"montecarlo", "-n", "6", "--samples", "0", "si_biquad.net"},
     1,
     "bliv-cli: --samples: \"samples\" must be within 1..1000000000, not 0",
     true},
    {"monte carlo: negative seed",
     {"montecarlo", "-n", "6", "--seed", "-1", "si_biquad.net"},
     1,
     "bliv-cli: --seed: '-1' is not a seed 0..18446744073709551615",
     true},
    {"monte carlo: unknown distribution",
     {"montecarlo", "-n", "6", "--distribution", "gauss", "si_biquad.net"},
     1,
     "bliv-cli: --distribution: 'gauss' is not one of normal|uniform",
     true},
    {"malformed number on standard input",
     {"poly", "-"},
     2,
     "<stdin>:3: Invalid numerical format",
     false,
     "malformed.net"},
    {"node beyond the circuit on standard input",
     {"freq", "-n", "99", "-"},
     2,
     "<stdin>: \"Output node\" must be within 1..8, not 99",
     false,
     "si_biquad.net"},
    {"empty standard input", {"info", "-"}, 2, "<stdin>:1: Number of nodes missing", false},
    {"log scale from 0",
     {"freq", "--scale", "log", "--fmin", "0", "si_biquad.net"},
     1,
     "bliv-cli: --fmin: \"Minimum frequency\" must be above 0 with --scale log, not 0",
     true},
    {"monte carlo: log scale to a negative frequency",
     {"montecarlo", "-n", "6", "--scale", "log", "--fmax", "-1", "si_biquad.net"},
     1,
     "bliv-cli: --fmax: \"Maximum frequency\" must be above 0 with --scale log, not -1",
     true},
    {"progress and quiet",
     {"roots", "--progress", "--quiet", "si_biquad.net"},
     1,
     "bliv-cli: --progress and --quiet exclude each other",
     true},
    {"monte carlo: worst file without a mask",
     {"montecarlo", "-n", "6", "--worst-file", "worst.csv", "si_biquad.net"},
     1,
     "bliv-cli: --worst-file needs --mask: the worst samples are those of a mask",
     true},
    {"monte carlo: two tables without comments",
     {"montecarlo", "-n", "6", "--mask", "biquad.mask", "--no-comments", "si_biquad.net"},
     1,
     "bliv-cli: --no-comments leaves no line to mark the table of the worst samples: write it "
     "with --worst-file FILE",
     true},
    {"monte carlo: worst file in a missing directory",
     {"montecarlo", "-n", "6", "--samples", "20", "--mask", "biquad.mask", "--worst-file",
      "missing/worst.csv", "si_biquad.net"},
     2,
     "missing/worst.csv: File missing/worst.csv cannot be created (No such file or directory)",
     false},
    {"sens without its frequency",
     {"sens", "si_biquad.net"},
     1,
     "bliv-cli: sens needs --freq",
     true},
};

// ValuesIn makes one test from each row, so a new row needs no other change.
INSTANTIATE_TEST_SUITE_P(Table, BadInputs, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<BadInput>& info) {
                             std::string name = info.param.what;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "monte carlo: no samples" becomes "monte_carlo__no_samples".
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// An integer option takes any number within the field's bounds, rounded as the field rounds.
TEST(FieldNumbers, IntegerOptionsRoundLikeTheFormsFields) {
    WorkDirectory work;
    std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                               work.path() + "/si_biquad.net");
    // 12.6 must become 13. Cutting off the fraction would give 12 segments and one row fewer than
    // the reference run below.
    const ProcessResult rounded =
        RunCli({"freq", "--segments", "12.6", "si_biquad.net"}, work.path());
    const ProcessResult exact = RunCli({"freq", "--segments", "13", "si_biquad.net"}, work.path());
    // Checked before the outputs are compared, since two failed runs could agree by both printing
    // nothing.
    ASSERT_EQ(rounded.status, 0) << rounded.err;
    EXPECT_EQ(rounded.out, exact.out);
    // 13 segments have 14 end points, so 21 lines in all. This catches what the comparison alone
    // would miss, namely both runs ignoring the option in the same way.
    EXPECT_EQ(Lines(exact.out).size(), 6u + 1 + 14);  // comments, header, 14 points
}

}  // namespace
