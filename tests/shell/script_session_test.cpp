// Scripted sessions: their error paths, and acting in a menu a command popped up.
#include <gtest/gtest.h>

#include <sstream>

#include "base/number_text.h"
#include "session_harness.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "ui/toolkit.h"

namespace {

TEST(ScriptSession, ErrorsStopTheRunNamingTheLine) {
    struct Case {
        const char* script;
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"menu \"analysis\"\nmenu \"analyses\"\n", "line 2", "analyses"},
        {"press \"Nowhere\" \"Read\"\n", "line 1", "Nowhere"},
        {"press \"Netlist File\" \"Reed\"\n", "line 1", "Reed"},
        {"menu \"analysis\"\n\nchoose \"Analysis and Sampling Parameters\" \"Sampling mode\" "
         "\"hold\"\n",
         "line 3", "hold"},
        {"menu \"frequency response\"\nfield \"Frequency Response Parameters\" \"Minimum gain\" "
         "\"12x\"\n",
         "line 2", "12x"},
        {"field \"Netlist File\" \"Number of phases\" \"17\"\n", "line 1", "17"},
        {"popup \"Messages\" \"Clear messages\"\n", "line 1", "Messages"},  // not open
        {"popup \"BLIV\" \"save everything\"\n", "line 1", "save everything"},
        {"menu \"analysis\"\njump\n", "line 2", "jump"},  // found before the run starts
        {"menu \"analysis\"\nclick \"BLIV\" 99999999999 1\n", "line 2", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SessionResult run = RunBliv(c.script);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// The harness still passes its own "--script session.script" first, with an empty file behind it.
// The extra pair comes after it, and the error must name that later file.
TEST(ScriptSession, MissingScriptFileIsAnError) {
    SessionResult run = RunBliv("", {"--script", "missing.script"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("missing.script"), std::string::npos) << run.err;
}

// The Messages window has to be opened first, since a popup in a window that is not open is an
// error.
TEST(ScriptSession, PopupMenuOfTheMessageLog) {
    SessionResult run = RunBliv(
        "menu \"informations\"\n"
        "popup \"Messages\" \"Clear messages\"\n"
        "log \"log.txt\"\n");
    // Checked before the content, because File returns "" for a file that was never written as
    // well as for an empty one.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.File("log.txt"), "");
}

// Every action here has to reach its target without a mouse. The field edit between the menu
// choices makes the pointer move between a form and the menu, and the window list shows that the
// last choice opened its form.
TEST(ScriptSession, NoMouseDrivesThePointerWithKeys) {
    SessionResult run = RunBliv(
        "menu \"analysis\"\n"
        "field \"Analysis and Sampling Parameters\" \"Output node for sensitivity\" \"4\"\n"
        "menu \"numerator\"\n"
        "menu \"sensitivity\"\n"
        "windows \"w\"\n",
        {"--no-mouse"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TopWindow(run, "w"), "Sensitivity Analysis Parameters");
}

// A stand-in for "Analyze" that ends as the real one does: the numerator form opens and
// the main menu pops up at the pointer until the user chooses or dismisses it.
void AnalyzeThenPopUpTheMenu() {
    // Runs as the setup of RunForked, so the replaced commands exist only in the child and other
    // tests keep the registered ones.
    ProgramCommands().analyze = [](Widget&) {
        WriteMessage("denominator listed");
        OpenWindow(*Forms().numerator.window);
        PopupMenu(*Program().MainMenu);
    };
    // Logs the value the form holds at that moment, which lets a test see that a field edit
    // arrived.
    ProgramCommands().listNumerator = [](Widget&) {
        WriteMessage("output node " + IntToText(Forms().numerator.outputNode->intValue));
    };
}

// The menu is already up when "menu" runs, so the choice has to be made in it. The single log line
// shows that the analysis ran once and that the choice did not set off another command that writes
// a message.
TEST(ScriptSession, MenuActionChoosesInTheMenuACommandOpened) {
    SessionResult run = RunForked(
        "menu \"analysis\"\n"
        "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
        "screenshot \"menu.png\"\n"
        "menu \"numerator\"\n"
        "windows \"w\"\n"
        "log \"log.txt\"\n",
        AnalyzeThenPopUpTheMenu);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TopWindow(run, "w"), "Numerator Parameters");
    EXPECT_EQ(LogLines(run.File("log.txt")), std::vector<std::string>{"denominator listed"});
}

// The first Analyze logs one line and leaves the menu up; the field action must close it without
// choosing anything, so before.txt still has that one line. List then logs node 2, the value just
// entered, and the second Analyze adds the third line.
TEST(ScriptSession, OtherActionsDismissTheMenuFirst) {
    SessionResult run = RunForked(
        "menu \"analysis\"\n"
        "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
        "field \"Numerator Parameters\" \"Output node\" \"2\"\n"
        "log \"before.txt\"\n"
        "press \"Numerator Parameters\" \"List\"\n"
        "press \"Analysis and Sampling Parameters\" \"Analyze\"\n"
        "dismiss\n"
        "dismiss\n"  // nothing open: nothing happens
        "windows \"w\"\n"
        "log \"log.txt\"\n",
        AnalyzeThenPopUpTheMenu);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LogLines(run.File("before.txt")), std::vector<std::string>{"denominator listed"});
    EXPECT_EQ(
        LogLines(run.File("log.txt")),
        (std::vector<std::string>{"denominator listed", "output node 2", "denominator listed"}));
    EXPECT_EQ(TopWindow(run, "w"), "Numerator Parameters");
}

}  // namespace

namespace {

// The stand-in event procedure of the frequency plot records what reaches it.
void RecordCanvasEvents() {
    ProgramCommands().frequencyEvent = [](Widget&) {
        const ToolkitState& g = Toolkit();
        // Events with code 256 are dropped here, so the expected lists below never contain them.
        if (g.EventCode == 256) return;
        // Each event is a separate call, so the file is opened for appending and closed again each
        // time; that keeps earlier events and their order. The relative name lands in the run's
        // own directory.
        std::FILE* f = std::fopen("events.txt", "a");
        std::fprintf(f, "%d %d %d\n", g.EventCode, g.EventX, g.EventY);
        std::fclose(f);
    };
}

// Canvas events of the same script with a mouse and with the keyboard-driven pointer.
std::vector<std::string> CanvasEventCodes(const std::vector<std::string>& arguments) {
    SessionResult run = RunForked(
        "click \"BLIV\" 400 300\n"
        "key \"BLIV\" a Up\n"
        "drag \"BLIV\" 100 100 140 120\n"
        "click \"BLIV\" 50 60 shift\n",
        RecordCanvasEvents, arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string events = run.File("events.txt");
    std::istringstream lines(events);
    std::vector<std::string> codes;
    int code = 0, x = 0, y = 0;
    while (lines >> code >> x >> y) {
        std::string entry = std::to_string(code);
        // Only codes from 1000 up carry a position in the result, as in "1001@400,300"; smaller
        // codes stand alone.
        if (code >= 1000) entry += "@" + std::to_string(x) + "," + std::to_string(y);
        // Consecutive 257 events collapse into one entry, since a drag may report any number of
        // them: 1001, 257, 257, 1010 becomes three entries. The rfind from position 0 is a "starts
        // with" test, and the empty check keeps back() from being called on an empty vector.
        if (code != 257 || codes.empty() || codes.back().rfind("257", 0) != 0)
            codes.push_back(entry);
    }
    return codes;
}

// A click gives 1001 and 1010 at the same point, and a drag gives them at its two ends with 257
// between. With shift the click gives 1004 and 1040 instead. The Up key arrives as 0 and 72, the
// scan code KeyByName gives for it.
TEST(ScriptSession, ClicksKeysAndDragsReachTheCanvasAtCanvasCoordinates) {
    // The keys arrive as a character, and as 0 then the scan code for an extended key.
    EXPECT_EQ(
        CanvasEventCodes({}),
        (std::vector<std::string>{"1001@400,300", "1010@400,300", "97", "0", "72", "1001@100,100",
                                  "257", "1010@140,120", "1004@50,60", "1040@50,60"}));
}

// The list is that of the mouse run without the entries "0" and "72" of the Up key; clicks and
// drags must give the same codes at the same canvas points.
TEST(ScriptSession, WithoutMouseTheSameActionsGiveTheSameEvents) {
    // Keys reach the program only as characters: the arrow keys move the pointer.
    EXPECT_EQ(CanvasEventCodes({"--no-mouse"}),
              (std::vector<std::string>{"1001@400,300", "1010@400,300", "97", "1001@100,100", "257",
                                        "1010@140,120", "1004@50,60", "1040@50,60"}));
}

}  // namespace

namespace {

TEST(ScriptSession, QuitWhileAnotherMenuIsOpenDismissesItFirst) {
    SessionResult run = RunForked(
        "menu \"analysis\"\npress \"Analysis and Sampling Parameters\" \"Analyze\"\nquit\n", [] {
            ProgramCommands().analyze = [](Widget&) { PopupMenu(*Program().PlotMenu); };
            ProgramCommands().plotMenu = [](Widget&) { WriteMessage("plot menu chosen"); };
        });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

}  // namespace

namespace {

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const std::string ReadAndAnalyze =
    "press \"Netlist File\" \"Read\"\n"
    "press \"Analysis and Sampling Parameters\" \"Analyze\"\n";  // ends in the main menu

TEST(ScriptSession, AfterAnalyzeMenuChoosesInThePoppedUpMainMenu) {
    SessionResult run =
        RunBliv(ReadAndAnalyze + "menu \"numerator\"\nwindows \"w\"\nlog \"log.txt\"\n",
                {BLIV_SOURCE_DIR "/examples/memory_cell.net"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TopWindow(run, "w"), "Numerator Parameters");
    EXPECT_EQ(Count(run.File("log.txt"), "Denominator:"), 1);
}

// The log is saved before and after the field edit, and the two must be equal: closing the menu
// may not run a command that writes. Only the later "List" may add text.
TEST(ScriptSession, AfterAnalyzeAFieldEditDismissesTheMenuAndRunsNothingElse) {
    SessionResult run = RunBliv(ReadAndAnalyze +
                                    "log \"before.txt\"\n"
                                    "field \"Numerator Parameters\" \"Output node\" \"2\"\n"
                                    "log \"after.txt\"\n"
                                    "press \"Numerator Parameters\" \"List\"\n"
                                    "log \"listed.txt\"\n",
                                {BLIV_SOURCE_DIR "/examples/memory_cell.net"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string before = run.File("before.txt");
    EXPECT_EQ(Count(before, "Denominator:"), 1);
    EXPECT_EQ(run.File("after.txt"), before);
    const std::string listed = run.File("listed.txt");
    // Stops the test unless text was added, since substr and compare throw when their start lies
    // past the end of the string.
    ASSERT_GT(listed.size(), before.size());
    // Compares just the start of the added text: "Global numerator N(2):" is 22 characters long,
    // and the 2 is the node entered in the field.
    EXPECT_EQ(listed.compare(before.size(), 22, "Global numerator N(2):"), 0)
        << listed.substr(before.size());
}

}  // namespace
