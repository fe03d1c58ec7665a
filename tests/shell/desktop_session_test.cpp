// The desktop as the user meets it: start-up layout, the main menu, the end of the program.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "base/number_text.h"
#include "platform/memory_budget.h"
#include "session_harness.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"

namespace {

// Packed as 0xRRGGBB. The probes below compare whole pixels for equality, so one step of
// difference in any channel fails.
constexpr unsigned Black = 0x000000, Green = 0x00AA00, Grey = 0xAAAAAA, White = 0xFFFFFF;

// Text without a newline comes back whole, because find then gives npos and substr takes
// everything.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(StartupDesktop, ScreenshotShowsTheLayoutWithNetlistFileOnTop) {
    SessionResult run =
        RunBliv("screenshot \"start.png\"\nwindows \"stack.txt\"\nquit\n", {"demo.net"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // a normal quit writes nothing
    // One window a line, topmost first: title, left, top, then width and height less one. Netlist
    // File therefore covers rows 23 to 23 + 55 = 78, and Directory starts right under it at 79.
    EXPECT_EQ(run.File("stack.txt"),
              "Netlist File\t6\t23\t255\t55\nDirectory\t6\t79\t255\t159\nBLIV\t0\t0\t639\t479\n");

    Image image;
    ASSERT_TRUE(ReadPng(run.directory + "/start.png", image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    struct Probe {
        const char* what;
        int x, y;
        unsigned color;
    };
    // Each point must stay clear of text, borders and any window lying over it. For example (30,
    // 74) is still inside Netlist File, whose last row is 78, while (400, 300) is right of both
    // small windows, which end at column 6 + 255 = 261.
    const Probe probes[] = {
        {"BLIV title bar, left of its title", 20, 8, Green},
        {"BLIV canvas, uncovered", 400, 300, Black},
        {"BLIV canvas frame", 5, 470, White},
        {"Netlist File title bar", 16, 31, Green},
        {"Netlist File face below the fields", 30, 74, Grey},
        {"Directory title bar", 16, 87, Green},
        {"Directory file list", 100, 180, White},
        {"Directory face right of the mask", 252, 110, Grey},
        // The pointer on the middle of "Filename": its tip outlined white, filled black.
        {"pointer tip", 131, 51, White},
        {"pointer body", 133, 53, Black},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        // The message repeats the pixel in hexadecimal because EXPECT_EQ prints unsigned values in
        // decimal.
        EXPECT_EQ(image.Pixel(p.x, p.y), p.color) << std::hex << image.Pixel(p.x, p.y);
    }
}

TEST(StartupDesktop, GraphicsThatCannotStartEndsWithStatusOne) {
    // The mode has to be given along with driver 77: with only two classic arguments the driver is
    // ignored and detection is used instead.
    SessionResult run = RunBliv("quit\n", {"x.net", "77", "0"});
    EXPECT_EQ(run.status, 1);
    const std::string tail = "\n\nGraphics driver not found\n\n";
    // This has to be fatal: with shorter output the unsigned subtraction below would wrap round
    // and substr would throw.
    ASSERT_GT(run.out.size(), tail.size() + 1);
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_NE(run.out.substr(0, run.out.size() - tail.size()).find_first_not_of(' '),
              std::string::npos);  // the library's own line comes first
}

TEST(StartupDesktop, TooLittleMemoryForTheWorkingArraysIsAHeapOverflow) {
    SessionResult run = RunBliv("quit\n", {"--memory", "20000"});
    // A run that got as far as the script's quit would end with status 0, so 203 shows that
    // start-up stopped earlier.
    EXPECT_EQ(run.status, 203);
    EXPECT_EQ(run.out, "\nHeap overflow\n\n");
}

TEST(StartupDesktop, TheWorkingArraysAreGivenBackAtTheEnd) {
    // This runs in the test process itself, not in a child, so the budget set here would carry
    // over to later tests. The checks are non-fatal EXPECTs, so the default is restored at the end
    // even when one of them fails.
    platform::SetMemoryBudget(100000);
    ObtainWorkingArrays();
    // Nine arrays of SweepPoints doubles, counted exactly: the budget is charged for the data
    // alone, without any overhead per block.
    EXPECT_EQ(platform::FreeMemory(), 100000 - 9 * SweepPoints * sizeof(double));
    ReleaseWorkingArrays();
    EXPECT_EQ(platform::FreeMemory(), 100000u);
    platform::SetMemoryBudget(platform::DefaultMemoryBudget);
}

TEST(StartupDesktop, ToolkitDemoRunsInsteadOfTheProgramsDesktop) {
    SessionResult run =
        RunBliv("screenshot \"demo.png\"\nwindows \"w\"\nquit\n", {"--toolkit-demo"});
    ASSERT_EQ(run.status, 0) << run.err;
    Image image;
    EXPECT_TRUE(ReadPng(run.directory + "/demo.png", image));
    EXPECT_EQ(run.File("w").find("Netlist File"), std::string::npos);
    // Without this the check above would also pass on an empty window list.
    EXPECT_NE(run.File("w"), "");
}

TEST(StartupDesktop, ScriptWithoutQuitQuits) {
    SessionResult run = RunBliv("menu \"analysis\"\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

// The stand-in "Read" writes what start-up left in the forms and the program state.
void ReportStartupState() {
    // The state is read when the button is pressed, not when the command is installed, so the
    // message shows what start-up has made of the command line by then.
    ProgramCommands().readNetlist = [](Widget&) {
        const ProgramState& p = Program();
        std::string colors;
        for (int c : p.PlotColors) colors += IntToText(c) + " ";
        WriteMessage("name=" + Forms().netlistFile.filename->text +
                     " driver=" + IntToText(p.graphicsDriver) + " colors=" + colors +
                     "aspect=" + RealToText(p.AspectRatio, 0, 2));
    };
}

TEST(StartupDesktop, CommandLineFillsFilenameAndChoosesTheDriver) {
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    // The driver counts only when name, driver and mode are all present, so "f.net 1" still
    // reports driver 0, and "cga" is no number and also gives 0. The colours follow
    // StartupPlotColors: "1 2" matches its result for driver 1 and highest colour 3, which is 3 1
    // 2 3 1 2.
    const Case cases[] = {
        {{}, "name= driver=0 colors=15 14 7 10 11 12 aspect=1.00"},
        {{"f.net", "1"}, "name=f.net driver=0 colors=15 14 7 10 11 12 aspect=1.00"},
        {{"f.net", "cga", "4"}, "name=f.net driver=0 colors=15 14 7 10 11 12 aspect=1.00"},
        {{"f.net", "1", "2"}, "name=f.net driver=1 colors=3 1 2 3 1 2 aspect=1.20"},
        // Two colours: one colour for every curve, also with driver 1.
        {{"f.net", "1", "4"}, "name=f.net driver=1 colors=1 1 1 1 1 1 aspect=2.40"},
        {{"f.net", "5", "3"}, "name=f.net driver=5 colors=1 1 1 1 1 1 aspect=1.37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        SessionResult run = RunForked("press \"Netlist File\" \"Read\"\nlog \"log.txt\"\n",
                                      ReportStartupState, c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // Comparing the whole list also proves that start-up wrote no message of its own.
        EXPECT_EQ(LogLines(run.File("log.txt")), std::vector<std::string>{c.expected});
    }
}

TEST(MainMenu, EachEntryOpensItsWindow) {
    struct Case {
        const char* entry;
        const char* top;
    };
    const Case cases[] = {
        {"analysis", "Analysis and Sampling Parameters"},
        {"numerator", "Numerator Parameters"},
        {"poles and zeros", "Poles and Zeros Parameters"},
        {"frequency response", "Frequency Response Parameters"},
        {"transient response", "Transient Response Parameters"},
        {"messages", "Messages"},
        {"directory", "Directory"},
        {"mosfet parameters", "MOSFET Parameters"},
        {"sensitivity", "Sensitivity Analysis Parameters"},
        {"output spectrum", "Spectrum Parameters"},
        {"netlist", "Netlist File"},
    };
    // All entries go through one run and no window is closed in between, so each entry has to
    // raise its window above those opened before it. The stacks are saved as w0, w1 and so on, in
    // the order of the table.
    std::string script;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        script += "menu \"" + std::string(cases[i].entry) + "\"\nwindows \"w" + std::to_string(i) +
                  "\"\n";
    SessionResult run = RunBliv(script + "quit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].entry);
        EXPECT_EQ(TopWindow(run, "w" + std::to_string(i)), cases[i].top);
    }
    // "netlist" opens Directory first, then Netlist File on top of it.
    std::string last = run.File("w" + std::to_string(std::size(cases) - 1));
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // exactly two lines are compared. Directory was opened several entries earlier and has been
    // covered since, so its second place shows that "netlist" raised it again.
    EXPECT_EQ(last.substr(0, last.find('\n', last.find('\n') + 1)),
              "Netlist File\t6\t23\t255\t55\nDirectory\t6\t79\t255\t159");
}

TEST(MainMenu, BackSendsTheTopWindowToTheBottom) {
    SessionResult run = RunBliv("menu \"back\"\nwindows \"w\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string list = run.File("w");
    EXPECT_EQ(FirstLine(list).substr(0, 9), "Directory");
    EXPECT_NE(list.find("\nNetlist File\t"), std::string::npos);
    // The text from the last "Netlist File" to the end is just its own line, so nothing lies below
    // it, not even the BLIV window that was at the bottom at start-up.
    EXPECT_EQ(list.substr(list.rfind("Netlist File")), "Netlist File\t6\t23\t255\t55\n");
}

TEST(MainMenu, InformationsWritesVersionCreditsAndFreeMemory) {
    SessionResult run =
        RunBliv("menu \"informations\"\nwindows \"w\"\nlog \"log.txt\"\n", {"--memory", "400000"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FirstLine(run.File("w")).substr(0, 8), "Messages");  // writing brings the log up
    const std::string log = run.File("log.txt");
    std::vector<std::string> lines = LogLines(log);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "BLIV - version 4.1a of 09/05/1997");
    EXPECT_EQ(lines[1], "Z-domain analysis of switched-current filters");
    EXPECT_EQ(lines[2], "Extended precision; Real mode");
    // The free-memory line keeps its own "\n\r" before the message's line end.
    const std::string prefix = "Free memory: ";
    std::size_t at = log.find(prefix);
    ASSERT_NE(at, std::string::npos);
    std::size_t end = log.find(" bytes\n\r\r\n", at);
    ASSERT_NE(end, std::string::npos);
    // The searched ending is 10 characters long: a blank, "bytes" and four line-end characters.
    // Reaching the log's size exactly means that the free-memory line is the last thing written.
    EXPECT_EQ(end + 10, log.size());
    long bytes = std::stol(log.substr(at + prefix.size(), end - at - prefix.size()));
    EXPECT_GT(bytes, 0);
    // Strictly less than the budget, since the running program has already taken memory from it.
    EXPECT_LT(bytes, 400000);
}

TEST(MainMenu, InformationsFreeMemoryIsAThirtyTwoBitCount) {
    // 5000000000 is beyond the largest signed 32-bit value, so the count is held at 2147483647.
    // Cutting it to its low 32 bits would instead show about 5000000000 - 4294967296 = 705032704,
    // less what the program has in use.
    SessionResult run =
        RunBliv("menu \"informations\"\nlog \"log.txt\"\n", {"--memory", "5000000000"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.File("log.txt").find("Free memory: 2147483647 bytes\n\r"), std::string::npos);
}

}  // namespace
