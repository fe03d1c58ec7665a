// The parameter forms driven as a user drives them: limits, rounding, the sensitivity
// checks, the node copy and the MOSFET window's close reaction.
#include <gtest/gtest.h>

#include "base/number_text.h"
#include "session_harness.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/message_log.h"

namespace {

// The stand-in "Plot" of the frequency form shows the value the plot would read.
void ReportSegments() {
    // What reaches the log is intValue at the moment "Plot" is pressed, so the tests see the
    // number the program would use and not the text typed.
    ProgramCommands().plotFrequency = [](Widget&) {
        WriteMessage("segments=" + IntToText(Forms().frequency.segments->intValue));
    };
}

// 12.6 is rounded to the nearest integer, 13, rather than cut to 12 or refused. 600 is the field's
// upper bound and still accepted.
TEST(Forms, IntegerFieldRoundsRealInput) {
    SessionResult run = RunForked(
        "menu \"frequency response\"\n"
        "field \"Frequency Response Parameters\" \"Segments\" \"12.6\"\n"
        "press \"Frequency Response Parameters\" \"Plot\"\n"
        "field \"Frequency Response Parameters\" \"Segments\" \"600\"\n"
        "press \"Frequency Response Parameters\" \"Plot\"\n"
        "log \"log.txt\"\n",
        ReportSegments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LogLines(run.File("log.txt")),
              (std::vector<std::string>{"segments=13", "segments=600"}));
}

TEST(Forms, OutOfBoundsValueIsRefusedAndStopsTheScript) {
    SessionResult run = RunForked(
        "menu \"frequency response\"\n"
        "exitlog \"exit.txt\"\n"
        "field \"Frequency Response Parameters\" \"Segments\" \"700\"\n"
        "press \"Frequency Response Parameters\" \"Plot\"\n",
        ReportSegments);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("700"), std::string::npos) << run.err;
    EXPECT_EQ(run.File("exit.txt"), "");  // "Plot" never ran
}

// Both nodes start at 1. The log is never emptied, so each saved file repeats the earlier notices
// and adds the new ones. With node 2 against 1 the unequal nodes are reported first, although the
// input is still unsampled.
TEST(Forms, SensitivityChecksAndTheOutputNodeCopy) {
    SessionResult run = RunBliv(
        "menu \"analysis\"\n"
        "choose \"Analysis and Sampling Parameters\" \"Sampling mode\" \"none\"\n"
        "menu \"sensitivity\"\n"  // equal nodes, unsampled input: the second notice
        "log \"log1.txt\"\n"
        "menu \"numerator\"\n"
        "field \"Numerator Parameters\" \"Output node\" \"2\"\n"
        "menu \"sensitivity\"\n"  // different nodes: only the first notice
        "log \"log2.txt\"\n"
        "menu \"analysis\"\n"
        "choose \"Analysis and Sampling Parameters\" \"Sampling mode\" \"sample/hold\"\n"
        "field \"Analysis and Sampling Parameters\" \"Output node for sensitivity\" \"3\"\n"
        "menu \"sensitivity\"\n"  // the copy made the nodes equal again
        "windows \"w3\"\n"
        "menu \"numerator\"\n"
        "field \"Numerator Parameters\" \"Output node\" \"2\"\n"
        "menu \"sensitivity\"\n"
        "log \"log4.txt\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string second = "* Sensitivity analysis for unsampled input not implemented";
    const std::string first = "* Sensitivities not available for the current output node";
    EXPECT_EQ(LogLines(run.File("log1.txt")), std::vector<std::string>{second});
    EXPECT_EQ(LogLines(run.File("log2.txt")), (std::vector<std::string>{second, first}));
    // The third try passes both checks and opens the window. It leaves no line, which the last log
    // confirms by growing only by the notice of the fourth try. That notice also shows that the
    // copy goes one way: a new numerator node leaves the sensitivity node at 3.
    EXPECT_EQ(TopWindow(run, "w3"), "Sensitivity Analysis Parameters");
    EXPECT_EQ(LogLines(run.File("log4.txt")), (std::vector<std::string>{second, first, first}));
}

// The two windows are first put below the desktop; otherwise they could already be on top and the
// closing would prove nothing.
TEST(Forms, ClosingMosfetParametersReturnsToTheNetlistChoice) {
    SessionResult run = RunBliv(
        "menu \"mosfet parameters\"\n"
        "menu \"back\"\n"  // Netlist File and Directory end up below the desktop window
        "menu \"back\"\n"
        "menu \"mosfet parameters\"\n"
        "windows \"before\"\n"
        "click \"MOSFET Parameters\" 200 20 shift\n"
        "windows \"after\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TopWindow(run, "before"), "MOSFET Parameters");
    std::string after = run.File("after");
    EXPECT_EQ(after.find("MOSFET"), std::string::npos);
    // Keeps the first two lines of the window list, up to but without the second line end, so the
    // order of the two windows is checked along with their coordinates.
    EXPECT_EQ(after.substr(0, after.find('\n', after.find('\n') + 1)),
              "Netlist File\t6\t23\t255\t55\nDirectory\t6\t79\t255\t159");
}

}  // namespace
