// bliv-cli against the desktop on every bundled example: the same fields typed into the forms
// of a scripted session and given as options give the same listings byte for byte, the same
// sweep table byte for byte (beside the exact group delay), and roots and transient rows that print
// as the desktop prints them (the report's 15 decimals, the root listing's 13 digits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "process_run.h"

namespace {

// One bundled circuit with the settings that both programs receive. DesktopScript turns a case
// into form entries and Command turns the same case into options, so a field added here has to
// reach both. SetUp runs the desktop session, which leaves a log, a sweep table and a report in
// the work directory. Each test then runs one or two subcommands and compares their output with
// one of those files, after bringing it into the desktop's format where the two differ.
struct Case {
    const char* file;
    int phases;
    int node;
    // A nonzero value selects the partial numerator and must lie within 1 and the number of
    // phases.
    int outputPhase;       // 0: the global numerator
    const char* sampling;  // "sh", "impulse", "none"
    // Kept as text, like the other numeric settings below, so that both programs parse the same
    // characters and no formatting step here can introduce a difference.
    const char* fs;
    const char* fmin;
    const char* fmax;
    const char* segments;
    bool logScale;
    bool hertz;
    const char* input;  // "step", "impulse", "sin"
    const char* steps;
    // With nullptr the form field is left untouched and the option is omitted, so the two
    // programs' own defaults are compared with each other.
    const char* radius;      // nullptr: the default
    const char* realApprox;  // nullptr: the default
};

// Between them the rows use every sampling mode, input, scale and unit, and both numerator types.
// Only si_biquad.net combines a log scale with Hertz, only three_phase.net has more than two
// phases, and one row each sets the radius and the real approximation, so dropping a row can lose
// a whole path.
const Case Cases[] = {
    {"memory_cell.net", 2, 3, 2, "sh", "1", "0.01", "3", "150", false, false, "step", "79", nullptr,
     nullptr},
    {"sc_integrator.net", 2, 5, 0, "impulse", "8000", "10", "3900", "60", false, true, "sin", "40",
     nullptr, nullptr},
    {"sc_biquad.net", 2, 9, 2, "none", "1", "0.05", "3.1", "45", false, false, "step", "30", "1.2",
     nullptr},
    {"si_integrator.net", 2, 5, 0, "sh", "1", "0.01", "3", "100", true, false, "impulse", "25",
     nullptr, "0.5"},
    {"si_biquad.net", 2, 2, 1, "impulse", "2", "0.001", "0.9", "80", true, true, "sin", "120",
     nullptr, nullptr},
    {"si_lowpass3.net", 2, 10, 0, "sh", "1", "0.01", "3.14", "600", false, false, "impulse", "600",
     nullptr, nullptr},
    {"three_phase.net", 3, 6, 3, "sh", "1", "0.01", "3", "150", false, false, "step", "50", nullptr,
     nullptr},
    {"sc_lowpass.net", 2, 5, 0, "sh", "1", "0.01", "3.1", "120", true, false, "step", "40", nullptr,
     nullptr},
    {"si_memory_gate.net", 2, 2, 1, "none", "1", "0.02", "3", "90", false, false, "sin", "30",
     nullptr, nullptr},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file;
}

// Maps the option's word to the item shown in the form. Any other word falls through to "none",
// while the command line still receives the word itself.
const char* SamplingItem(const std::string& word) {
    return word == "sh" ? "sample/hold" : word == "impulse" ? "impulse" : "none";
}

// The form's item is spelled "impul", so the option's word cannot be passed on unchanged.
// Unmatched words become "step".
const char* InputItem(const std::string& word) {
    return word == "impulse" ? "impul" : word == "sin" ? "sin" : "step";
}

// Builds the session one command per line. The order follows the work: the netlist is read, then
// analysed, and only then are the listings and plots asked for. The tests depend on the file names
// used here.
std::string DesktopScript(const Case& c) {
    std::string s;
    auto line = [&s](const std::string& text) { s += text + "\n"; };
    // Values are put between quotes without escaping, so a setting must not contain a quote
    // itself.
    auto field = [&](const char* window, const char* label, const std::string& value) {
        line(std::string("field \"") + window + "\" \"" + label + "\" \"" + value + "\"");
    };
    auto choose = [&](const char* window, const char* label, const std::string& item) {
        line(std::string("choose \"") + window + "\" \"" + label + "\" \"" + item + "\"");
    };
    field("Netlist File", "Filename", c.file);
    field("Netlist File", "Number of phases", std::to_string(c.phases));
    line("press \"Netlist File\" \"Read\"");
    const char* analysis = "Analysis and Sampling Parameters";
    if (c.radius) field(analysis, "Interpolation circle radius", c.radius);
    field(analysis, "Sampling frequency (Hz)", c.fs);
    choose(analysis, "Sampling mode", SamplingItem(c.sampling));
    line("press \"Analysis and Sampling Parameters\" \"Analyze\"");
    line("dismiss");
    const char* numerator = "Numerator Parameters";
    field(numerator, "Output node", std::to_string(c.node));
    choose(numerator, "Type", c.outputPhase ? "Partial" : "Global");
    // Filled in only for a partial numerator, just as FunctionOptions adds -k only then.
    if (c.outputPhase)
        field(numerator, "Partial numerator output phase", std::to_string(c.outputPhase));
    line("press \"Numerator Parameters\" \"List\"");
    line("menu \"poles and zeros\"");
    if (c.realApprox) field("Poles and Zeros Parameters", "Real approx.", c.realApprox);
    line("press \"Poles and Zeros Parameters\" \"List\"");
    line("menu \"frequency response\"");
    const char* frequency = "Frequency Response Parameters";
    field(frequency, "Minimum frequency", c.fmin);
    field(frequency, "Maximum frequency", c.fmax);
    field(frequency, "Segments", c.segments);
    choose(frequency, "Scale", c.logScale ? "log" : "linear");
    choose(frequency, "Frequency unit", c.hertz ? "Hertz" : "rad/s");
    line("press \"Frequency Response Parameters\" \"Plot\"");
    // FrequencyResponseIsTheSweepTable reads this file by the same name.
    line("table \"sweep.csv\"");
    line("menu \"transient response\"");
    field("Transient Response Parameters", "Phase steps", c.steps);
    choose("Transient Response Parameters", "Input", InputItem(c.input));
    line("press \"Transient Response Parameters\" \"Plot\"");
    line("popup \"Transient Response\" \"save in report file\"");
    // No file name is typed, so the report gets the desktop's default name, which
    // TransientIsTheReportTable derives from the netlist's.
    line("press \"Report File\" \"Open\"");
    // Comes after all listings so that the saved log contains them. SetUp loads it into log_.
    line("log \"log.txt\"");
    line("quit");
    return s;
}

// The options of every subcommand for the case's analysis and network function.
std::vector<std::string> FunctionOptions(const Case& c, bool sampled) {
    std::vector<std::string> o{"-P", std::to_string(c.phases), "-n", std::to_string(c.node)};
    // Command asks for these everywhere except for poly.
    if (sampled) o.insert(o.end(), {"--fs", c.fs, "--sampling", c.sampling});
    if (c.outputPhase) {
        o.insert(o.end(), {"--type", "partial", "-k", std::to_string(c.outputPhase)});
    }
    if (c.radius) o.insert(o.end(), {"--radius", c.radius});
    return o;
}

// Puts the subcommand first, then the case's options, then the extra ones, and the netlist last.
// The extra options are taken by value so that their strings can be moved out.
std::vector<std::string> Command(const char* name, const Case& c, std::vector<std::string> more) {
    std::vector<std::string> args{name};
    // Converted to std::string because comparing two char pointers would compare addresses instead
    // of text.
    const bool sampled = std::string(name) != "poly";
    for (std::string& o : FunctionOptions(c, sampled)) args.push_back(std::move(o));
    for (std::string& o : more) args.push_back(std::move(o));
    args.push_back(c.file);
    return args;
}

std::string WithoutComments(const std::string& csv) {
    std::string out;
    // The test for an empty line comes first, so the first character is looked at only where there
    // is one.
    for (const std::string& line : Lines(csv))
        if (line.empty() || line[0] != '#') out += line + "\n";
    return out;
}

// The rows of a CSV text after its header, as fields.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    for (const std::string& line : Lines(csv)) {
        // Skipped before the header is looked for, so leading comments are not mistaken for it.
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::size_t p = 0;
        // Splits at each comma without interpreting quotes. For "1,0.5,2" the loop stores "1" and
        // "0.5" and leaves p at 6, where the last field begins.
        for (std::size_t q; (q = line.find(',', p)) != std::string::npos; p = q + 1)
            fields.push_back(line.substr(p, q - p));
        // The last field has no comma after it. If the line ends in a comma, p equals its length,
        // which substr accepts, and an empty field is stored.
        fields.push_back(line.substr(p));
        rows.push_back(std::move(fields));
    }
    return rows;
}

// Text that is not a number gives 0 and no error, so a broken field shows up only through the
// comparison that follows.
double Real(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The lines as a block of the log: from a line's start, each line ending in CR LF.
bool HasBlock(const std::string& log, const std::string& block) {
    // The CR LF put before the log lets a block match on its very first line as well. Blocks made
    // by Joined also end in CR LF, so their last line has to match to its end. An empty block
    // would always match, so callers first assert that there is something to look for.
    return ("\r\n" + log).find("\r\n" + block) != std::string::npos;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The transient table rows of a report: the lines after the titles and the empty line.
std::vector<std::string> ReportTransientRows(const std::string& report) {
    const std::vector<std::string> lines = Lines(report);
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("Time (s)") == std::string::npos) continue;
        // With the titles at index 10, the empty line is 11 and the rows run from 12 to the next
        // empty line or the end. Rows of further tables are appended to the same list.
        for (std::size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j)
            rows.push_back(lines[j]);
    }
    return rows;
}

class DesktopAgreement : public testing::TestWithParam<Case> {
  protected:
    // Runs before each test, so every test has its own desktop session. A fatal failure here keeps
    // the test body from running, so the tests can rely on the log being loaded.
    void SetUp() override {
        const Case& c = GetParam();
        std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/" + c.file,
                                   work_.path() + "/" + c.file);
        work_.Write("session.script", DesktopScript(c));
        const ProcessResult desktop =
            RunProcess({BLIV_BINARY, "--headless", "--script", "session.script"}, work_.path());
        ASSERT_EQ(desktop.status, 0) << desktop.out << desktop.err;
        log_ = work_.Read("log.txt");
        ASSERT_FALSE(log_.empty());
    }

    ProcessResult Cli(const char* name, std::vector<std::string> more = {}) {
        ProcessResult r = RunCli(Command(name, GetParam(), std::move(more)), work_.path());
        // Not an ASSERT, because those return without a value and cannot be used in a function
        // that returns a result. The caller goes on with whatever was printed.
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }

    WorkDirectory work_;
    std::string log_;
};

TEST_P(DesktopAgreement, ListingsOfTheReadAndThePolynomialsAreTheLogsText) {
    const Case& c = GetParam();
    // Called directly and not through Cli, which would add the node and sampling options of a
    // network function.
    const ProcessResult read =
        RunCli({"info", "-P", std::to_string(c.phases), c.file}, work_.path());
    ASSERT_EQ(read.status, 0) << read.err;
    const std::vector<std::string> info = Lines(read.out);
    std::vector<std::string> listing(info.begin(), info.end());
    // Drops whatever info prints after the complexity line, as only the part up to it is looked
    // for in the log. If that line is absent the whole list is emptied, and the assertion below
    // reports it.
    while (!listing.empty() && listing.back().rfind("Maximum complexity order", 0) != 0)
        listing.pop_back();
    ASSERT_FALSE(listing.empty());
    EXPECT_TRUE(HasBlock(log_, Joined(listing))) << Joined(listing);

    const std::vector<std::string> poly = Lines(Cli("poly", {"--listing"}).out);
    // Starts at 1 so that the denominator part keeps at least the first line. With no output at
    // all, 1 is not below the size 0 and the assertion stops the test.
    std::size_t split = 1;
    while (split < poly.size() && poly[split].find("numerator") == std::string::npos) ++split;
    ASSERT_LT(split, poly.size());
    const std::string denominator = Joined({poly.begin(), poly.begin() + split});
    const std::string numerator = Joined({poly.begin() + split, poly.end()});
    // Searched as one block, so the numerator must follow the denominator directly in the log.
    EXPECT_TRUE(HasBlock(log_, denominator + numerator)) << denominator + numerator;
}

TEST_P(DesktopAgreement, RootsAreTheRootListing) {
    const Case& c = GetParam();
    std::vector<std::string> rootFields;
    if (c.realApprox) rootFields = {"--real-approx", c.realApprox};
    // Both runs share the same real approximation. Otherwise the table and the listing could
    // differ for that reason alone.
    std::vector<std::string> withListing = rootFields;
    withListing.push_back("--listing");
    const std::vector<std::string> listing = Lines(Cli("roots", withListing).out);
    ASSERT_GE(listing.size(), 2u);
    EXPECT_TRUE(HasBlock(log_, Joined(listing))) << Joined(listing);

    // Every row prints as its listing line.
    std::vector<std::string> printed;
    for (const std::vector<std::string>& row : Rows(Cli("roots", rootFields).out)) {
        ASSERT_EQ(row.size(), 9u);
        const double re = Real(row[2]), im = Real(row[3]);
        std::string line = "z(" + row[1] + "):" + RealToText(re, 21, -1);
        // An imaginary part of 1e-11 or less in size is left out, so a root with 1e-12 prints as
        // its real part only. The absolute value keeps negative parts in.
        if (std::fabs(im) > 1e-11) line += " " + RealToText(im, 21, -1) + "j";
        printed.push_back(line);
    }
    std::vector<std::string> listed;
    for (const std::string& line : listing)
        if (line.rfind("z(", 0) == 0) listed.push_back(line);
    // Comparing the whole vectors checks the number and the order of the roots too.
    EXPECT_EQ(printed, listed);
}

TEST_P(DesktopAgreement, FrequencyResponseIsTheSweepTable) {
    const Case& c = GetParam();
    // The option's word is "lin" where the form's item is "linear"; the numbers go through as the
    // same text.
    std::vector<std::string> sweep{"--fmin",     c.fmin,
                                   "--fmax",     c.fmax,
                                   "--segments", c.segments,
                                   "--scale",    c.logScale ? "log" : "lin",
                                   "--unit",     c.hertz ? "hz" : "rad"};
    const std::string table = work_.Read("sweep.csv");
    ASSERT_FALSE(table.empty());
    // The exact group delay follows the desktop's columns.
    std::string desktopColumns;
    // Cuts each line, header included, at its last comma: "a,b,c,d" becomes "a,b,c". This works
    // only while the group delay stays the last column.
    for (const std::string& line : Lines(WithoutComments(Cli("freq", sweep).out)))
        desktopColumns += line.substr(0, line.rfind(',')) + "\n";
    EXPECT_EQ(desktopColumns, table);
}

TEST_P(DesktopAgreement, TransientIsTheReportTable) {
    const Case& c = GetParam();
    // Replaces everything from the first dot, so memory_cell.net leads to memory_cell.kvr.
    const std::string report =
        work_.Read(std::string(c.file).substr(0, std::string(c.file).find('.')) + ".kvr");
    const std::vector<std::string> expected = ReportTransientRows(report);
    ASSERT_FALSE(expected.empty()) << report;
    std::vector<std::string> printed;
    for (const std::vector<std::string>& row :
         Rows(Cli("transient", {"--steps", c.steps, "--input", c.input}).out)) {
        ASSERT_EQ(row.size(), 3u);
        // The CSV fields are parsed and printed again with the report's format, so both sides are
        // compared as rounded text. The columns are joined without a separator, as in the report's
        // lines.
        printed.push_back(RealToText(Real(row[0]), 21, 15) + RealToText(Real(row[1]), 21, 15) +
                          RealToText(Real(row[2]), 21, 15));
    }
    // The desktop keeps the steps its plot holds; the command line gives every step asked for.
    ASSERT_GE(printed.size(), expected.size());
    // Shortens only, thanks to the assertion above; on a shorter list resize would add empty rows.
    printed.resize(expected.size());
    EXPECT_EQ(printed, expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, DesktopAgreement, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // The extension is cut off because GoogleTest does not allow a dot in
                             // a test name: si_biquad.net gives si_biquad. File names must
                             // therefore differ before their first dot.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
