// The command line: classic arguments after the program's own options are taken out.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "shell/plot_colors.h"

namespace {

// Passes argument lists straight to ParseCommandLine and compares the returned CommandLine with
// what is expected; no program is started. Faults come back as text in its error field, so an
// accepted line is one whose error is empty. A table drives the classic arguments, with single
// calls for the options and the refusals. The last test covers StartupPlotColors, which turns a
// driver number and a highest colour into six curve colours.
struct CommandLineCase {
    std::vector<std::string> arguments;
    std::string netlistName;
    int driver, mode;
};

TEST(CommandLine, NetlistNameDriverAndMode) {
    const CommandLineCase cases[] = {
        {{}, "", 0, 0},
        {{"filter.net"}, "filter.net", 0, 0},
        {{"filter.net", "9"}, "filter.net", 0, 0},  // two: the second is ignored
        {{"filter.net", "9", "2"}, "filter.net", 9, 2},
        {{"filter.net", "vga", "2"}, "filter.net", 0, 2},   // not a number: 0, detect
        {{"filter.net", "  3", "1x"}, "filter.net", 3, 0},  // leading blanks skipped
        {{"filter.net", "-1", "+4"}, "filter.net", -1, 4},
        {{"a", "1", "2", "3"}, "a", 0, 0},  // four: detect
        // Options are taken out before the arguments are counted.
        {{"--headless", "f.net", "--script", "s", "1", "--no-mouse", "4"}, "f.net", 1, 4},
        {{"--memory", "5000", "f.net", "7", "0", "--toolkit-demo"}, "f.net", 7, 0},
        {{std::string(70, 'n')}, std::string(60, 'n'), 0, 0},  // 60 characters kept
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.netlistName, c.netlistName);
        EXPECT_EQ(line.graphicsDriver, c.driver);
        EXPECT_EQ(line.graphicsMode, c.mode);
    }
}

TEST(CommandLine, ProgramOptions) {
    CommandLine line =
        ParseCommandLine({"--headless", "--script", "a.script", "--no-mouse", "--memory", "123456",
                          "--demo-script", "d.script", "--demo-output", "out", "--toolkit-demo"});
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.noMouse);
    EXPECT_TRUE(line.toolkitDemo);
    EXPECT_EQ(line.scriptFile, "a.script");
    EXPECT_EQ(line.demoScript, "d.script");
    EXPECT_EQ(line.demoOutput, "out");
    ASSERT_TRUE(line.memoryBudget.has_value());
    EXPECT_EQ(*line.memoryBudget, 123456u);
    EXPECT_EQ(line.netlistName, "");

    EXPECT_NE(ParseCommandLine({"--script"}).error, "");
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"f.net", "-h"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    EXPECT_NE(ParseCommandLine({"--memory", "lots"}).error, "");
    EXPECT_NE(ParseCommandLine({"--demo-script", "d.script"}).error, "");
}

// The budget is a count of bytes that fits: a sign, blanks, a fraction or a count beyond the
// largest is refused with the range, never wrapped around.
TEST(CommandLine, MemoryBudgetIsAByteCountWithinRange) {
    struct Case {
        const char* text;
        std::optional<std::size_t> budget;  // none: refused
    };
    const Case cases[] = {
        {"0", 0},
        {"5000000000", 5000000000u},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5k", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CommandLine line = ParseCommandLine({"--memory", c.text});
        if (c.budget) {
            EXPECT_EQ(line.error, "");
            EXPECT_EQ(line.memoryBudget, c.budget);
        } else {
            EXPECT_EQ(line.error, std::string("--memory: '") + c.text +
                                      "' is not a number of bytes 0..18446744073709551615");
        }
    }
}

// A mistyped option is refused, never taken for a netlist name; after "--" every argument
// is a classic one.
TEST(CommandLine, UnknownOptionsAreErrors) {
    CommandLine line = ParseCommandLine({"--hepl"});
    EXPECT_EQ(line.error, "unknown option --hepl");
    EXPECT_EQ(line.netlistName, "");
    // The "--" ends the options, so "-h" after it no longer asks for help and "--odd.net" becomes
    // the netlist name.
    line = ParseCommandLine({"--headless", "--", "--odd.net", "-h"});
    EXPECT_EQ(line.error, "");
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.netlistName, "--odd.net");
}

TEST(StartupPlotColors, DriverOneThenTwoColours) {
    using Colors = std::array<int, 6>;
    EXPECT_EQ(StartupPlotColors(0, 15), (Colors{15, 14, 7, 10, 11, 12}));
    EXPECT_EQ(StartupPlotColors(9, 15), (Colors{15, 14, 7, 10, 11, 12}));
    // With driver 1 the colours 3, 1, 2 repeat, so none exceeds the highest colour, 3.
    EXPECT_EQ(StartupPlotColors(1, 3), (Colors{3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(StartupPlotColors(0, 1), (Colors{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(StartupPlotColors(1, 1), (Colors{1, 1, 1, 1, 1, 1}));  // two colours win
}

}  // namespace
