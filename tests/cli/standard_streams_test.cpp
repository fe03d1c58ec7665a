// bliv-cli's standard streams: progress text on standard error only where a person reads it,
// and the netlist read from standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

// Runs the tool on one example netlist and checks what lands on each standard stream. The fixture
// copies the netlist into a fresh directory for each test, and the commands name it by its bare
// file name because they run there. One test switches standard error between a file and a terminal
// and looks for progress text, while standard output has to stay the same. The other runs each
// command twice, on the file and on the same text piped in, and compares the two outputs after
// adjusting the name.
class StandardStreams : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                                   work_.path() + "/si_biquad.net");
    }
    WorkDirectory work_;
};

// Appends at the end, so the options in the progress test follow the netlist, and in the dash test
// the added argument is the netlist itself.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(StandardStreams, ProgressTextGoesToATerminalUnlessQuietAndToAFileOnlyWhenAsked) {
    const std::vector<std::string> roots{"roots", "-n", "6", "si_biquad.net"};
    const std::vector<std::string> study{"montecarlo", "-n",        "6",  "--segments",
                                         "4",          "--samples", "40", "si_biquad.net"};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool onTerminal;
        const char* progress;  // what standard error shows; nullptr: nothing
    };
    const Case cases[] = {
        {"roots, terminal", roots, true, "Computing..."},
        {"roots, terminal, quiet", With(roots, {"--quiet"}), true, nullptr},
        {"roots, terminal, -q", With(roots, {"-q"}), true, nullptr},
        {"roots, file", roots, false, nullptr},
        {"roots, file, asked", With(roots, {"--progress"}), false, "Computing..."},
        {"montecarlo, terminal", study, true, "] 100%  40/40 samples"},
        {"montecarlo, terminal, quiet", With(study, {"--quiet"}), true, nullptr},
        {"montecarlo, file", study, false, nullptr},
    };
    std::string data[2];  // the standard output of each command, the same in every case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessStreams streams;
        streams.errorOnTerminal = c.onTerminal;
        const ProcessResult r = RunCli(c.args, work_.path(), streams);
        ASSERT_EQ(r.status, 0) << r.err;
        // An exact comparison with the empty string, so any stray warning fails the case as well,
        // not just progress text.
        if (c.progress == nullptr)
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.progress), std::string::npos) << r.err;
        std::string& expected = data[c.args[0] == "roots" ? 0 : 1];
        // The first case of each command sets the reference and matches itself; the later ones are
        // held to it.
        if (expected.empty()) expected = r.out;
        EXPECT_EQ(r.out, expected);
    }
}

// The same output as from the file, but for the netlist's name and the listing's first line
// ("Reading file ..."), which a text read from standard input does not have.
TEST_F(StandardStreams, ADashReadsTheNetlistFromStandardInput) {
    const std::string text = work_.Read("si_biquad.net");
    const std::vector<std::vector<std::string>> commands = {
        {"info"},
        {"info", "--elements"},
        {"poly", "-n", "6"},
        {"roots", "-n", "6"},
        {"freq", "-n", "6", "--segments", "5", "--deviation", "--select", "Gm_M12:a"},
        {"transient", "-n", "6", "--steps", "20", "--json"},
        {"montecarlo", "-n", "6", "--segments", "3", "--samples", "20"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : ""));
        const ProcessResult fromFile = RunCli(With(command, {"si_biquad.net"}), work_.path());
        ProcessStreams streams;
        streams.input = text;
        const ProcessResult piped = RunCli(With(command, {"-"}), work_.path(), streams);
        ASSERT_EQ(fromFile.status, 0) << fromFile.err;
        ASSERT_EQ(piped.status, 0) << piped.err;
        // Built from the file's run by leaving out the listing's first line and renaming the
        // netlist in the CSV comment or the JSON field.
        std::string expected;
        for (const std::string& line : Lines(fromFile.out)) {
            if (line == "Reading file si_biquad.net") continue;
            std::string renamed = line;
            // The name is replaced only behind one of these two labels, so a mention elsewhere
            // must be equal in both runs. 13 is the length of "si_biquad.net".
            for (const std::string name : {"# netlist: ", "\"netlist\": \""})
                if (line.find(name + "si_biquad.net") != std::string::npos)
                    renamed.replace(line.find("si_biquad.net"), 13, "<stdin>");
            // Each line gets a plain LF back, so the piped output has to use LF and end with one
            // to compare equal.
            expected += renamed + "\n";
        }
        EXPECT_EQ(piped.out, expected);
    }
}

}  // namespace
