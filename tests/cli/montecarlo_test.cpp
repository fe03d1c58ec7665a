// bliv-cli montecarlo: the same output on any number of threads, the options reaching the
// study, the mask's yield and worst samples, the progress bar and Ctrl+C.
#include "engine/montecarlo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/montecarlo_options.h"
#include "cli/progress_bar.h"
#include "process_run.h"

namespace {

// A CSV document: the comment lines by key and each table as rows of fields.
struct Csv {
    // Filled from lines such as "# samples: 400". A key that occurs twice keeps its last value.
    std::map<std::string, std::string> about;
    std::vector<std::vector<std::vector<std::string>>> tables;  // header row first
};

// Splits at every comma, with no quoting. Empty fields keep their place, so "a,,b" gives three
// fields and an empty line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    // q starts at 0 so that the first pass always runs. After the last field q is npos and p wraps
    // to 0, but the condition ends the loop before p is used again.
    for (std::size_t p = 0, q = 0; q != std::string::npos; p = q + 1) {
        q = line.find(',', p);
        fields.push_back(line.substr(p, q == std::string::npos ? q : q - p));
    }
    return fields;
}

// Tables carry no separator in the text, so the start of each one is inferred from its rows. This
// relies on the first field of a data row being a number and that of a header being a name.
Csv ParseCsv(const std::string& text) {
    Csv csv;
    std::size_t columns = 0;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("# ", 0) == 0) {
            // In "# samples: 400" the colon is at 9: the key is the 7 characters from 2, and the
            // value starts at 11, past the colon and its space.
            const std::size_t colon = line.find(": ");
            csv.about[line.substr(2, colon - 2)] = line.substr(colon + 2);
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        const bool header = !std::isdigit(static_cast<unsigned char>(line[0])) && line[0] != '-';
        // A header opens a table even when its column count equals that of the table before. The
        // emptiness test comes first because back() below needs a table to exist.
        if (csv.tables.empty() || fields.size() != columns || header) {
            csv.tables.emplace_back();
            columns = fields.size();
        }
        csv.tables.back().push_back(fields);
    }
    return csv;
}

// The column of a table, as numbers.
std::vector<double> Column(const std::vector<std::vector<std::string>>& table,
                           const std::string& name) {
    std::size_t c = 0;
    while (c < table[0].size() && table[0][c] != name) ++c;
    // An unknown name fails the test here but doesn't stop it: c then equals the column count, the
    // loop below never runs and the result is empty.
    EXPECT_LT(c, table[0].size()) << name;
    std::vector<double> values;
    for (std::size_t r = 1; r < table.size() && c < table[0].size(); ++r)
        values.push_back(std::strtod(table[r][c].c_str(), nullptr));
    return values;
}

// Each test gets its own directory with copies of the examples, so the netlist and mask can be
// given by bare name and no test sees another's output files.
class MonteCarlo : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"si_biquad.net", "si_lowpass3.net", "si_lowpass3.mask"})
            std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/" + name,
                                       work_.path() + "/" + name);
    }
    ProcessResult Cli(const std::vector<std::string>& args) {
        ProcessResult r = RunCli(args, work_.path());
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. The test goes on with whatever output there is.
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }
    WorkDirectory work_;
};

// The example's study of its mask (in Hz, log scale), with these options after it.
std::vector<std::string> MaskStudy(std::vector<std::string> more) {
    std::vector<std::string> args{
        "montecarlo",      "-n",     "10",  "--unit",     "hz", "--scale",       "log",   "--fmin",
        "0.001",           "--fmax", "0.5", "--segments", "60", "--variability", "0.002", "--mask",
        "si_lowpass3.mask"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("si_lowpass3.net");
    return args;
}

// The comparison is byte for byte and covers the comment lines too, so nothing in the output may
// depend on the thread count. The run with another seed shows that the equality is not that of a
// constant output.
TEST_F(MonteCarlo, TheOutputIsTheSameOnOneThreadAndOnMany) {
    const std::string one = Cli(MaskStudy({"--samples", "300", "--threads", "1"})).out;
    EXPECT_EQ(one, Cli(MaskStudy({"--samples", "300", "--threads", "5"})).out);
    EXPECT_EQ(one, Cli(MaskStudy({"--samples", "300"})).out);
    EXPECT_NE(one, Cli(MaskStudy({"--samples", "300", "--seed", "2"})).out);
}

TEST_F(MonteCarlo, TheMaskGivesTheYieldAndTheWorstSamplesThatReproduceTheirParts) {
    const Csv csv =
        ParseCsv(Cli(MaskStudy({"--samples", "400", "--worst", "5", "--seed", "9"})).out);
    ASSERT_EQ(csv.tables.size(), 2u);
    EXPECT_EQ(csv.about.at("samples"), "400");
    EXPECT_EQ(csv.about.at("complete"), "yes");
    const long passed = std::atol(csv.about.at("passed").c_str());
    const double yield = std::strtod(csv.about.at("yield").c_str(), nullptr);
    EXPECT_DOUBLE_EQ(yield, passed / 400.0);
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 400);  // the example's limits cut into the spread
    EXPECT_LT(std::strtod(csv.about.at("yield_lower95").c_str(), nullptr), yield);
    EXPECT_GT(std::strtod(csv.about.at("yield_upper95").c_str(), nullptr), yield);

    const std::vector<std::vector<std::string>>& worst = csv.tables[1];
    ASSERT_EQ(worst.size(), 1u + 5);
    EXPECT_EQ(worst[0],
              (std::vector<std::string>{"rank", "index", "stream_seed", "margin_db", "frequency"}));
    const std::vector<double> margins = Column(worst, "margin_db");
    long failing = 0;
    for (std::size_t r = 1; r < worst.size(); ++r) {
        const long index = std::atol(worst[r][1].c_str());
        EXPECT_EQ(worst[r][2], std::to_string(bliv::SampleStreamSeed(9, index)));
        failing += margins[r - 1] < 0;
        if (r > 1) {
            EXPECT_LE(margins[r - 2], margins[r - 1]);
        }
    }
    EXPECT_EQ(failing, std::min(5L, 400 - passed));
}

// Options that change the study, each against a run that must give the same statistics.
TEST_F(MonteCarlo, OptionsReachTheStudy) {
    const std::vector<std::string> biquad{"-n", "6", "--segments", "20", "--samples", "200"};
    // Later options come after the common ones, and without a mask the statistics are tables[0].
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"montecarlo"};
        args.insert(args.end(), biquad.begin(), biquad.end());
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("si_biquad.net");
        return ParseCsv(Cli(args).out);
    };
    // An element with no spread of its own draws its variate for nothing: the element before
    // it in the netlist varies as it does alone.
    const Csv alone = run({"--select", "Gm_MA1"});
    const Csv zero = run({"--select", "Gm_MA1", "--select", "Gm_MB1", "--spread", "Gm_MB1=0"});
    // Exact equality is meant: the same variates must go through the same arithmetic, so even the
    // last digits agree.
    EXPECT_EQ(Column(alone.tables[0], "gain_std_db"), Column(zero.tables[0], "gain_std_db"));
    EXPECT_EQ(Column(alone.tables[0], "phase_p50_deg"), Column(zero.tables[0], "phase_p50_deg"));

    // A spread of its own equal to V is the same study.
    const Csv v = run({"--select", "Gm_MA1", "--variability", "0.01"});
    // The spread overrides the general 0.5, and its name is in lower case on purpose: if it failed
    // to match Gm_MA1, the 0.5 would apply and the means would differ.
    const Csv own = run({"--select", "Gm_MA1", "--variability", "0.5", "--spread", "gm_ma1=0.01"});
    EXPECT_EQ(Column(v.tables[0], "gain_mean_db"), Column(own.tables[0], "gain_mean_db"));

    // Uniform variates, other percentiles and the deterministic shift.
    const Csv uniform = run({"--distribution", "uniform", "--percentiles", "10,90"});
    EXPECT_EQ(uniform.about.at("distribution"), "uniform");
    EXPECT_NE(Column(uniform.tables[0], "gain_mean_db"), Column(run({}).tables[0], "gain_mean_db"));
    // The header names are built from the requested percentiles, so 10 and 90 show up in columns 5
    // and 6.
    EXPECT_EQ(uniform.tables[0][0][5], "gain_p10_db");
    EXPECT_EQ(uniform.tables[0][0][6], "gain_p90_db");
    const Csv shift = run({"--deterministic", "--variability", "1e-4"});
    EXPECT_EQ(shift.about.at("samples"), "1");
    // A variability of 1e-4 may move the gain only slightly; the tolerance of 1e-2 is a hundred
    // times as wide.
    for (double ratio : Column(shift.tables[0], "gain_ratio")) EXPECT_NEAR(ratio, 1, 1e-2);
}

TEST_F(MonteCarlo, TheProgressBarIsShownWhenAskedAndNotOnAFile) {
    const std::vector<std::string> study{"-n", "6", "--samples", "50", "si_biquad.net"};
    std::vector<std::string> quiet{"montecarlo"}, shown{"montecarlo", "--progress"};
    quiet.insert(quiet.end(), study.begin(), study.end());
    shown.insert(shown.end(), study.begin(), study.end());
    // Standard error goes to a file in these runs, not to a terminal, so no bar may appear unless
    // --progress asks for it.
    EXPECT_EQ(Cli(quiet).err, "");
    const std::string bar = Cli(shown).err;
    EXPECT_NE(bar.find("] 100%  50/50 samples"), std::string::npos) << bar;
    // The finished bar ends its line, so that whatever is printed next starts on a new one.
    EXPECT_EQ(bar.back(), '\n');
}

TEST_F(MonteCarlo, CtrlCStopsWithTheStatisticsOfTheSamplesDone) {
    // Far more samples than can finish before the bar shows: two points keep them small.
    const ProcessResult r =
        RunCliInterrupted({"montecarlo", "-n", "6", "--segments", "1", "--samples", "3000000",
                           "--threads", "2", "--progress", "si_biquad.net"},
                          work_.path(), " samples");
    EXPECT_EQ(r.status, 130) << r.err;
    const Csv csv = ParseCsv(r.out);
    EXPECT_EQ(csv.about.at("complete"), "no");
    EXPECT_EQ(csv.about.at("requested"), "3000000");
    const long samples = std::atol(csv.about.at("samples").c_str());
    EXPECT_GE(samples, 0);
    EXPECT_LT(samples, 3000000);
    ASSERT_EQ(csv.tables.size(), 1u);
    EXPECT_EQ(csv.tables[0].size(), 1u + 2);
    EXPECT_NE(r.err.find("bliv-cli: interrupted: the statistics hold the first " +
                         std::to_string(samples) + " of 3000000 samples\n"),
              std::string::npos)
        << r.err;
}

// Ctrl+C at the start of each step of a study: the statistics of the samples finished by then
// (none before the samples run, all of them once they have) are described all the same.
TEST(MonteCarloInterrupted, EveryStepEndsWithTheStatisticsOfTheSamplesDone) {
    struct Case {
        cli::StudyStage stage;
        const char* samples;
        const char* complete;
    };
    const Case cases[] = {
        {cli::StudyStage::Planning, "0", "no"},
        {cli::StudyStage::Sampling, "0", "no"},
        {cli::StudyStage::Combining, "200", "yes"},
        {cli::StudyStage::Describing, "200", "yes"},
    };
    const cli::Command* command = cli::FindCommand("montecarlo");
    ASSERT_NE(command, nullptr);
    const cli::Arguments args({"-n", "6", "--samples", "200", "--segments", "20", "--threads", "2",
                               std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net"},
                              cli::TableOf(command->groups));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        // Without the study's own catching, the signal would end the test program here.
        const cli::Document document = cli::MonteCarloDocument(args, [&c](cli::StudyStage stage) {
            if (stage == c.stage) raise(SIGINT);
        });
        EXPECT_EQ(document.exitStatus, 130);
        std::map<std::string, std::string> about;
        for (const auto& [key, value] : document.about)
            about[key] =
                value.kind == cli::Cell::Kind::Text ? value.text : std::to_string(value.integer);
        EXPECT_EQ(about["samples"], c.samples);
        EXPECT_EQ(about["requested"], "200");
        EXPECT_EQ(about["complete"], c.complete);
        ASSERT_EQ(document.tables.size(), 1u);
        EXPECT_EQ(document.tables[0].rows.size(), 21u);
    }
}

#ifdef BLIV_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// Without percentiles a study keeps no sample: the moments and the yield are the same bits,
// and a study whose values would not fit under the process's memory limit runs all the same.
TEST_F(MonteCarlo, WithoutPercentilesTheStatisticsAreTheSameBits) {
    const Csv all = ParseCsv(Cli(MaskStudy({"--samples", "300"})).out);
    const Csv bounded = ParseCsv(Cli(MaskStudy({"--samples", "300", "--percentiles", "none"})).out);
    ASSERT_EQ(bounded.tables.size(), 2u);
    for (const char* column : {"gain_mean_db", "gain_std_db", "gain_min_db", "gain_max_db",
                               "phase_mean_deg", "phase_std_deg", "phase_max_deg"})
        EXPECT_EQ(Column(bounded.tables[0], column), Column(all.tables[0], column)) << column;
    EXPECT_EQ(bounded.tables[0][0].size() + 2 * 5, all.tables[0][0].size());
    EXPECT_EQ(bounded.tables[1], all.tables[1]);  // the worst samples
    EXPECT_EQ(bounded.about.at("passed"), all.about.at("passed"));
}

TEST_F(MonteCarlo, UnderAMemoryLimitABoundedStudyRunsWhereItsValuesWouldNotFit) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the limit";
    // 14000 samples at 601 points: their values need 136 MB, beyond a limit of 134 MB.
    const std::string study = " montecarlo -n 6 --segments 600 --samples 14000 --threads 6 ";
    const std::string limited =
        "ulimit -v 131072; MALLOC_ARENA_MAX=1 exec \"" + std::string(BLIV_CLI_BINARY) + "\"";
    const ProcessResult refused =
        RunProcess({"/bin/sh", "-c", limited + study + "si_biquad.net"}, work_.path());
    EXPECT_EQ(refused.status, 4);
    EXPECT_EQ(refused.err.rfind("si_biquad.net: 14000 samples at 601 points need 136 MB of "
                                "memory for their percentiles (16 bytes per sample and point), "
                                "more than the ",
                                0),
              0u)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    const ProcessResult ran = RunProcess(
        {"/bin/sh", "-c", limited + study + "--percentiles none si_biquad.net"}, work_.path());
    EXPECT_EQ(ran.status, 0) << ran.err;
    const Csv csv = ParseCsv(ran.out);
    EXPECT_EQ(csv.about.at("samples"), "14000");
    EXPECT_EQ(csv.tables.at(0).size(), 1u + 601);
}

// More samples than this machine can hold the values of: refused before a sample runs.
TEST_F(MonteCarlo, AStudyThatCannotFitIsRefusedWithTheMemoryItNeeds) {
    const ProcessResult r = RunCli(
        {"montecarlo", "-n", "6", "--samples", "1000000000", "--threads", "2", "si_biquad.net"},
        work_.path());
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err.rfind("si_biquad.net: 1000000000 samples at 151 points need 2.43 TB of memory "
                          "for their percentiles (16 bytes per sample and point), more than the ",
                          0),
              0u)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// Memory exhausted where no study's figure foresees it (a mask of two million ranges under a
// 100 MB limit): a message and status 4, not an abort.
TEST_F(MonteCarlo, MemoryExhaustedIsAMessageAndAStatus) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the limit";
    std::string mask;
    for (int range = 0; range < 2000000; ++range) mask += "0 1 - -\n";
    work_.Write("huge.mask", mask);
    const ProcessResult r =
        RunProcess({"/bin/sh", "-c",
                    "ulimit -v 100000; exec \"" + std::string(BLIV_CLI_BINARY) +
                        "\" montecarlo -n 6 --samples 10 --mask huge.mask si_biquad.net"},
                   work_.path());
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "bliv-cli: out of memory\n");
    EXPECT_EQ(r.out, "");
}

TEST(ProgressLine, ShowsTheShareTheRateAndTheTimeLeft) {
    struct Case {
        long done, total;
        double seconds;
        const char* line;
    };
    // At 250 of 1000 after 2 s the rate is 125/s, and the 750 left take 6 s; a quarter of 30 cells
    // is 7.5, drawn as 7. With nothing done there is no rate, so rate and time left are omitted.
    // In the last case 10000 samples at 1/s are 2 h 46 min 40 s.
    const Case cases[] = {
        {0, 1000, 0.5, "[------------------------------]   0%  0/1000 samples"},
        {250, 1000, 2, "[#######-----------------------]  25%  250/1000 samples  125/s  6s left"},
        {1000, 1000, 4, "[##############################] 100%  1000/1000 samples  250/s  0s left"},
        {1, 10001, 1, "[------------------------------]   0%  1/10001 samples  1/s  2:46:40 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::ProgressLine(c.done, c.total, c.seconds), c.line);
    // 125 s is 2 min 5 s: the seconds are padded to two digits and no hour is written.
    EXPECT_EQ(cli::DurationText(125), "2:05");
}

}  // namespace
