// What a newcomer leaves out or looks up: the sensitivity node follows --node, --version
// names the tool and the system, and the help's examples run on the bundled circuits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/help_text.h"
#include "process_run.h"

namespace {

// Leaving --sens-node out is giving it the value of --node.
TEST(Defaults, TheSensitivityNodeIsTheOutputNode) {
    WorkDirectory work;
    std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/si_biquad.net",
                               work.path() + "/si_biquad.net");
    const std::vector<std::string> select{"--select", "Gm_M12:a", "--select", "Gm_M21:a"};
    struct Case {
        std::vector<std::string> args;  // before the selection and the netlist
    };
    const Case cases[] = {
        {{"freq", "-n", "6", "--segments", "12", "--deviation"}},
        {{"freq", "-n", "3", "--segments", "12", "--deviation", "--sampling", "impulse"}},
        {{"sens", "-n", "6", "--freq", "0.5"}},
        {{"montecarlo", "-n", "6", "--segments", "4", "--samples", "30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        std::vector<std::string> defaulted = c.args, given = c.args;
        given.insert(given.end(), {"--sens-node", c.args[2]});
        for (std::vector<std::string>* args : {&defaulted, &given}) {
            args->insert(args->end(), select.begin(), select.end());
            args->push_back("si_biquad.net");
        }
        const ProcessResult a = RunCli(defaulted, work.path()), b = RunCli(given, work.path());
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.out, b.out);
        EXPECT_FALSE(a.out.empty());
    }
}

// The tool's own version, then the system's as the desktop shows it.
TEST(Version, NamesTheToolAndTheSystemItRuns) {
    WorkDirectory work;
    const ProcessResult cli = RunCli({"--version"}, work.path());
    const ProcessResult desktop = RunProcess({BLIV_BINARY, "--version"}, work.path());
    ASSERT_EQ(cli.status, 0);
    ASSERT_EQ(desktop.status, 0);
    const std::vector<std::string> lines = Lines(cli.out);
    ASSERT_EQ(lines.size(), 2u) << cli.out;
    EXPECT_EQ(lines[0], cli::ProgramVersion);
    EXPECT_EQ(lines[1] + "\n", desktop.out);
}

// Each example of the tool's help names the output node and the phases that the netlist's
// first line gives, and runs.
TEST(HelpExamples, UseEachCircuitsOutputNodeAndRun) {
    const std::string help = cli::ToolHelp();
    const std::string examples = help.substr(help.find("EXAMPLES\n") + 9);
    std::vector<std::string> commands;
    std::string command;
    for (const std::string& line : Lines(examples)) {
        command += line.substr(line.find_first_not_of(' '));
        if (!command.empty() && command.back() == '\\')
            command.back() = ' ';
        else
            commands.push_back(std::exchange(command, ""));
    }
    ASSERT_GE(commands.size(), 4u);
    WorkDirectory work;  // holding examples/ as the source tree does
    std::filesystem::copy(std::string(BLIV_SOURCE_DIR) + "/examples", work.path() + "/examples");
    for (const std::string& example : commands) {
        SCOPED_TRACE(example);
        std::smatch netlist;
        ASSERT_TRUE(std::regex_search(example, netlist, std::regex(R"((examples/\w+\.net)$)")));
        std::string firstLine;
        std::ifstream file(work.path() + "/" + netlist[1].str());
        std::getline(file, firstLine);
        std::smatch node, phases, given;
        ASSERT_TRUE(std::regex_search(firstLine, node, std::regex(R"(output node (\d+))")));
        ASSERT_TRUE(std::regex_search(firstLine, phases, std::regex(R"(read with (\d+) phases)")));
        if (example.rfind("bliv-cli info ", 0) != 0) {
            ASSERT_TRUE(std::regex_search(example, given, std::regex(R"( -n (\d+) )")));
            EXPECT_EQ(given[1], node[1]);
        }
        const std::string P = std::regex_search(example, given, std::regex(R"( -P (\d+) )"))
                                  ? given[1].str()
                                  : std::string("2");
        EXPECT_EQ(P, phases[1]);

        std::vector<std::string> args;
        std::istringstream words(example.substr(std::string("bliv-cli ").size()));
        for (std::string word; words >> word;) args.push_back(word);
        const ProcessResult r = RunCli(args, work.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(r.out.empty());
    }
}

}  // namespace
