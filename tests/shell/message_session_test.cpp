// Messages through the log: the 255-character limit, notices, and the fatal error's end.
#include <gtest/gtest.h>

#include <cstdio>

#include "session_harness.h"
#include "shell/commands.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// The limit applies to the text together with its CR LF: 253 + 2 is exactly 255, 254 leaves room
// for one more character, and 255 leaves none.
TEST(WriteMessage, LineEndIsCutBeyondTwoHundredFiftyFiveCharacters) {
    SessionResult run = RunForked("menu \"denominator\"\nlog \"log.txt\"\n", [] {
        ProgramCommands().listDenominator = [](Widget&) {
            WriteMessage(std::string(253, 'a'));  // fits with its CR LF
            WriteMessage(std::string(254, 'b'));  // keeps the CR only
            WriteMessage(std::string(255, 'c'));  // loses both
            WriteMessage(std::string(300, 'd'));  // cut to 255
            WriteMessage("end");
        };
    });
    ASSERT_EQ(run.status, 0) << run.err;
    // The raw bytes are compared, since splitting into lines would hide a missing CR or LF.
    // Without their line ends the c's, the d's and "end" run together on one line.
    const std::string expected = std::string(253, 'a') + "\r\n" + std::string(254, 'b') + "\r" +
                                 std::string(255, 'c') + std::string(255, 'd') + "end\r\n";
    EXPECT_EQ(run.File("log.txt"), expected);
}

// The denominator is asked for three times: before an analysis, after one, and after a new circle
// radius, whose change handler makes the analysis invalid again.
TEST(CheckAnalysis, NoticeUntilAnAnalysisIsValid) {
    SessionResult run = RunForked(
        "menu \"denominator\"\n"
        "menu \"analysis\"\n"
        "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
        "menu \"denominator\"\n"
        "field \"Analysis and Sampling Parameters\" \"Interpolation circle radius\" \"1.2\"\n"
        "menu \"denominator\"\n"
        "log \"log.txt\"\n",
        [] {
            // Setting the flag is all that CheckAnalysis needs to see, so the test does without a
            // netlist.
            ProgramCommands().analyze = [](Widget&) { Validity().analysisValid = true; };
            ProgramCommands().listDenominator = [](Widget&) {
                // CheckAnalysis writes the notice itself when it returns false, so the command
                // only has to skip its own output.
                if (CheckAnalysis()) WriteMessage("denominator");
            };
        });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        LogLines(run.File("log.txt")),
        (std::vector<std::string>{"* No analysis made", "denominator", "* No analysis made"}));
}

// The error goes to standard error and to the log, while standard output stays empty. "exitlog" is
// given first because the program ends inside the command of the next action.
TEST(FatalError, WaitsForAKeyThenEndsWithItsOwnStatus) {
    SessionResult run =
        RunForked("exitlog \"exit.txt\"\nmenu \"denominator\"\nmenu \"analysis\"\n", [] {
            ProgramCommands().listDenominator = [](Widget&) {
                WriteMessage("before");
                FatalError("Too many nodes");
            };
            ProgramCommands().analyze = [](Widget&) { WriteMessage("never"); };
        });
    EXPECT_EQ(run.status, FatalErrorStatus) << run.err;
    EXPECT_EQ(run.out, "");  // no fault message
    EXPECT_EQ(run.err, "* Error: Too many nodes\n");
    // An empty line separates the error from the text before it. The prompt is preceded by a lone
    // LF, so the bytes are compared as they are.
    EXPECT_EQ(run.File("exit.txt"),
              "before\r\n\r\n* Error: Too many nodes\r\n\nTouch any key to interrupt...\r\n");
}

}  // namespace

namespace {

TEST(ExitLog, IsWrittenWhenARunTimeFaultEndsTheProgram) {
    SessionResult run = RunForked("exitlog \"exit.txt\"\nmenu \"denominator\"\n", [] {
        ProgramCommands().listDenominator = [](Widget&) {
            WriteMessage("dividing");
            // volatile makes the division happen at run time; with constants the compiler could
            // work it out beforehand or drop it.
            volatile double zero = 0;
            volatile double ratio = 1.0 / zero;
            WriteMessage("never " + std::to_string(ratio));
        };
    });
    // An ordinary floating-point division by zero gives infinity and goes on. Here it has to end
    // the program, so the second message never reaches the log.
    EXPECT_EQ(run.status, 200);
    EXPECT_EQ(run.out, "\nDivision by zero\n\n");
    EXPECT_EQ(run.File("exit.txt"), "dividing\r\n");
}

}  // namespace

namespace {

// The three ends are an explicit quit, a script that simply runs out, and an action on a window
// that does not exist. The log has to be written in each, and only the last gives status 3.
TEST(ExitLog, IsWrittenAtAnOrdinaryEndAndAfterAScriptError) {
    struct Case {
        const char* last;  // the action after the message
        int status;
    };
    const Case cases[] = {{"quit\n", 0}, {"", 0}, {"press \"Nowhere\" \"Read\"\n", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        SessionResult run =
            RunBliv(std::string("exitlog \"exit.txt\"\nmenu \"informations\"\n") + c.last);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Searching backwards from position 0 can match only at the very start, so this checks how
        // the log begins and leaves the rest open.
        EXPECT_EQ(run.File("exit.txt").rfind("BLIV - version 4.1a of 09/05/1997\r\n", 0), 0u);
    }
}

// Progress pieces written through ProgressText end in the log, and on the screen, exactly as
// when each piece is appended and drawn on its own; the lines keep their place among them.
// The text spans several pages and more than the log holds.
TEST(ProgressText, PiecesKeepTheirTextOrderAndPixels) {
    const auto write = [](bool throughProgress) {
        // The flag is captured by value at both levels, because the handler runs long after write
        // has returned and a reference to its parameter would dangle.
        return [throughProgress] {
            ProgramCommands().listDenominator = [throughProgress](Widget&) {
                const auto append = [](const std::string& piece) {
                    AppendText(MessageLog(), piece);
                };
                ProgressText progress;
                // Each round gives 2701 characters: 22 for the line, 2450 dots, 227 for the fifty
                // numbers with their spaces, and the closing CR LF. Four rounds make 10804.
                for (int line = 0; line < 4; ++line) {
                    const std::string text = "Interpolating line " + std::to_string(line);
                    if (throughProgress) {
                        progress.WriteLine(text);
                    } else {
                        WriteMessage(text);
                    }
                    for (int i = 0; i < 2500; ++i) {
                        const std::string piece = i % 50 == 0 ? std::to_string(i) + " " : ".";
                        throughProgress ? progress.Append(piece) : append(piece);
                    }
                    throughProgress ? progress.Append("\r\n") : append("\r\n");
                }
                // Pieces still held back have to go out before "done", which is written past the
                // ProgressText and would otherwise overtake them. In the direct run nothing is
                // held.
                progress.Flush();
                WriteMessage("done");
                const Widget& log = MessageLog();
                // Only the running program knows the window's layout, so it leaves the left edge
                // of the scroll bar in a file for the test to read.
                std::FILE* bar = std::fopen("bar.txt", "w");
                std::fprintf(bar, "%d\n", log.owner->x + 5 + log.x + log.textWidth + 5);
                std::fclose(bar);
            };
        };
    };
    const std::string script = "menu \"denominator\"\nlog \"log.txt\"\nscreenshot \"screen.png\"\n";
    SessionResult each = RunForked(script, write(false));
    SessionResult batched = RunForked(script, write(true));
    ASSERT_EQ(each.status, 0) << each.err;
    ASSERT_EQ(batched.status, 0) << batched.err;
    EXPECT_EQ(batched.File("log.txt"), each.File("log.txt"));
    // Guards against two logs that agree only because both are empty or lack the pieces: the first
    // piece is "0 " and dots follow it.
    EXPECT_NE(each.File("log.txt").find("Interpolating line 2\r\n0 ......"), std::string::npos);
    Image a, b;
    ASSERT_TRUE(ReadPng(each.directory + "/screen.png", a));
    ASSERT_TRUE(ReadPng(batched.directory + "/screen.png", b));
    // The scroll bar's thumb may leave a stale row below the track, which depends on
    // every thumb drawn before: its column is left out.
    const int barLeft = std::stoi(each.File("bar.txt"));
    // The sizes must agree before the loops, which take their limits from the first image and read
    // the second at the same places.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // Seven columns, from barLeft to barLeft + 6, are skipped. Counting the differences rather
    // than stopping at the first shows how far the screens disagree.
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((x < barLeft || x > barLeft + 6) && a.Pixel(x, y) != b.Pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
