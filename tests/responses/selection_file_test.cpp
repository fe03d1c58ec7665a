// The group selection file: written and read back through the form's buttons, and files
// that are missing or do not match the netlist.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "circuit/desktop/circuit_state.h"
#include "responses/desktop/sensitivity_selection.h"
#include "sensitivity_desktop.h"

namespace {

// Saves and restores the sensitivity selection through the form's Write and Read buttons, and
// checks the log, the file's bytes and the netlist afterwards. The circuit is loaded under a path
// made from the test's name, and the group file is that path with ".sgr" added, so tests do not
// share a file. FormatGroupFile turns the current selection into text, which lets a test compare
// all letters and flags at once. The malformed contents go straight to ApplyGroupFile, without the
// form.
class SelectionFile : public SensitivityDesktop {
  protected:
    void SetUp() override {
        SensitivityDesktop::SetUp();
        base_ = ::testing::TempDir() + "selection_file_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        LoadCircuit(DampedIntegratorNetlist(), 5, base_);
        // A file left by an interrupted run would otherwise be read by the tests that expect none.
        std::remove((base_ + ".sgr").c_str());
        OpenWindow(*Forms().sensitivity.window);
    }
    void TearDown() override {
        std::remove((base_ + ".sgr").c_str());
        SensitivityDesktop::TearDown();
    }

    // Opens the form first, because an earlier press may have left it closed, and runs the events
    // before returning, so callers can check the outcome at once.
    void Press(Widget* button) {
        OpenWindow(*Forms().sensitivity.window);
        Click(ScreenX(*button, 6), ScreenY(*button, 5));
        Run();
    }
    // Returns an empty string for a missing file as well as for an empty one.
    std::string FileText() {
        std::ifstream in(base_ + ".sgr", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& text) {
        // Binary mode writes the line ends as given, and the temporary stream closes the file
        // before the button is pressed.
        std::ofstream(base_ + ".sgr", std::ios::binary) << text;
    }
    std::string LastLine() { return LogLines().back(); }
    std::string Selection() {  // the file form of the current selection
        return FormatGroupFile(Circuit());
    }

    std::string base_;
};

constexpr const char* AsRead =
    "*-I1\r\n*+Gm_MA\r\n*-CgsMA\r\n*+Gm_MB\r\n*-CgsMB\r\n"
    "*+Gm_MO\r\n*-CgsMO\r\n*+Gm_MD\r\n*-CgsMD\r\n*-RL\r\n";

TEST_F(SelectionFile, WriteThenReadRestoresLettersAndFlags) {
    Netlist& circuit = Circuit();
    circuit.elements[ElementNamed("RL")].inSensitivity = true;
    circuit.elements[ElementNamed("RL")].group = 'r';
    circuit.elements[ElementNamed("Gm_MA")].group = 'a';
    const std::string saved = Selection();
    Press(Forms().sensitivity.write);
    EXPECT_EQ(LastLine(), "Selection saved on file " + base_ + ".sgr");
    EXPECT_EQ(FileText(), saved);
    EXPECT_EQ(saved.substr(0, 12), "*-I1\r\na+Gm_M");

    // Overwrites every flag and letter, so that only the file can bring the saved ones back.
    for (int e = 1; e <= circuit.elementCount; ++e) {
        circuit.elements[e].inSensitivity = e % 2 == 0;
        circuit.elements[e].group = 'x';
    }
    // Set again so that the check below shows the reading itself dropping the frequency results.
    Validity().frequencyValid = true;
    Press(Forms().sensitivity.read);
    EXPECT_EQ(LastLine(), "Selection read from file " + base_ + ".sgr");
    EXPECT_EQ(Selection(), saved);
    EXPECT_FALSE(Validity().frequencyValid);
    EXPECT_EQ(Toolkit().TopWindow, Forms().sensitivity.window) << "the form opens again";
}

// Nothing was read, so the selection and the validity of the frequency results must both survive.
TEST_F(SelectionFile, MissingFileChangesNothingAndLeavesTheFormClosed) {
    const std::string before = Selection();
    Validity().frequencyValid = true;
    Press(Forms().sensitivity.read);
    EXPECT_EQ(LastLine(), "* File " + base_ + ".sgr not found");
    EXPECT_EQ(Selection(), before);
    EXPECT_FALSE(Forms().sensitivity.window->isOpen);
    EXPECT_TRUE(Validity().frequencyValid);
}

// A group file that exists but cannot be read is named with what is wrong, beside the
// missing file's notice, and changes nothing either.
TEST_F(SelectionFile, AFileThatCannotBeReadIsNamedWithWhatIsWrong) {
    const std::string path = base_ + ".sgr";
    const std::string before = Selection();
    // Opening a pipe for reading normally blocks until someone opens it for writing. The second
    // case therefore also shows that the program answers instead of waiting.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* notice;
    } cases[] = {
        {"a directory", [&] { std::filesystem::create_directory(path); }, " is a directory"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         " is a pipe without a writer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The path still holds the previous case's directory, which would make mkfifo fail.
        std::filesystem::remove_all(path);
        c.make();
        Press(Forms().sensitivity.read);
        EXPECT_EQ(LastLine(), "* File " + path + c.notice);
        EXPECT_EQ(Selection(), before);
        EXPECT_FALSE(Forms().sensitivity.window->isOpen);
    }
    std::filesystem::remove_all(path);
}

TEST_F(SelectionFile, FileOfAnotherNetlistIsReportedAndReadUpToTheMismatch) {
    // Line 3 names another element: lines 1..3 are taken, the rest keeps its selection.
    WriteFile("a+I1\r\nb-Gm_MA\r\nc+CgsMX\r\nd+Gm_MB\r\n");
    Press(Forms().sensitivity.read);
    EXPECT_EQ(LastLine(), "* The file " + base_ + ".sgr does not correspond to the netlist");
    EXPECT_EQ(Selection().substr(0, 24), "a+I1\r\nb-Gm_MA\r\nc+CgsMA\r\n");
    EXPECT_EQ(Selection().substr(24), std::string(AsRead).substr(24));
    EXPECT_TRUE(Forms().sensitivity.window->isOpen);
}

// Reading stops at the first line that does not fit, and what was applied before it stays. A wrong
// name still passes on its letter and flag, as in the case with the trailing blank, but a line
// with a bad group letter or too few characters changes nothing. Lines beyond the last element do
// no harm.
TEST_F(SelectionFile, MalformedFilesMatchAsFarAsTheyGo) {
    struct Case {
        const char* what;
        std::string file;
        bool matched;
        std::string selection;  // the file form of the selection afterwards
    };
    const std::string asRead = AsRead;
    const std::string tail = asRead.substr(15);  // from line 3 on
    const Case cases[] = {
        {"extra lines are ignored", "q" + asRead.substr(1) + "*+EXTRA\r\n\r\n", true,
         "q" + asRead.substr(1)},
        {"line ends of one character", "a-I1\na+Gm_MA\n" + tail, true,
         "a-I1\r\na+Gm_MA\r\n" + tail},
        {"fewer lines than elements", "a+I1\r\n", false, "a+I1\r\n" + asRead.substr(6)},
        {"an empty line", "a+I1\r\n\r\n" + tail, false, "a+I1\r\n" + asRead.substr(6)},
        {"a line of one character", "a+I1\r\nb", false, "a+I1\r\n" + asRead.substr(6)},
        {"an upper-case group", "a+I1\r\nB+Gm_MA\r\n" + tail, false, "a+I1\r\n*+Gm_MA\r\n" + tail},
        {"trailing blank after the name", "a+I1 \r\n" + asRead.substr(6), false,
         "a+I1\r\n" + asRead.substr(6)},
        {"an empty file", "", false, asRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Netlist& circuit = Circuit();
        // Parsing again puts back the initial selection, so that no case sees what the previous
        // one applied.
        ASSERT_EQ(ParseNetlist(DampedIntegratorNetlist(), 2, MosfetOptions{}, circuit).failure,
                  ParseFailure::None);
        EXPECT_EQ(ApplyGroupFile(c.file, circuit), c.matched);
        EXPECT_EQ(FormatGroupFile(circuit), c.selection);
    }
}

TEST_F(SelectionFile, ButtonsDoNothingWithoutNetlist) {
    Validity().netlistValid = false;
    // The count of log lines shows that neither button even gives a notice, and the empty text
    // that no selection was written.
    const std::size_t lines = LogLines().size();
    Press(Forms().sensitivity.write);
    Press(Forms().sensitivity.read);
    EXPECT_EQ(LogLines().size(), lines);
    EXPECT_EQ(FileText(), "");
}

// The extension is added to the circuit name as it stands, so the file lands beside the netlist it
// belongs to.
TEST(GroupFileName, CircuitNameWithItsDirectory) {
    Netlist circuit;
    circuit.circuitName = "examples/si_biquad";
    EXPECT_EQ(GroupFileName(circuit), "examples/si_biquad.sgr");
}

}  // namespace
