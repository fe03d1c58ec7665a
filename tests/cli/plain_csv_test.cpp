// The CSV as other programs read it: --no-comments leaves the header and the rows alone (read
// back by numpy), montecarlo's second table is marked or written to a file of its own, and
// the values of comment lines are the shortest text of their bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/document.h"
#include "process_run.h"

namespace {

// Splits at every comma and keeps empty fields, so "1,,3" gives "1", "" and "3", and an empty line
// gives one empty field. Quotes have no special meaning.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t p = 0, q = 0; q != std::string::npos; p = q + 1) {
        q = line.find(',', p);
        fields.push_back(line.substr(p, q == std::string::npos ? q : q - p));
    }
    return fields;
}

// The lines of a commented CSV from the first table's header on, without comment lines.
std::string TablesOf(const std::string& csv, const std::string& header) {
    std::string tables;
    bool started = false;
    for (const std::string& line : Lines(csv)) {
        // Once the line starting with the header's first column is met, started stays true, so the
        // rows of a later table are kept too. The added comma stops a longer column name from
        // matching.
        started = started || line.rfind(header + ",", 0) == 0;
        if (started && line.rfind("#", 0) != 0) tables += line + "\n";
    }
    return tables;
}

// A field as a number, the empty field as NaN; false for a text.
bool NumberOf(const std::string& field, double& value) {
    // The empty field must be handled before strtod, which would return 0 with end on the
    // terminator and so pass it off as a zero.
    if (field.empty()) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    // Only a field read to its last character is a number: "0.5x" stops at the x and is a text,
    // while "inf" and "nan" are taken by strtod.
    return *end == '\0';
}

// Every test works on its own copies of two netlists and a mask. Cli adds nothing to the
// arguments, so each call names its netlist itself, relative to the work directory.
class PlainCsv : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"si_biquad.net", "si_lowpass3.net", "si_lowpass3.mask"})
            std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/" + name,
                                       work_.path() + "/" + name);
    }
    ProcessResult Cli(const std::vector<std::string>& args) {
        ProcessResult r = RunCli(args, work_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }
    WorkDirectory work_;
};

// The mask study of the low-pass, small, with these options after it.
std::vector<std::string> Study(std::vector<std::string> more) {
    // The mask is what gives the study its yield figures and its table of worst samples, which the
    // tests below rely on. Few segments and samples keep the repeated runs short.
    std::vector<std::string> args{"montecarlo", "-n",         "10",     "--unit",          "hz",
                                  "--scale",    "log",        "--fmin", "0.001",           "--fmax",
                                  "0.5",        "--segments", "8",      "--variability",   "0.004",
                                  "--samples",  "300",        "--mask", "si_lowpass3.mask"};
    // The extra options go in before the netlist, which stays the last argument.
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("si_lowpass3.net");
    return args;
}

// Each command runs with and without its comments; the commented output, reduced by TablesOf, must
// equal the plain one byte for byte.
TEST_F(PlainCsv, NoCommentsLeavesTheHeaderAndTheRowsOfTheCommentedOutput) {
    struct Case {
        std::vector<std::string> args;
        const char* header;  // the first column
    };
    // The study sends its worst samples to a file, so its standard output holds one table like the
    // others.
    const Case cases[] = {
        {{"info", "si_biquad.net"}, "quantity"},
        {{"info", "--elements", "si_biquad.net"}, "index"},
        {{"poly", "-n", "6", "si_biquad.net"}, "part"},
        {{"roots", "-n", "6", "si_biquad.net"}, "kind"},
        {{"freq", "-n", "6", "--segments", "9", "si_biquad.net"}, "frequency"},
        {{"sens", "-n", "6", "--freq", "0.5", "--select", "Gm_M12:a", "si_biquad.net"}, "kind"},
        {{"spectrum", "-n", "6", "--input-freq", "0.7", "si_biquad.net"}, "harmonic"},
        {{"transient", "-n", "6", "--steps", "12", "si_biquad.net"}, "time_s"},
        {Study({"--worst-file", "worst.csv"}), "frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const std::string commented = Cli(c.args).out;
        std::vector<std::string> args = c.args;
        // The option goes right after the subcommand's name, ahead of the options and the netlist.
        args.insert(args.begin() + 1, "--no-comments");
        const std::string plain = Cli(args).out;
        EXPECT_EQ(plain.rfind(std::string(c.header) + ",", 0), 0u) << plain;
        EXPECT_EQ(plain, TablesOf(commented, c.header));
        // No '#' may appear anywhere, within a row either.
        EXPECT_EQ(plain.find('#'), std::string::npos);
    }
    // --listing alone is text: --no-comments leaves it as it is.
    const std::vector<std::string> listing{"poly", "-n", "6", "--listing", "si_biquad.net"};
    EXPECT_EQ(Cli({"poly", "--no-comments", "-n", "6", "--listing", "si_biquad.net"}).out,
              Cli(listing).out);
}

// numpy.genfromtxt(names=True) reads the columns by name and every value to the same bits.
TEST_F(PlainCsv, NumpyReadsTheTableByItsHeader) {
    // The script prints the column names, then one line per row. atleast_1d keeps a table with a
    // single row iterable, dtype=None lets numpy pick a type for each column, and encoding=None
    // yields texts instead of bytes. repr of a float is the shortest text that reads back to the
    // same double, so printing loses no bits.
    const char* const script =
        "import sys\n"
        "import numpy as np\n"
        "a = np.atleast_1d(np.genfromtxt(sys.argv[1], delimiter=',', names=True, dtype=None,\n"
        "                                encoding=None))\n"
        "print(','.join(a.dtype.names))\n"
        "for row in a:\n"
        "    print(','.join(repr(float(v)) if isinstance(v, (float, np.floating)) else str(v)\n"
        "                   for v in row.tolist()))\n";
    struct Case {
        std::vector<std::string> args;
        const char* file;  // the file numpy reads
    };
    const Case cases[] = {
        {{"freq", "--no-comments", "-n", "10", "--segments", "40", "--scale", "log",
          "si_lowpass3.net"},
         "plain.csv"},
        {{"roots", "--no-comments", "-n", "10", "si_lowpass3.net"}, "plain.csv"},
        {Study({"--no-comments", "--worst-file", "worst.csv", "--worst", "4"}), "plain.csv"},
        {Study({"--no-comments", "--worst-file", "worst.csv", "--worst", "4"}), "worst.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + std::string(" ") + c.file);
        const std::string out = Cli(c.args).out;
        // Only standard output has to be saved for numpy; worst.csv has already been written by
        // the tool through --worst-file.
        if (std::string(c.file) == "plain.csv") work_.Write("plain.csv", out);
        const std::string csv = work_.Read(c.file);
        const ProcessResult numpy =
            RunProcess({"/usr/bin/python3", "-c", script, c.file}, work_.path());
        ASSERT_EQ(numpy.status, 0) << numpy.err;
        const std::vector<std::string> ours = Lines(csv), theirs = Lines(numpy.out);
        // One line of names and one per row on numpy's side must match the header and rows on
        // ours. The next assertion rules out a table without rows, which would pass with nothing
        // compared.
        ASSERT_EQ(theirs.size(), ours.size());
        ASSERT_GT(ours.size(), 1u);
        // numpy drops the characters it does not take in a name ("gain_p0.135_db").
        const std::vector<std::string> header = Fields(ours[0]), names = Fields(theirs[0]);
        ASSERT_EQ(names.size(), header.size());
        // A name with a dot is not compared, because numpy changes it; the equal count of names
        // still covers that column.
        for (std::size_t k = 0; k < header.size(); ++k)
            if (header[k].find('.') == std::string::npos) {
                EXPECT_EQ(names[k], header[k]);
            }
        for (std::size_t r = 1; r < ours.size(); ++r) {
            const std::vector<std::string> a = Fields(ours[r]), b = Fields(theirs[r]);
            ASSERT_EQ(a.size(), b.size()) << theirs[r];
            for (std::size_t k = 0; k < a.size(); ++k) {
                double x = 0, y = 0;
                // Texts must match as they are. Numbers are compared by value, since the two sides
                // may write the same double differently, such as "1" and "1.0".
                if (!NumberOf(a[k], x)) {
                    EXPECT_EQ(b[k], a[k]);
                } else {
                    ASSERT_TRUE(NumberOf(b[k], y)) << b[k];
                    // An empty field reads as NaN on our side, and numpy must give NaN there too;
                    // EXPECT_EQ would fail on two NaNs.
                    if (std::isnan(x))
                        EXPECT_TRUE(std::isnan(y)) << header[k] << " row " << r;
                    else
                        EXPECT_EQ(x, y) << header[k] << " row " << r;
                }
            }
        }
    }
}

TEST_F(PlainCsv, TheWorstSamplesFollowTheirOwnCommentLineOrGoToTheirOwnFile) {
    const std::string both = Cli(Study({})).out;
    // 16 is the length of the marker with both its newlines, so worst starts at the second table's
    // header. The assertion below confirms the cut before worst is used.
    const std::string worst = both.substr(both.find("\n# table: worst\n") + 16);
    ASSERT_EQ(worst.rfind("rank,index,stream_seed,margin_db,frequency\n", 0), 0u) << both;
    // The first marker found is the worst table's own, so no marker stands before it.
    EXPECT_EQ(both.find("# table: "), both.find("# table: worst"));  // the first table has none

    // The statistics alone on standard output; the file holds the study's comments and the
    // table, with or without the comments.
    const std::string statistics = Cli(Study({"--worst-file", "worst.csv"})).out;
    // Moving the second table to a file must leave the rest of standard output unchanged, comments
    // included.
    EXPECT_EQ(statistics, both.substr(0, both.find("# table: worst")));
    const std::string file = work_.Read("worst.csv");
    // The text before the first "frequency," is the study's comment block. The file is that block
    // followed directly by the worst table, without the marker line.
    EXPECT_EQ(file, both.substr(0, both.find("frequency,")) + worst);
    // This run writes to the same name, so the file of the run before must be replaced and not
    // appended to.
    Cli(Study({"--worst-file", "worst.csv", "--no-comments"}));
    EXPECT_EQ(work_.Read("worst.csv"), worst);

    // JSON: the same split.
    const nlohmann::json whole = nlohmann::json::parse(Cli(Study({"--json"})).out);
    // With --worst-file, each of the two JSON documents holds one table and lacks the other, and
    // both must equal their parts of the undivided document.
    const nlohmann::json rest =
        nlohmann::json::parse(Cli(Study({"--json", "--worst-file", "worst.json"})).out);
    const nlohmann::json apart = nlohmann::json::parse(work_.Read("worst.json"));
    EXPECT_FALSE(rest.contains("worst"));
    EXPECT_EQ(rest.at("statistics"), whole.at("statistics"));
    EXPECT_EQ(apart.at("worst"), whole.at("worst"));
    EXPECT_FALSE(apart.contains("statistics"));
}

// A file that cannot take the table's place is left as it was, with no part file beside it.
TEST_F(PlainCsv, AWorstFileThatCannotBeWrittenLeavesNothingBehind) {
    // A directory under the requested name makes the write fail.
    std::filesystem::create_directory(work_.path() + "/taken");
    // RunCli is used because the fixture's Cli expects status 0, and this run must end with 2.
    const ProcessResult r = RunCli(Study({"--worst-file", "taken"}), work_.path());
    EXPECT_EQ(r.status, 2);
    // Standard output stays empty: when the file fails, the statistics are not printed either.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "taken: File taken cannot be written (Is a directory)\n");
    EXPECT_TRUE(std::filesystem::is_directory(work_.path() + "/taken"));
    for (const auto& entry : std::filesystem::directory_iterator(work_.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
            << entry.path();
}

// Covers values set by options, a variability that the first case leaves at its default, and
// figures the study computes.
TEST_F(PlainCsv, CommentValuesAreTheShortestTextOfTheirBits) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        const char* text;
    };
    // Shortest text still keeps two exponent digits, so 3e-7 comes back as 3e-07.
    const Case cases[] = {
        {{"freq", "-n", "6", "--deviation", "--select", "Gm_M12", "si_biquad.net"},
         "variability",
         "0.05"},
        {{"freq", "-n", "6", "--fs", "0.1", "si_biquad.net"}, "fs_hz", "0.1"},
        {{"freq", "-n", "6", "--fs", "3e-7", "si_biquad.net"}, "fs_hz", "3e-07"},
        {{"sens", "-n", "6", "--freq", "0.3", "--select", "Gm_M12", "si_biquad.net"},
         "frequency",
         "0.3"},
        {{"spectrum", "-n", "6", "--input-freq", "0.7", "si_biquad.net"}, "input_frequency", "0.7"},
        {Study({}), "variability", "0.004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string out = Cli(c.args).out;
        // The newlines on both sides pin the whole line: the key must start it and the text must
        // end it, so a longer form such as 0.050000000000000003 does not pass for 0.05.
        EXPECT_NE(out.find(std::string("\n# ") + c.key + ": " + c.text + "\n"), std::string::npos)
            << out;
    }
    // Computed values: the comment is the JSON's value, in its shortest text.
    const std::string csv = Cli(Study({})).out;
    // A second run of the same study supplies the doubles, so this also needs its samples to
    // repeat from run to run.
    const nlohmann::json json = nlohmann::json::parse(Cli(Study({"--json"})).out);
    for (const char* key : {"yield", "yield_lower95", "yield_upper95"}) {
        SCOPED_TRACE(key);
        const double value = json.at(key).get<double>();
        EXPECT_NE(csv.find(std::string("\n# ") + key + ": " + cli::ShortestRealText(value) + "\n"),
                  std::string::npos);
    }
}

TEST(ShortestRealText, ReadsBackToTheSameBitsInTheFewestDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.1 + 0.2 is the double just above the one nearest 0.3 and needs 17 digits to be told apart,
    // while 1.0 / 3 needs 16. The smallest subnormal needs only one, as no other double is nearer
    // to 5e-324. 1e21 takes the exponent form because it is shorter than 22 digits.
    const Case cases[] = {
        {0.05, "0.05"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {1, "1"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {123456789, "123456789"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = cli::ShortestRealText(c.value);
        EXPECT_EQ(text, c.text);
        // strtod reads "inf" too, so the infinite case passes the same check as the finite ones.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value);
    }
}

}  // namespace
