// The numbers bliv-cli prints: JSON holds the CSV's values bit for bit, the root figures
// follow the z-plane mapping, and every subcommand has its help.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/root_rows.h"
#include "process_run.h"

namespace {

// Each test gets its own work directory holding a copy of the example netlist. Cli runs the tool
// inside that directory, so the bare file name it adds as the last argument resolves there.
class Output : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_lowpass3.net",
                                   work_.path() + "/si_lowpass3.net");
    }
    // The arguments are taken by value because the netlist name is appended to them. A nonzero
    // exit status is reported with the tool's error text, but the result is still returned and the
    // test goes on.
    ProcessResult Cli(std::vector<std::string> args) {
        args.push_back("si_lowpass3.net");
        ProcessResult r = RunCli(args, work_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }
    WorkDirectory work_;
};

// Each command runs twice, without and with --json. The CSV header supplies the keys, and row r of
// the JSON array is held against the r-th line after the header.
TEST_F(Output, JsonHoldsTheSameBitsAsTheCsv) {
    struct Run {
        std::vector<std::string> args;
        const char* table;
    };
    // The noise run fixes its seed because the two runs must draw the same input to be comparable.
    const Run runs[] = {
        {{"freq", "-n", "10", "--segments", "37", "--scale", "log"}, "sweep"},
        {{"roots", "-n", "10"}, "roots"},
        {{"poly", "-n", "10"}, "coefficients"},
        {{"transient", "-n", "10", "--input", "noise", "--seed", "7"}, "transient"},
        {{"spectrum", "-n", "10", "--input-freq", "0.3"}, "spectrum"},
        {{"montecarlo", "-n", "10", "--samples", "20", "--segments", "30"}, "statistics"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args[0]);
        const std::string csv = Cli(run.args).out;
        std::vector<std::string> withJson = run.args;
        withJson.push_back("--json");
        const nlohmann::json json = nlohmann::json::parse(Cli(withJson).out);
        const nlohmann::json& rows = json.at(run.table);
        const std::vector<std::string> lines = Lines(csv);
        // Comment lines come first, so the header is the first line that does not start with '#'.
        std::size_t header = 0;
        while (lines[header][0] == '#') ++header;
        // Every line after the header counts as a row, so the output must hold a single table: 3
        // comments, a header and 38 rows make 42 lines, and 42 - 3 - 1 = 38. The assertion also
        // guards the indexing of lines below.
        ASSERT_EQ(rows.size(), lines.size() - header - 1);
        std::vector<std::string> columns;
        // The last field is the one where find gives npos; substr then takes the rest of the line
        // and the condition ends the loop. "a,b" gives "a" with q = 1, then "b" with q = npos.
        for (std::size_t p = 0, q = 0; q != std::string::npos; p = q + 1) {
            q = lines[header].find(',', p);
            columns.push_back(lines[header].substr(p, q == std::string::npos ? q : q - p));
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string& line = lines[header + 1 + r];
            std::size_t p = 0;
            for (const std::string& column : columns) {
                const std::size_t q = line.find(',', p);
                const std::string field = line.substr(p, q == std::string::npos ? q : q - p);
                p = q + 1;
                // A column missing from the JSON row makes at() throw, which fails the test.
                const nlohmann::json& value = rows[r].at(column);
                // The comparison is exact, with no tolerance: the CSV text must read back to the
                // JSON's double. Integers and texts are only looked up by their key.
                if (value.is_number_float()) {
                    EXPECT_EQ(value.get<double>(), std::strtod(field.c_str(), nullptr))
                        << column << " row " << r;
                } else if (value.is_null()) {
                    // JSON has no infinity or NaN, so null stands for an empty field as well as
                    // for an infinite one.
                    EXPECT_TRUE(field.empty() || field == "inf" || field == "-inf") << field;
                }
            }
        }
    }
}

// The low-pass's denominator is where polishing moves the last digits.
TEST_F(Output, RootsArePolishedUnlessAskedNotTo) {
    const ProcessResult polished = Cli({"roots", "-n", "10"});
    const ProcessResult searched = Cli({"roots", "-n", "10", "--no-polish"});
    EXPECT_NE(polished.out, searched.out);
    // Collects the real and imaginary parts in row order. Comments, the header and rows that do
    // not end in a digit are skipped; the empty test must come first because back() needs a
    // character.
    const auto values = [](const std::string& csv) {
        std::vector<double> v;
        std::istringstream lines(csv);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#' ||
                !std::isdigit(static_cast<unsigned char>(line.back())))
                continue;
            // The first column is a text and is cut off, so "k,0.5,-0.25,7" yields 0.5 and -0.25.
            std::istringstream fields(line.substr(line.find(',') + 1));
            double re = 0, im = 0;
            char comma = 0;
            if (fields >> re >> comma >> im) v.push_back(re), v.push_back(im);
        }
        return v;
    };
    const std::vector<double> a = values(polished.out), b = values(searched.out);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // Roots are paired by position, so both runs must list them in the same order. Polishing may
    // move a part by no more than 1e-8.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-8) << i;
}

TEST_F(Output, ASeededNoiseInputRepeatsAndAnotherSeedDiffers) {
    const std::string a = Cli({"transient", "-n", "10", "--input", "noise", "--seed", "3"}).out;
    EXPECT_EQ(a, Cli({"transient", "-n", "10", "--input", "noise", "--seed", "3"}).out);
    EXPECT_NE(a, Cli({"transient", "-n", "10", "--input", "noise", "--seed", "4"}).out);
}

TEST_F(Output, EverySubcommandHasItsHelpAndTheToolItsVersion) {
    // RunCli is called directly here, since Cli would append the netlist name to the arguments.
    const ProcessResult tool = RunCli({"--help"}, work_.path());
    EXPECT_EQ(tool.status, 0);
    EXPECT_NE(tool.out.find("%.17g"), std::string::npos);
    EXPECT_NE(tool.out.find("EXIT STATUS"), std::string::npos);
    // The loop walks the tool's own command table, so a subcommand added there is checked without
    // a change here.
    for (const cli::Command& command : cli::Commands()) {
        SCOPED_TRACE(command.name);
        EXPECT_NE(tool.out.find(std::string("  ") + command.name + " "), std::string::npos);
        const ProcessResult help = RunCli({command.name, "--help"}, work_.path());
        EXPECT_EQ(help.status, 0);
        // rfind with position 0 can match only at the start, so this tests that the help begins
        // with the usage line.
        EXPECT_EQ(help.out.rfind(std::string("usage: bliv-cli ") + command.name, 0), 0u);
        EXPECT_NE(help.out.find("--json"), std::string::npos);
    }
    const ProcessResult version = RunCli({"--version"}, work_.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("bliv-cli ", 0), 0u);
}

// A pole pair of the continuous-time section s^2 + (w0/Q) s + w0^2 sampled at fs maps back
// to its f0 and Q, whatever the number of phases.
TEST(RootFigures, ASampledResonatorGivesBackItsFrequencyAndQ) {
    const double fs = 1000, f0 = 40, Q = 3;
    const double w0 = 2 * std::numbers::pi * f0;
    // The pole has |s| = w0 and Re s = -w0 / (2 Q), here about -41.9 + 247.8i. The square root
    // needs Q above 1/2, where the poles are a complex pair.
    const std::complex<double> s(-w0 / (2 * Q), w0 * std::sqrt(1 - 1 / (4 * Q * Q)));
    for (int P : {1, 2, 3}) {
        SCOPED_TRACE(P);
        const std::complex<double> w = std::exp(s / (fs * P));  // a root of z^(1/P)
        const cli::RootFigures f = cli::FiguresOf(w, P, fs, 1e-11);
        EXPECT_NEAR(f.f0Hz, f0, 1e-9);
        EXPECT_NEAR(f.q, Q, 1e-9);
        // The distance is that of z = w^P, about 0.041 for each P, while the magnitude below is
        // that of w itself.
        EXPECT_NEAR(f.unitDistance, 1 - std::exp(s.real() / fs), 1e-15);
        EXPECT_DOUBLE_EQ(f.magnitude, std::abs(w));
    }
}

// Q is |s| / (-2 Re s) wherever it has a finite value; f0 and Q are empty at 0 and z = 1, Q
// on the unit circle, each within P times the tolerance of the root (z = w^P).
TEST(RootFigures, QIsTheFormulasValueAndEmptyWhereItHasNone) {
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    const double ln2 = std::log(2.0), pi = std::numbers::pi;
    const double third = 2 * pi / 3;
    struct Case {
        const char* what;
        std::complex<double> w;
        int phases;
        double f0, q;  // NaN: empty
    };
    // With fs = 1, s = ln z, f0 = |s| / (2 pi) and Q = |s| / (-2 Re s). For w = -0.5 and P = 2, z
    // = 0.25 and s = -2 ln 2, so f0 is about 0.22 and Q is 0.5. Outside the circle Re s is
    // positive and Q negative. The root at 1 + 4e-12 puts z about 8e-12 off the circle, inside 2 *
    // 1e-11, so its Q is empty.
    const Case cases[] = {
        {"real z inside", 0.5, 1, ln2 / (2 * pi), 0.5},
        {"real w, P = 2", -0.5, 2, 2 * ln2 / (2 * pi), 0.5},
        {"real z outside", 2.0, 1, ln2 / (2 * pi), -0.5},
        {"negative real z", -0.5, 1, std::hypot(ln2, pi) / (2 * pi),
         std::hypot(ln2, pi) / (2 * ln2)},
        {"on the circle", {0, 1}, 2, 0.5, None},
        {"on the circle within the tolerance", std::polar(1 + 4e-12, 0.3), 2, 0.3 * 2 / (2 * pi),
         None},
        {"near the circle beyond it", std::polar(1 - 1e-9, 0.3), 1, 0.3 / (2 * pi),
         std::hypot(1e-9, 0.3) / 2e-9},
        {"at the origin", 0.0, 2, None, None},
        {"z = 1 exactly", -1.0, 2, None, None},
        {"z = 1 from a cube root of 1", std::polar(1 - 3e-16, third), 3, None, None},
        {"z = 1 from a root off by 1e-12", std::polar(1.0, 1e-12), 1, None, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cli::RootFigures f = cli::FiguresOf(c.w, c.phases, 1, 1e-11);
        // NaN equals nothing, itself included, so an expected empty value needs its own branch.
        if (std::isnan(c.f0))
            EXPECT_TRUE(std::isnan(f.f0Hz)) << f.f0Hz;
        else
            EXPECT_NEAR(f.f0Hz, c.f0, 1e-9 * c.f0);
        // Q gets a wider tolerance than f0: rounding 1 - 1e-9 to a double can shift the distance
        // of 1e-9 by some 5e-8 of itself, and Q shifts with it.
        if (std::isnan(c.q))
            EXPECT_TRUE(std::isnan(f.q)) << f.q;
        else
            EXPECT_NEAR(f.q, c.q, 1e-6 * std::fabs(c.q));
    }
    const cli::RootFigures zero = cli::FiguresOf(0, 2, 1, 1e-11);
    EXPECT_EQ(zero.unitDistance, 1);
    // The angle is that of w, not of z: w = -1 with P = 2 gives z = 1, whose angle would be 0.
    EXPECT_DOUBLE_EQ(cli::FiguresOf(-1, 2, 1, 1e-11).angleDegrees, 180);
}

}  // namespace
