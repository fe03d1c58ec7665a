// Bad input to a Monte Carlo study: an error naming what is wrong and where, before any
// sample is computed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "montecarlo_fixture.h"

namespace {

using namespace montecarlo_fixture;

struct ErrorCase {
    const char* what;
    std::function<void()> call;
    bliv::ErrorKind kind;
    std::string text;  // what(): the file and line before the message
};

bliv::MonteCarloPlan Plan(const std::function<void(bliv::MonteCarloOptions&)>& change,
                          const bliv::Circuit& circuit = Read(Lowpass)) {
    bliv::MonteCarloOptions options = Options(Lowpass, 0.01, 20);
    change(options);
    return bliv::PlanMonteCarlo(circuit, options);
}

bliv::MonteCarloPlan Spread(const char* name, double spread) {
    return Plan([&](bliv::MonteCarloOptions& o) { o.spreads = {{name, spread}}; });
}

void Mask(const std::string& text) {
    bliv::ParseGainMask(text, "limits.mask");
}

TEST(MonteCarloErrors, BadInputIsAnErrorThatSaysWhatAndWhere) {
    const std::string lowpass = std::string(BLIV_SOURCE_DIR) + "/examples/si_lowpass3.net";
    const ErrorCase cases[] = {
        {"unknown element", [] { Spread("MX9", 0.002); }, bliv::ErrorKind::Range,
         lowpass + ": Unknown element MX9 in the spreads"},
        {"negative spread", [] { Spread("gm_ma1", -0.002); }, bliv::ErrorKind::Range,
         lowpass + ": Spread -0.002 for Gm_MA1 must be a number of at least 0"},
        {"spread of an element not selected", [] { Spread("CgsMA1", 0.002); },
         bliv::ErrorKind::Range, lowpass + ": Element CgsMA1 has a spread but is not selected"},
        {"two spreads for one element",
         [] {
             Plan([](bliv::MonteCarloOptions& o) { o.spreads = {{"Gm_MC", 0.1}, {"GM_MC", 0.2}}; });
         },
         bliv::ErrorKind::Range, lowpass + ": Two spreads for Gm_MC"},
        {"empty selection",
         [] { Plan([](bliv::MonteCarloOptions&) {}, Read(Lowpass).WithSelection({})); },
         bliv::ErrorKind::Range,
         lowpass + ": No element is selected: a Monte Carlo study varies the selected elements"},
        {"negative variability",
         [] { Plan([](bliv::MonteCarloOptions& o) { o.deviation.variability = -0.05L; }); },
         bliv::ErrorKind::Range, "Variability must be a number of at least 0, not -0.05"},
        {"no samples", [] { Plan([](bliv::MonteCarloOptions& o) { o.samples = 0; }); },
         bliv::ErrorKind::Range, "The number of samples must be at least 1, not 0"},
        {"percentile beyond 100",
         [] { Plan([](bliv::MonteCarloOptions& o) {
                  o.percentiles = {50, 100.5};
              }); },
         bliv::ErrorKind::Range, "Percentile 100.5 is outside 0..100"},
        {"deviations of another node",
         [] { Plan([](bliv::MonteCarloOptions& o) { o.numerator.outputNode = 10; }); },
         bliv::ErrorKind::Range, ""},
        {"mask line of three fields", [] { Mask("# limits\n0 1 -3 3\n1 2 -3\n"); },
         bliv::ErrorKind::Input,
         "limits.mask:3: Expected 4 fields (fmin fmax lower_db upper_db), found 3"},
        {"mask field not a number", [] { Mask("0 1k -3 3\n"); }, bliv::ErrorKind::Input,
         "limits.mask:1: Invalid maximum frequency '1k'"},
        {"mask frequency absent", [] { Mask("- 1 -3 3\n"); }, bliv::ErrorKind::Input,
         "limits.mask:1: Invalid minimum frequency '-'"},
        {"mask frequencies reversed", [] { Mask("\n\n2 1 -3 3 # stop band\n"); },
         bliv::ErrorKind::Range, "limits.mask:3: Minimum frequency above maximum frequency"},
        {"mask limits reversed", [] { Mask("0 1 3 -3\n"); }, bliv::ErrorKind::Range,
         "limits.mask:1: Lower limit above upper limit"},
        {"mask without a range", [] { Mask("# nothing\n\n"); }, bliv::ErrorKind::Input,
         "limits.mask: No frequency range in the mask"},
        {"mask file missing", [] { bliv::ReadGainMask("/nonexistent/limits.mask"); },
         bliv::ErrorKind::Input,
         "/nonexistent/limits.mask: File /nonexistent/limits.mask not found"},
        {"mask beside the sweep",
         [] {
             Plan([](bliv::MonteCarloOptions& o) {
                 o.mask = bliv::ParseGainMask("10 20 -3 3\n", "limits.mask");
             });
         },
         bliv::ErrorKind::Range, "limits.mask: The mask covers none of the sweep's frequencies"},
        {"samples outside the study",
         [] { bliv::RunSamples(Plan([](bliv::MonteCarloOptions&) {}), 10, 21); },
         bliv::ErrorKind::Range, "Samples 10..21 are outside the study's 0..20"},
        {"negative thread count",
         [] {
             bliv::MonteCarloRun run;
             run.threads = -1;
             bliv::RunSamples(Plan([](bliv::MonteCarloOptions&) {}), 0, 2, run);
         },
         bliv::ErrorKind::Range, "The number of threads must be at least 0, not -1"},
        {"partial of another study",
         [] {
             const bliv::MonteCarloPlan other =
                 Plan([](bliv::MonteCarloOptions& o) { o.seed = 2; });
             bliv::CombineSamples(Plan([](bliv::MonteCarloOptions&) {}),
                                  {bliv::RunSamples(other, 0, 2)});
         },
         bliv::ErrorKind::Range, "A partial result of samples from 0 belongs to another study"},
        {"two partials holding one sample",
         [] {
             const bliv::MonteCarloPlan plan = Plan([](bliv::MonteCarloOptions&) {});
             bliv::CombineSamples(plan,
                                  {bliv::RunSamples(plan, 0, 3), bliv::RunSamples(plan, 2, 4)});
         },
         bliv::ErrorKind::Range, "Two partial results hold sample 2"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const bliv::Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            if (!c.text.empty()) {
                EXPECT_EQ(std::string(e.what()), c.text);
            }
        }
    }
}

// A part whose analysis fails names its sample, so that it can be rebuilt and looked at.
TEST(MonteCarloErrors, FailingSampleNamesItsIndex) {
    // A spread so wide that some parts' source current overflows.
    bliv::MonteCarloOptions options;
    options.deviation.variability = 1e308;
    options.samples = 50;
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(
        bliv::ParseCircuit("1\nR1 1 0 1\nI1 0 1 1\n", {}, "r.net").WithSelection({{"I1", '*'}}),
        options);
    try {
        bliv::RunSamples(plan, 0, plan.samples);
        FAIL() << "no sample failed";
    } catch (const bliv::Error& e) {
        EXPECT_EQ(e.message().rfind("Sample ", 0), 0u) << e.what();
        EXPECT_EQ(e.kind(), bliv::ErrorKind::Numerical) << e.what();
    }
}

// A mask with comments, absent limits and overlapping ranges: each point gets the tightest.
TEST(MonteCarloErrors, MaskFileReadsCommentsAbsentLimitsAndOverlaps) {
    const bliv::GainMask mask = bliv::ParseGainMask(
        "# pass band\n0 1.0 -1 1   # ripple\n\n  0.5\t2  -  0.5\n2.5 3 - -30\n", "m");
    ASSERT_EQ(mask.ranges.size(), 3u);
    EXPECT_EQ(mask.ranges[1].line, 4);
    EXPECT_TRUE(std::isinf(mask.ranges[1].lowerDb) && mask.ranges[1].lowerDb < 0);
    bliv::MonteCarloOptions options = Options(Lowpass, 0.01, 1);
    options.mask = mask;
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(Read(Lowpass), options);
    for (std::size_t m = 0; m < plan.maskedPoints.size(); ++m) {
        const double f = plan.nominal.frequency[plan.maskedPoints[m]];
        SCOPED_TRACE(f);
        if (f < 0.5) {
            EXPECT_EQ(plan.maskLowerDb[m], -1);
            EXPECT_EQ(plan.maskUpperDb[m], 1);
        } else if (f <= 1.0) {
            EXPECT_EQ(plan.maskLowerDb[m], -1);
            EXPECT_EQ(plan.maskUpperDb[m], 0.5);
        } else if (f <= 2) {
            EXPECT_TRUE(std::isinf(plan.maskLowerDb[m]));
            EXPECT_EQ(plan.maskUpperDb[m], 0.5);
        } else {
            EXPECT_GE(f, 2.5);
            EXPECT_EQ(plan.maskUpperDb[m], -30);
        }
    }
}

}  // namespace
