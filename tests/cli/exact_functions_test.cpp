// bliv-cli's exact functions on the bundled examples: freq's group_delay_s is the engine's
// exact delay digit for digit, roots --plane z lists each root of D(z) once and the zeros
// that exist in z, and a zero numerator still gives the poles.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/document.h"
#include "engine/engine.h"
#include "process_run.h"

namespace {

struct Example {
    const char* file;
    int phases;
    int node;
};

const Example Examples[] = {
    {"memory_cell.net", 2, 3},  {"si_integrator.net", 2, 5}, {"si_biquad.net", 2, 6},
    {"si_lowpass3.net", 2, 10}, {"sc_integrator.net", 2, 5}, {"sc_biquad.net", 2, 9},
    {"three_phase.net", 3, 6},  {"sc_lowpass.net", 2, 5},    {"si_memory_gate.net", 2, 2},
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << e.file;
}

std::string ExamplePath(const Example& e) {
    return std::string(BLIV_SOURCE_DIR) + "/examples/" + e.file;
}

// The rows of a CSV text after its header, as fields; the comment lines apart.
struct Csv {
    std::vector<std::string> comments, header;
    std::vector<std::vector<std::string>> rows;
};

Csv Parse(const std::string& text) {
    Csv csv;
    const auto fields = [](const std::string& line) {
        std::vector<std::string> f;
        std::size_t p = 0;
        for (std::size_t q; (q = line.find(',', p)) != std::string::npos; p = q + 1)
            f.push_back(line.substr(p, q - p));
        f.push_back(line.substr(p));
        return f;
    };
    for (const std::string& line : Lines(text)) {
        if (line.empty()) continue;
        if (line[0] == '#')
            csv.comments.push_back(line);
        else if (csv.header.empty())
            csv.header = fields(line);
        else
            csv.rows.push_back(fields(line));
    }
    return csv;
}

std::vector<std::string> Args(const Example& e, std::vector<std::string> more) {
    std::vector<std::string> args{more.front(), "-P", std::to_string(e.phases), "-n",
                                  std::to_string(e.node)};
    args.insert(args.end(), more.begin() + 1, more.end());
    args.push_back(ExamplePath(e));
    return args;
}

bliv::TransferFunction TransferOf(const Example& e) {
    bliv::ReadOptions read;
    read.phases = e.phases;
    bliv::NumeratorOptions selection;
    selection.outputNode = e.node;
    return bliv::Analyse(bliv::ReadCircuit(ExamplePath(e), read)).Transfer(selection);
}

class ExactFunctions : public testing::TestWithParam<Example> {
  protected:
    WorkDirectory work_;
};

TEST_P(ExactFunctions, FreqPrintsTheExactGroupDelayAtEveryPoint) {
    const Example& e = GetParam();
    const bliv::TransferFunction transfer = TransferOf(e);
    const struct {
        const char* word;
        SamplingMode mode;
    } modes[] = {{"sh", SamplingMode::SampleHold},
                 {"impulse", SamplingMode::Impulse},
                 {"none", SamplingMode::None}};
    for (const auto& [word, mode] : modes) {
        SCOPED_TRACE(word);
        const ProcessResult r =
            RunCli(Args(e, {"freq", "--segments", "30", "--sampling", word}), work_.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const Csv csv = Parse(r.out);
        ASSERT_EQ(csv.header.back(), "group_delay_s");
        bliv::SweepOptions options;
        options.segments = 30;
        options.sampling = mode;
        const bliv::SweepResult sweep = transfer.Sweep(options);
        ASSERT_EQ(csv.rows.size(), sweep.frequency.size());
        for (std::size_t i = 0; i < csv.rows.size(); ++i)
            EXPECT_EQ(csv.rows[i].back(), cli::RealText(sweep.exactDelaySeconds[i])) << i;
        EXPECT_EQ(csv.rows[0][3], "0");  // the desktop's difference quotient has none there
    }
}

// In z each root of D(z) appears once, and its P-th roots are the poles of the w plane; the
// zeros exist in z only for a numerator c(z) z^(s/P).
TEST_P(ExactFunctions, RootsInZAreThePthPowersOfThoseInW) {
    const Example& e = GetParam();
    const Csv inW = Parse(RunCli(Args(e, {"roots"}), work_.path()).out);
    const ProcessResult z = RunCli(Args(e, {"roots", "--plane", "z"}), work_.path());
    ASSERT_EQ(z.status, 0) << z.err;
    const Csv inZ = Parse(z.out);
    const auto roots = [](const Csv& csv, const char* kind) {
        std::vector<std::complex<double>> r;
        for (const auto& row : csv.rows)
            if (row[0] == kind)
                r.emplace_back(std::strtod(row[2].c_str(), nullptr),
                               std::strtod(row[3].c_str(), nullptr));
        return r;
    };
    const std::vector<std::complex<double>> wPoles = roots(inW, "pole"),
                                            zPoles = roots(inZ, "pole");
    ASSERT_EQ(wPoles.size(), zPoles.size() * e.phases);
    for (const std::complex<double>& w : wPoles) {
        const std::complex<double> power = std::pow(w, e.phases);
        const auto nearest = std::min_element(zPoles.begin(), zPoles.end(), [&](auto a, auto b) {
            return std::abs(a - power) < std::abs(b - power);
        });
        EXPECT_LT(std::abs(*nearest - power), 1e-9) << w;
    }
    // The numerator in w: all its powers of w one residue modulo P, or not.
    const std::vector<double> a = TransferOf(e).Numerator();
    int residues = 0;
    for (int s = 0; s < e.phases; ++s) {
        bool used = false;
        for (std::size_t k = s; k < a.size(); k += e.phases) used = used || a[k] != 0;
        residues += used;
    }
    const bool noted =
        std::find(inZ.comments.begin(), inZ.comments.end(),
                  "# zeros: N(" + std::to_string(e.node) + ") mixes the powers of z^(1/" +
                      std::to_string(e.phases) + "): its zeros are in the z^(1/" +
                      std::to_string(e.phases) + ") plane only") != inZ.comments.end();
    EXPECT_EQ(noted, residues > 1);
    if (residues > 1) {
        EXPECT_TRUE(roots(inZ, "zero").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExactFunctions, testing::ValuesIn(Examples),
                         [](const testing::TestParamInfo<Example>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// The three-phase integrator's numerator is a w^4 = z z^(1/3): one zero in z, at 0, where the
// w plane has four (three of them the factor z and one the z^(1/3)).
TEST(RootsInZ, ANumeratorOfOneResidueHasTheZerosOfItsPolynomialInZ) {
    WorkDirectory work;
    const Csv csv = Parse(RunCli({"roots", "-P", "3", "-n", "6", "--plane", "z",
                                  std::string(BLIV_SOURCE_DIR) + "/examples/three_phase.net"},
                                 work.path())
                              .out);
    std::vector<std::vector<std::string>> zeros;
    for (const auto& row : csv.rows)
        if (row[0] == "zero") zeros.push_back(row);
    ASSERT_EQ(zeros.size(), 1u);
    EXPECT_EQ(zeros[0][2], "0");
    EXPECT_EQ(zeros[0][3], "0");
}

// A partial numerator that is zero: the poles are listed, the zeros noted, the status is 0.
TEST(RootsInZ, AZeroNumeratorStillListsThePoles) {
    WorkDirectory work;
    for (const char* plane : {"w", "z"}) {
        SCOPED_TRACE(plane);
        const ProcessResult r =
            RunCli({"roots", "-n", "3", "--type", "partial", "-j", "1", "-k", "1", "--plane", plane,
                    std::string(BLIV_SOURCE_DIR) + "/examples/memory_cell.net"},
                   work.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("* No roots to compute\n"), std::string::npos) << r.err;
        const Csv csv = Parse(r.out);
        EXPECT_NE(
            std::find(csv.comments.begin(), csv.comments.end(), "# zeros: No roots to compute"),
            csv.comments.end());
        ASSERT_FALSE(csv.rows.empty());
        for (const auto& row : csv.rows) EXPECT_EQ(row[0], "pole");
    }
}

// Integrators have their poles at z = 1: no natural frequency and no Q, in either plane; the
// three-phase integrator's poles in w are the cube roots of 1.
TEST(RootsInZ, PolesAtZEqualOneHaveNoFrequencyAndNoQ) {
    WorkDirectory work;
    const struct {
        const char* file;
        const char* phases;
        const char* node;
    } cases[] = {{"sc_integrator.net", "2", "5"}, {"three_phase.net", "3", "6"}};
    for (const auto& c : cases) {
        for (const char* plane : {"w", "z"}) {
            SCOPED_TRACE(std::string(c.file) + " " + plane);
            const Csv csv = Parse(RunCli({"roots", "-P", c.phases, "-n", c.node, "--plane", plane,
                                          std::string(BLIV_SOURCE_DIR) + "/examples/" + c.file},
                                         work.path())
                                      .out);
            int atOne = 0;
            for (const auto& row : csv.rows) {
                if (row[0] != "pole" || row[4] == "0") continue;  // the poles at 0 aside
                ++atOne;
                EXPECT_EQ(row[6], "");
                EXPECT_EQ(row[7], "");
            }
            EXPECT_GT(atOne, 0);
        }
    }
}

}  // namespace
