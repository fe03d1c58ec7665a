// Bad input to a Monte Carlo study: an error naming what is wrong and where, before any
// sample is computed.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "montecarlo_fixture.h"

namespace {

using namespace montecarlo_fixture;

// Calls planning, mask parsing, sample running and combining with bad input and checks the kind
// and text of the error each call throws. Most failing calls are rows of one table: a row holds a
// deferred call, which goes through Plan, Spread, Mask or Tampered to change one thing in a
// working low-pass study of 20 samples, and a single loop runs the rows. The later tests stand
// alone because they need a failing sample, the limits a mask gives at sweep points, or the memory
// estimate.
struct ErrorCase {
    const char* what;
    // Deferred so that the throw happens inside the loop's try block and not while the table is
    // being built.
    std::function<void()> call;
    bliv::ErrorKind kind;
    // Left empty, only the kind is compared.
    std::string text;  // what(): the file and line before the message
};

// The change is applied to options that already plan successfully, so an error comes from the
// change or from the circuit passed in. The 20 samples set here are the 0..20 that the range
// messages below quote.
bliv::MonteCarloPlan Plan(const std::function<void(bliv::MonteCarloOptions&)>& change,
                          const bliv::Circuit& circuit = Read(Lowpass)) {
    bliv::MonteCarloOptions options = Options(Lowpass, 0.01, 20);
    change(options);
    return bliv::PlanMonteCarlo(circuit, options);
}

// The list is replaced, so this one entry is the study's only spread.
bliv::MonteCarloPlan Spread(const char* name, double spread) {
    return Plan([&](bliv::MonteCarloOptions& o) { o.spreads = {{name, spread}}; });
}

// The name given here is the prefix expected in the messages, followed by the line number where
// one line is to blame.
void Mask(const std::string& text) {
    bliv::ParseGainMask(text, "limits.mask");
}

// Samples 4 and 5 of a study, changed as a partial sent from elsewhere could be, combined.
void Tampered(const std::function<void(bliv::MonteCarloPartial&)>& change, bool masked = false) {
    // With a mask the partial also carries a pass count and a list of worst samples, which the
    // last masked cases alter. The mask has no lower limit and an upper one of 100 dB.
    const bliv::MonteCarloPlan plan = Plan([masked](bliv::MonteCarloOptions& o) {
        if (masked) o.mask = bliv::ParseGainMask("0 3 - 100\n");
    });
    // The end is exclusive, so 4 to 6 is two samples, and the messages speak of samples from 4.
    // Starting above 0 leaves lower indices, such as 2, that the partial does not hold.
    bliv::MonteCarloPartial part = bliv::RunSamples(plan, 4, 6);
    change(part);
    bliv::CombineSamples(plan, {part});
}

TEST(MonteCarloErrors, BadInputIsAnErrorThatSaysWhatAndWhere) {
    // Must be built the same way as the path in Read, since the circuit's errors start with the
    // path it was read from.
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
             // The names differ only in case and count as one element. The message uses the
             // circuit's own spelling, as it does for gm_ma1 above.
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
                  // 50 is acceptable, so the message has to pick out the second entry.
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
                 // The mask parses without error. Only planning can find that no sweep frequency
                 // lies in 10..20, and it still names the mask's file.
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
             // 0 is accepted, so -1 is the first value refused.
             run.threads = -1;
             bliv::RunSamples(Plan([](bliv::MonteCarloOptions&) {}), 0, 2, run);
         },
         bliv::ErrorKind::Range, "The number of threads must be at least 0, not -1"},
        {"partial of another study",
         [] {
             // Only the seed differs, which is enough to make it another study even though
             // circuit, sweep and sample count agree.
             const bliv::MonteCarloPlan other =
                 Plan([](bliv::MonteCarloOptions& o) { o.seed = 2; });
             bliv::CombineSamples(Plan([](bliv::MonteCarloOptions&) {}),
                                  {bliv::RunSamples(other, 0, 2)});
         },
         bliv::ErrorKind::Range, "A partial result of samples from 0 belongs to another study"},
        {"partial near the end of the index range",
         [] {
             const bliv::MonteCarloPlan plan = Plan([](bliv::MonteCarloOptions&) {});
             bliv::MonteCarloPartial part = bliv::RunSamples(plan, 0, 2);
             // With a 64-bit long, first becomes 9223372036854775806. Adding the two samples gives
             // an end of 9223372036854775808, one more than a long can hold, so the check must
             // neither wrap round nor print a negative end.
             part.first = std::numeric_limits<long>::max() - 1;
             bliv::CombineSamples(plan, {part});
         },
         bliv::ErrorKind::Range,
         "Samples 9223372036854775806..9223372036854775808 are outside the study's 0..20"},
        {"partial of a negative count", [] { Tampered([](auto& p) { p.samples = -3; }); },
         bliv::ErrorKind::Range, "A partial result of samples from 4 is malformed"},
        {"partial counting more samples than it holds",
         [] { Tampered([](auto& p) { p.samples = 3; }); }, bliv::ErrorKind::Range,
         "A partial result of samples from 4 is malformed"},
        {"partial missing a point's sums", [] { Tampered([](auto& p) { p.phase.pop_back(); }); },
         bliv::ErrorKind::Range, "A partial result of samples from 4 is malformed"},
        {"partial with a damaged sum",
         [] { Tampered([](auto& p) { p.gain[3].squares.digits.back() = 7; }); },
         bliv::ErrorKind::Range, "A partial result of samples from 4 is malformed"},
        {"partial passing more samples than it holds",
         [] { Tampered([](auto& p) { p.passed = 5; }, true); }, bliv::ErrorKind::Range,
         "A partial result of samples from 4 is malformed"},
        {"partial listing a worst sample it does not hold",
         [] { Tampered([](auto& p) { p.worst.at(0).index = 2; }, true); }, bliv::ErrorKind::Range,
         "A partial result of samples from 4 is malformed"},
        {"two partials holding one sample",
         [] {
             // The ranges 0..3 and 2..4 exclude their ends, so sample 2 is the only one in both.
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
            // Does not leave the loop, unlike FAIL, so the remaining cases still run. An exception
            // of another type is not caught below and ends the whole test.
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
    // Still a finite number itself, but multiplied by a draw of about 1.8 it passes the largest
    // double, near 1.798e308.
    options.deviation.variability = 1e308;
    options.samples = 50;
    // I1 alone is selected, so R1 keeps its value and a failure can come only from the source.
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(
        bliv::ParseCircuit("1\nR1 1 0 1\nI1 0 1 1\n", {}, "r.net").WithSelection({{"I1", '*'}}),
        options);
    try {
        bliv::RunSamples(plan, 0, plan.samples);
        FAIL() << "no sample failed";
    } catch (const bliv::Error& e) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(e.message().rfind("Sample ", 0), 0u) << e.what();
        EXPECT_EQ(e.kind(), bliv::ErrorKind::Numerical) << e.what();
    }
}

// A mask with comments, absent limits and overlapping ranges: each point gets the tightest.
TEST(MonteCarloErrors, MaskFileReadsCommentsAbsentLimitsAndOverlaps) {
    const bliv::GainMask mask = bliv::ParseGainMask(
        "# pass band\n0 1.0 -1 1   # ripple\n\n  0.5\t2  -  0.5\n2.5 3 - -30\n", "m");
    ASSERT_EQ(mask.ranges.size(), 3u);
    // Comment and blank lines count: the second range stands on the fourth line of the text.
    EXPECT_EQ(mask.ranges[1].line, 4);
    // An absent lower limit is stored as minus infinity, so the larger of two overlapping lower
    // limits is still the tighter one.
    EXPECT_TRUE(std::isinf(mask.ranges[1].lowerDb) && mask.ranges[1].lowerDb < 0);
    bliv::MonteCarloOptions options = Options(Lowpass, 0.01, 1);
    options.mask = mask;
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(Read(Lowpass), options);
    // The limits are indexed by position among the masked points, and maskedPoints turns that
    // position into a sweep point.
    for (std::size_t m = 0; m < plan.maskedPoints.size(); ++m) {
        const double f = plan.nominal.frequency[plan.maskedPoints[m]];
        SCOPED_TRACE(f);
        if (f < 0.5) {
            EXPECT_EQ(plan.maskLowerDb[m], -1);
            EXPECT_EQ(plan.maskUpperDb[m], 1);
        } else if (f <= 1.0) {
            // Both ranges apply, ends included: the lower limit is the larger of -1 and minus
            // infinity, the upper the smaller of 1 and 0.5.
            EXPECT_EQ(plan.maskLowerDb[m], -1);
            EXPECT_EQ(plan.maskUpperDb[m], 0.5);
        } else if (f <= 2) {
            EXPECT_TRUE(std::isinf(plan.maskLowerDb[m]));
            EXPECT_EQ(plan.maskUpperDb[m], 0.5);
        } else {
            // Frequencies between 2 and 2.5 lie in no range and must not appear among the masked
            // points.
            EXPECT_GE(f, 2.5);
            EXPECT_EQ(plan.maskUpperDb[m], -30);
        }
    }
}

}  // namespace

namespace {

// Percentiles keep every sample: a study whose values cannot fit is refused before any sample
// runs, naming what it needs. Without percentiles what a study holds does not grow with it.
TEST(MonteCarloErrors, StudyThatCannotFitIsRefusedWithTheMemoryItNeeds) {
    bliv::MonteCarloOptions options = Options(Lowpass, 0.01, 1000000000);
    // Outside the try block: planning a study this large must succeed, and only running it is
    // refused.
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(Read(Lowpass), options);
    bliv::MonteCarloRun run;
    // Fixed because the estimate depends on the thread count. Per sample it is 151 * 16 + 2 * 8 =
    // 2432 bytes, so 1000000000 samples need 2.432e12, printed as 2.43 TB.
    run.threads = 2;
    try {
        bliv::RunSamples(plan, 0, plan.samples, run);
        FAIL() << "not refused";
    } catch (const bliv::Error& e) {
        EXPECT_EQ(e.kind(), bliv::ErrorKind::Memory);
        // 16 bytes per sample and point, and 8 per sample for each of the 2 sorting threads.
        const std::string needs =
            "1000000000 samples at 151 points need 2.43 TB of memory for their percentiles (16 "
            "bytes per sample and point), more than the ";
        // The text is compared in two pieces because the amount between them depends on the
        // machine.
        EXPECT_EQ(e.message().substr(0, needs.size()), needs) << e.message();
        EXPECT_NE(e.message().find(" this process can have: give fewer samples, or no "
                                   "percentiles"),
                  std::string::npos)
            << e.message();
    }
    // Unsigned 64-bit, since a million samples at 2432 bytes already exceed a 32-bit integer.
    // Taking the difference of two estimates cancels whatever does not grow with the samples.
    const std::uint64_t perSample = 151 * 16 + 2 * 8;
    EXPECT_EQ(bliv::MonteCarloMemory(plan, 2000000, 2) - bliv::MonteCarloMemory(plan, 1000000, 2),
              1000000 * perSample);

    options.percentiles.clear();
    const bliv::MonteCarloPlan bounded = bliv::PlanMonteCarlo(Read(Lowpass), options);
    EXPECT_EQ(bliv::MonteCarloMemory(bounded, 1000000000, 2),
              bliv::MonteCarloMemory(bounded, 10000000, 2));
    // 40 MiB.
    EXPECT_LT(bliv::MonteCarloMemory(bounded, 1000000000, 2), std::uint64_t{40} << 20);
    // The sample count refused above is now accepted.
    EXPECT_NO_THROW(bliv::CheckMonteCarloMemory(bounded, bounded.samples, 2));
}

}  // namespace
