// ReadNetlist and the Directory window on the real forms of a headless desktop: the file
// name, the message log, the forms that follow the circuit, the flags, the windows, and the
// listing and picking of file names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/program_reset.h"
#include "circuit/desktop/circuit_commands.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/desktop/directory_window.h"
#include "circuit/desktop/netlist_read.h"
#include "circuit/netlist.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "platform/raster.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

// Drives ReadNetlist and the Directory window through the program's global forms, on a headless
// display and inside a temporary directory. SetUp rebuilds the toolkit, program state, menus and
// forms for each test and opens the two windows used to choose a file. Tests write files with
// WriteFile and read them with Read, which goes through the file name field, then examine the log,
// the circuit, the validity flags and the windows. The directory tests draw the listing, look for
// its pixels and hand presses straight to the click handler.
class ReadNetlistTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetToolkit();
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        platform::ResetInputServices();
        display_ = platform::OpenHeadlessDisplay();
        platform::SetDisplay(display_.get());
        ASSERT_TRUE(InitGraphics(0, 0));
        ResetProgramState();
        RegisterCircuitCommands();
        CreateMenus();
        CreatePlotWindows();
        CreateForms("");
        // mkdtemp writes the final name into this array, so it has to be writable.
        char pattern[] = "/tmp/bliv_read_netlist_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        // Bare names such as "filter" now resolve to the files of this test, and the log shows
        // them without a path that changes from run to run.
        ASSERT_EQ(chdir(directory_.c_str()), 0);
        OpenWindow(*Forms().directory.window);
        OpenWindow(*Forms().netlistFile.window);
    }
    void TearDown() override {
        std::filesystem::remove_all(directory_);
        // display_ is destroyed after TearDown, so the platform has to let go of its pointer
        // first.
        platform::SetDisplay(nullptr);
        ProgramCommands() = Commands{};
    }

    void WriteFile(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a Read that follows. Binary mode keeps the line ends as written.
        std::ofstream(directory_ + "/" + name, std::ios::binary) << text;
    }
    void Read(const std::string& entry) {
        Forms().netlistFile.filename->text = entry;
        ReadNetlist();
    }
    std::string Log() const { return TextLogContents(MessageLog()); }

    std::unique_ptr<platform::Display> display_;
    std::string directory_;
};

// Five variables in 3 phases: node 1..4 and the branch variable of V1.
const char* const FiveVariables =
    "4 five variables\nV1 1 0 1\nR1 1 2 1\nC1 2 3 1\nC3 3 0 1\nC2 4 0 1\nS1 2 4 3\n";

TEST_F(ReadNetlistTest, ExtensionAppendedAndEveryLineLogged) {
    WriteFile("filter.net", "2 title\nR1 1 0 5\nC1 2 0 1\nR2 1 2 1e3\n");
    Read("filter");
    EXPECT_EQ(Forms().netlistFile.filename->text, "filter.net");
    EXPECT_EQ(Circuit().circuitName, "filter");
    // The log ends its lines with CR LF. The 4 equations show that the form starts with 2 phases,
    // as the test sets none.
    EXPECT_EQ(Log(),
              "Reading file filter.net\r\nNumber of nodes: 2\r\nCircuit description:\r\n"
              "R1: 1(a),0(b),5(R)\r\nC1: 2(a),0(b),1(C)\r\nR2: 1(a),2(b),1000(R)\r\n"
              "Number of effective elements: 3\r\nEquations in the resulting system: 4\r\n"
              "Number of variables: 2\r\nMaximum complexity order (in z): 0\r\n");
    EXPECT_TRUE(Validity().netlistValid);
    EXPECT_EQ(Circuit().elementCount, 3);
}

TEST_F(ReadNetlistTest, DependentFormsFollowTheCircuit) {
    FormSet& forms = Forms();
    WriteFile("five.net", FiveVariables);
    forms.netlistFile.phases->intValue = 3;
    // The three values cover the three outcomes: 7 exceeds the 5 variables and falls back to 1, 5
    // equals the new maximum and stays, and the order 9 is replaced by that of the circuit.
    forms.analysis.sensitivityOutputNode->intValue = 7;
    forms.numerator.outputNode->intValue = 5;
    forms.analysis.complexityOrder->intValue = 9;
    // Every flag starts as true, so the checks below prove that the read clears the six that
    // depend on the circuit.
    Validity() = {true, true, true, true, true, true, true};
    OpenWindow(*forms.sensitivity.window);
    Read("five.net");

    ASSERT_EQ(Circuit().variableCount, 5);
    EXPECT_EQ(forms.analysis.sensitivityOutputNode->intValue, 1) << "7 is beyond the variables";
    EXPECT_EQ(forms.numerator.outputNode->intValue, 5);
    EXPECT_EQ(forms.analysis.sensitivityOutputNode->maxValue, 5);
    EXPECT_EQ(forms.numerator.outputNode->maxValue, 5);
    EXPECT_EQ(forms.numerator.inputPhase->maxValue, 3);
    EXPECT_EQ(forms.numerator.outputPhase->maxValue, 3);
    EXPECT_EQ(forms.analysis.complexityOrder->intValue, Circuit().complexityOrder);
    // 3 + 2 = 5 charge rows over 3 phases round up to order 2. Node 4 has no row in phase 3, where
    // S1 joins it to node 2 and its resistor.
    EXPECT_EQ(Circuit().complexityOrder, 2) << "charge rows: node 3 in 3 phases, node 4 in 2";
    const ValidityFlags& v = Validity();
    EXPECT_TRUE(v.netlistValid);
    EXPECT_FALSE(v.analysisValid || v.polesValid || v.zerosValid || v.frequencyValid ||
                 v.transientValid || v.sensitivityListed);

    EXPECT_TRUE(forms.analysis.window->isOpen);
    EXPECT_EQ(Toolkit().TopWindow, forms.analysis.window);
    EXPECT_FALSE(forms.netlistFile.window->isOpen);
    EXPECT_FALSE(forms.directory.window->isOpen);
    EXPECT_FALSE(forms.sensitivity.window->isOpen);
}

// Every file that cannot be read is a notice that says what is wrong with it, and keeps the
// circuit read before.
TEST_F(ReadNetlistTest, AFileThatCannotBeReadIsNamedWithWhatIsWrong) {
    WriteFile("first.net", "1\nR1 1 0 1\n");
    Read("first");
    ASSERT_TRUE(Validity().netlistValid);
    std::filesystem::create_directory(directory_ + "/folder.net");
    // Opening a pipe for reading normally waits for a writer, so a reader that did not look at the
    // kind of file would hang here instead of failing.
    ASSERT_EQ(mkfifo((directory_ + "/pipe.net").c_str(), 0600), 0);
    WriteFile("huge.net", "1\nR1 1 0 1\n");
    // Growing the file puts it one byte over the limit without writing that much text.
    std::filesystem::resize_file(directory_ + "/huge.net", platform::MaxTextFileBytes + 1);
    const char* const cases[][2] = {
        {"absent", "* File absent.net not found\r\n"},
        {"folder", "* File folder.net is a directory\r\n"},
        {"pipe", "* File pipe.net is a pipe without a writer\r\n"},
        {"huge", "* File huge.net is too large\r\n"},
    };
    for (const auto& [name, notice] : cases) {
        SCOPED_TRACE(name);
        ClearTextLog(MessageLog());
        Read(name);
        // The notice is the entire log: no "Reading file" line comes before it.
        EXPECT_EQ(Log(), notice);
        EXPECT_EQ(Circuit().elementCount, 1) << "the circuit read before stays";
        EXPECT_TRUE(Validity().netlistValid);
    }
}

TEST_F(ReadNetlistTest, MissingFileIsOnlyANotice) {
    WriteFile("first.net", "1\nR1 1 0 1\n");
    Read("first");
    ASSERT_TRUE(Validity().netlistValid);
    // Set by hand, because no analysis is run here; the failed read must leave it alone.
    Validity().analysisValid = true;
    ClearTextLog(MessageLog());
    // The successful read closed this form. It is opened again so that its closing by the failed
    // read can be seen.
    OpenWindow(*Forms().netlistFile.window);

    Read("absent");
    EXPECT_EQ(Log(), "* File absent.net not found\r\n");
    EXPECT_EQ(Forms().netlistFile.filename->text, "absent.net");
    // The circuit takes the name that was tried, although its elements are still those of "first".
    EXPECT_EQ(Circuit().circuitName, "absent");
    EXPECT_EQ(Circuit().elementCount, 1) << "the circuit read before stays";
    EXPECT_TRUE(Validity().netlistValid);
    EXPECT_TRUE(Validity().analysisValid);
    EXPECT_FALSE(Forms().netlistFile.window->isOpen);
}

TEST_F(ReadNetlistTest, MosfetParametersFormIsRead) {
    // The form gives ratios to Gm, and M1 has Gm 2: Cgs is 0.5 times 2 = 1, Cgd 0.1 times 2 = 0.2
    // and Gds 0.25 times 2 = 0.5, which replaces the 0 on the line.
    MosfetForm& mosfet = Forms().mosfet;
    mosfet.capacitances->selected = 2;
    mosfet.cgsPerGm->realValue = 0.5L;
    mosfet.cgdPerGm->realValue = 0.1L;
    mosfet.gds->selected = 2;
    mosfet.gdsPerGm->realValue = 0.25L;
    WriteFile("m.net", "2\nM1 1 2 0 2 0\nR1 2 0 1\n");
    Read("m");
    ASSERT_TRUE(Validity().netlistValid);
    EXPECT_NE(Log().find("M1: 1(d),2(g),0(s),2(Gm),0.5(Gds),1(Cgs),0.2(Cgd)\r\n"),
              std::string::npos)
        << Log();
    // M1 becomes four elements (Gm, Gds, Cgs, Cgd), and R1 is the fifth.
    EXPECT_EQ(Circuit().elementCount, 5);
}

// True when some pixel of the rectangle (canvas interior coordinates) differs from the
// canvas background.
bool Inked(int x, int y, int w, int h) {
    const Widget& canvas = *Forms().directory.canvas;
    const Widget& window = *canvas.owner;
    // The viewport is set to the whole screen, so that getpixel takes the screen coordinates
    // computed from the window and canvas positions.
    raster::setviewport(0, 0, raster::getmaxx(), raster::getmaxy(), true);
    const int ox = window.x + canvas.x + 6, oy = window.y + canvas.y + 23;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (raster::getpixel(ox + i, oy + j) != canvas.backColor) return true;
    return false;
}

void PressCanvas(int x, int y) {
    // The event fields are filled in by hand and the handler is called directly, so no event loop
    // is involved.
    Toolkit().EventCode = 1001;
    Toolkit().EventX = x;
    Toolkit().EventY = y;
    DirectoryClick(*Forms().directory.canvas);
}

TEST_F(ReadNetlistTest, DirectoryListsTheMatchingNamesInColumns) {
    DirectoryForm& directory = Forms().directory;
    for (const char* name : {"a.net", "b.NET", "c.net", "d.net", "e.txt"}) WriteFile(name, "1\n");
    std::filesystem::create_directory(directory_ + "/sub.net");
    directory.mask->text = "*.net";
    DrawDirectory(*directory.mask);
    const DirectoryListing& listing = CurrentDirectoryListing();
    EXPECT_EQ(listing.columns, directory.canvas->width / 78);
    ASSERT_EQ(listing.columns, 3);
    // last is the index of the last name, counted from 0, so five names give 4; e.txt does not
    // match the mask.
    EXPECT_EQ(listing.last, 4) << "four files and the directory, case ignored";
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // Names fill the rows from left to right in cells of 78 by 8 pixels. Name 4 falls in
        // column 1, row 1, at x = 81, y = 8.
        EXPECT_TRUE(Inked(78 * (n % 3) + 3, 8 * (n / 3), 40, 8));
    }
    EXPECT_FALSE(Inked(78 * 2 + 3, 8, 70, 8)) << "no sixth name";

    // A mask that matches nothing clears the canvas.
    directory.mask->text = "*.none";
    DrawDirectory(*directory.mask);
    EXPECT_EQ(CurrentDirectoryListing().last, -1);
    EXPECT_FALSE(Inked(0, 0, directory.canvas->width - 2, directory.canvas->height - 2));

    // One column at the smallest width.
    directory.mask->text = "*.net";
    // 89 / 78 gives one column, so name 4 moves down to row 4, at y = 4 times 8 = 32.
    directory.canvas->width = 89;
    DrawDirectory(*directory.mask);
    EXPECT_EQ(CurrentDirectoryListing().columns, 1);
    EXPECT_TRUE(Inked(3, 32, 40, 8));
}

TEST_F(ReadNetlistTest, PressPicksANameWithTheMaskDirectory) {
    DirectoryForm& directory = Forms().directory;
    std::filesystem::create_directory(directory_ + "/circuits");
    for (const char* name : {"one.net", "two.net", "three.net", "four.net"})
        WriteFile(std::string("circuits/") + name, "1\n");
    directory.mask->text = "circuits/*.net";
    DrawDirectory(*directory.mask);
    ASSERT_EQ(CurrentDirectoryListing().last, 3);
    // The order of the names is taken from the same search instead of being assumed.
    const std::vector<std::string> names = platform::SearchDirectory("circuits/*.net");
    Widget& filename = *Forms().netlistFile.filename;

    // x = 91 lies in column 1 and y = 3 in row 0, which is name 1.
    PressCanvas(81 + 10, 3);
    EXPECT_EQ(filename.text, "circuits/" + names[1]);
    EXPECT_TRUE(Forms().netlistFile.window->isOpen);
    EXPECT_EQ(Toolkit().TopWindow, Forms().netlistFile.window) << "the form comes to the front";
    // y = 11 lies in row 1, so column 0 there is name 1 times 3 + 0 = 3.
    PressCanvas(5, 11);
    EXPECT_EQ(filename.text, "circuits/" + names[3]);

    filename.text = "kept";
    // This cell would be name 4, one past the last.
    PressCanvas(81, 11);         // right of the last name
    // Column 3 does not exist. Without a check on the column, row 0 would give index 3, which is a
    // real name.
    PressCanvas(3 * 78 + 3, 3);  // right of the last column
    Toolkit().EventCode = 1002;  // not a left press
    Toolkit().EventX = 5;
    Toolkit().EventY = 3;
    DirectoryClick(*directory.canvas);
    EXPECT_EQ(filename.text, "kept");

    // Read picks up the name as it stands.
    PressCanvas(5, 3);
    // The picked text already ends in ".net", and the log must show it unchanged, with its
    // directory.
    ReadNetlist();
    EXPECT_NE(Log().find("Reading file circuits/" + names[0] + "\r\n"), std::string::npos) << Log();
}

}  // namespace
