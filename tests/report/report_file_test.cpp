// The report file on the desktop: the request and its proposed name, "Open" with the header
// and the pending content, further saves, closing, the refusals and write failures, and the
// file staying complete when the program dies right after a save.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "base/number_text.h"
#include "platform/clock.h"
#include "report_desktop.h"
#include "responses/desktop/transient_plot.h"

namespace {

// The date and time of day that the report's header is stamped with, for one test.
class FixedClock {
  public:
    // The time stays fixed as long as the object lives, so it must be a named local of the test or
    // of a loop body.
    explicit FixedClock(const platform::DateTime& now) { platform::SetFixedDateTime(now); }
    // Passing no time releases the clock, also when a failed ASSERT leaves the test early, so
    // later tests don't inherit the stamp.
    ~FixedClock() { platform::SetFixedDateTime(std::nullopt); }
    // A copy would release the clock when destroyed, while the first object still counts on it.
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// Tests make a table with Sweep, save it, and read the file back through the helpers, which cut
// off the header, sum up the shape of the tables or rebuild a single row.
class ReportFileTest : public ReportDesktopTest {
  protected:
    // A sweep of n segments has n + 1 points, so Sweep(10) gives a table of 11 rows, numbered 0 to
    // 10.
    void Sweep(int segments) {
        Forms().frequency.segments->intValue = static_cast<std::int16_t>(segments);
        Validity().frequencyValid = false;
        PlotFrequencyResponse(nullptr);
    }
    // The part of a report after its three header lines.
    static std::string AfterHeader(const std::string& text) {
        // The match begins at the line end before "Nodes: ". Searching again from two characters
        // further on finds the end of that line itself. The result is empty both without a header
        // and with nothing after it.
        const std::size_t nodes = text.find("\r\nNodes: ");
        if (nodes == std::string::npos) return "";
        return text.substr(text.find("\r\n", nodes + 2) + 2);
    }
    // For every table: the width of its rows, a colon, and one 'r' per row.
    static std::vector<std::string> TableRows(const std::string& text) {
        // Four rows of 84 characters come out as "84:rrrr". The width is that of the last row, so
        // it stands for the whole table only if the rows are equally wide.
        std::vector<std::string> tables;
        std::vector<std::string> lines;
        for (std::size_t p = 0, q; (q = text.find("\r\n", p)) != std::string::npos; p = q + 2)
            lines.push_back(text.substr(p, q - p));
        // The column headings are on line i and a blank line follows, so the rows begin at i + 2
        // and run to the next empty line or the end. Text after the last line end is not taken as
        // a line.
        for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
            if (lines[i].find("Freq. (") == std::string::npos) continue;
            std::string rows;
            std::size_t width = 0;
            for (std::size_t k = i + 2; k < lines.size() && !lines[k].empty(); ++k) {
                width = lines[k].size();
                rows += 'r';
            }
            tables.push_back(std::to_string(width) + ":" + rows);
        }
        return tables;
    }
    // Three columns of 21 characters, a space and a delay of 20 make a row of 84 before the line
    // end. The delay is written in exponent form, the others with 15 decimals.
    static std::string Row(int i) {
        const FrequencyResponsePlot& p = FrequencyPlot();
        return RealToText(p.frequency[i], 21, 15) + RealToText(p.gain[i], 21, 15) +
               RealToText(p.phase[i], 21, 15) + " " + RealToText(p.delay[i], 20, -1) + "\r\n";
    }
};

TEST_F(ReportFileTest, WithoutNetlistNothingIsAsked) {
    // The missing netlist has to be noticed when the entry is chosen: the test expects a refusal
    // and no form, instead of a form whose answer would be of no use.
    Validity().netlistValid = false;
    Sweep(4);
    OpenWindow(*Program().DesktopWindow);
    ChoosePlotEntry(FrequencyCanvas(), 3);
    Run();
    EXPECT_TRUE(Logged("* No netlist read"));
    EXPECT_FALSE(Forms().report.window->isOpen);
    EXPECT_FALSE(ReportIsOpen());
}

TEST_F(ReportFileTest, FirstSaveProposesTheCircuitNameAndOpenWritesToTheEditedName) {
    const FixedClock clock({2026, 1, 1, 0, 5, 9});
    Sweep(10);
    OpenWindow(*Program().DesktopWindow);
    // The entry, the typed name and the click on "Open" are separate steps, since the positions on
    // the form are looked up once the entry has opened it. Nothing is checked until Run has gone
    // through them all.
    ChoosePlotEntry(FrequencyCanvas(), 3);
    Then([&] {
        ReportFileForm& form = Forms().report;
        ASSERT_TRUE(form.window->isOpen);
        // The proposal is the circuit's title with ".kvr" added.
        EXPECT_EQ(form.filename->text, "FILTER.kvr");
        const ScreenPoint field = FieldEditPoint(*form.window, *form.filename);
        Click(field.x, field.y);
        Type(Path("edited.kvr") + "\r");
    });
    Then([&] {
        const ScreenPoint open = ButtonPoint(*Forms().report.window, *Forms().report.open);
        Click(open.x, open.y);
    });
    Run();
    EXPECT_FALSE(Forms().report.window->isOpen);
    ASSERT_TRUE(ReportIsOpen());
    // The proposed name is just a suggestion: no file may appear under it once another name has
    // been typed.
    EXPECT_FALSE(std::filesystem::exists("FILTER.kvr"));
    const std::string text = FileText(Path("edited.kvr"));
    // Header: the date and time as plain integers, then title and sizes; the hour 0 of the
    // fixed clock is written as it is.
    const std::string header =
        "*====* BLIV *====* Version 4.1a of 09/05/1997 *====* 1/1/2026 0:5:9 *====*\r\n"
        "\r\nTitle: FILTER\r\n\r\nNodes: 1; Phases: 2\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    std::string table =
        "\r\nFrequency response\r\n"
        "Numerator: N(1); Sw. frequency=1 Hz; Output: sample/hold\r\n"
        "\r\n"
        "         Freq. (rd/s)            Gain (dB)          Phase (deg)            Delay (s)\r\n"
        "\r\n";
    // Rows 0 to 10 inclusive, one for each end of the 10 segments.
    for (int i = 0; i <= 10; ++i) table += Row(i);
    EXPECT_EQ(AfterHeader(text), table);
    EXPECT_TRUE(Logged("Frequency response table written"));
}

TEST_F(ReportFileTest, TheHeaderIsStampedWithTheClockWithoutLeadingZeros) {
    struct Case {
        platform::DateTime now;
        const char* stamp;
    };
    const Case cases[] = {
        {{2026, 1, 1, 0, 5, 9}, "1/1/2026 0:5:9"},            // the first hour of a year
        {{1999, 12, 31, 23, 59, 59}, "31/12/1999 23:59:59"},  // the last second of a year
        {{2026, 12, 31, 0, 0, 0}, "31/12/2026 0:0:0"},        // midnight: every field 0
        {{2000, 1, 1, 23, 59, 59}, "1/1/2000 23:59:59"},
        {{2026, 3, 4, 9, 10, 7}, "4/3/2026 9:10:7"},
    };
    Sweep(2);
    for (const Case& c : cases) {
        // The clock belongs to the loop body, so it is released at the end of each round and set
        // again by the next one.
        const FixedClock clock(c.now);
        OpenReportNamed("stamped.kvr", ReportContent::FrequencyTable);
        ASSERT_TRUE(ReportIsOpen()) << c.stamp;
        const std::string text = FileText(Path("stamped.kvr"));
        EXPECT_EQ(text.substr(0, text.find("\r\n")),
                  std::string("*====* BLIV *====* Version 4.1a of 09/05/1997 *====* ") + c.stamp +
                      " *====*");
        // Closing lets the next round open the same name. That starts the file anew, so its first
        // line carries the new stamp.
        CloseReport();
    }
}

TEST_F(ReportFileTest, LaterSavesAppendUnderTheOneHeader) {
    Sweep(3);
    OpenReportNamed("two.kvr", ReportContent::FrequencyTable);
    ASSERT_TRUE(ReportIsOpen());
    Sweep(5);
    // Deviation adds four columns to the usual four: 8 columns of 21 characters give the width of
    // 168 expected below.
    FrequencyPlot().deviationOn = true;  // as a sweep with deviation bands leaves it
    SaveInReport(ReportContent::FrequencyTable);
    SaveInReport(ReportContent::Messages);
    const std::string text = FileText(Path("two.kvr"));
    EXPECT_EQ(Count(text, "*====* BLIV"), 1);
    // Two complete tables: 4 rows of four columns, then 6 rows of eight.
    const std::vector<std::string> tables = TableRows(text);
    ASSERT_EQ(tables.size(), 2u);
    // Replacing nothing at position 0 inserts the width in front of the letters, giving "84:rrrr".
    EXPECT_EQ(tables[0], std::string(4, 'r').replace(0, 0, "84:"));
    EXPECT_EQ(tables[1], std::string(6, 'r').replace(0, 0, "168:"));
    // The messages end exactly with the log as it was before "Messages written".
    const std::size_t messages = text.find("\r\nMessages:\r\n\r\n");
    ASSERT_NE(messages, std::string::npos);
    const std::string log = Log();
    const std::string written = "Messages written\r\n";
    // Keeps the subtractions below from wrapping round, since the sizes are unsigned.
    ASSERT_GT(log.size(), written.size());
    EXPECT_EQ(log.substr(log.size() - written.size()), written);
    // The heading takes 15 characters: 9 for "Messages:" and three line ends of 2. The notice
    // "Messages written" is logged after the copy is made, so it is in the log but not in the
    // file.
    EXPECT_EQ(text.substr(messages + 15), log.substr(0, log.size() - written.size()));
}

TEST_F(ReportFileTest, CloseSaysWhichFileAndThenThatNoneIsOpen) {
    Sweep(2);
    OpenReportNamed("closed.kvr", ReportContent::FrequencyTable);
    ASSERT_TRUE(ReportIsOpen());
    CloseReportFile();
    EXPECT_FALSE(ReportIsOpen());
    EXPECT_TRUE(Logged("Report file " + Path("closed.kvr") + " closed"));
    CloseReportFile();
    EXPECT_TRUE(Logged("* No report file open"));
    // The next save asks again, and the same name starts the file anew.
    SaveInReport(ReportContent::FrequencyTable);
    EXPECT_TRUE(Forms().report.window->isOpen);
    Forms().report.filename->text = Path("closed.kvr");
    OpenReport();
    // One table and not two: opening an existing name replaces its content instead of adding to
    // it.
    EXPECT_EQ(Count(FileText(Path("closed.kvr")), "\r\nFrequency response\r\n"), 1);
}

TEST_F(ReportFileTest, AFileThatCannotBeWrittenLeavesTheReportClosed) {
    Sweep(2);
    // The failures come at different moments: a missing directory stops the file from being
    // created, while /dev/full can be opened and then refuses the data.
    for (const std::string& name :
         {Path("missing/dir/x.kvr"), std::string("/dev/full"), std::string()}) {
        SCOPED_TRACE(name);
        ClearTextLog(MessageLog());
        RequestReport(ReportContent::FrequencyTable);
        Forms().report.filename->text = name;
        OpenReport();
        EXPECT_FALSE(ReportIsOpen());
        // Comparing the whole log shows that the failed header ends the attempt: a table tried
        // afterwards would add a line of its own.
        EXPECT_EQ(Log(), "* Failure in writting file\r\n") << "nothing of the pending content";
    }
}

TEST_F(ReportFileTest, ATableThatCannotBeWrittenKeepsTheReportOpen) {
    Sweep(100);
    OpenReportNamed("short.kvr", ReportContent::Messages);
    ASSERT_TRUE(ReportIsOpen());
    const auto written = static_cast<rlim_t>(FileText(Path("short.kvr")).size());
    // The file may not grow much further: the table's writes fail part way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // A write beyond the size limit raises SIGXFSZ, which would end the test program. With the
    // signal ignored the write fails with an error that the report can notice.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // 1000 bytes more hold the table's heading and a few rows. The 101 rows of 86 bytes, line ends
    // included, need 8686. The hard limit stays as it was, so the old soft limit can be set again.
    limit.rlim_cur = written + 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    ClearTextLog(MessageLog());
    SaveInReport(ReportContent::FrequencyTable);
    // Limit and handler apply to the whole process, so they are put back before anything is
    // checked.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Log(), "* Failure in writting file\r\n");
    EXPECT_TRUE(ReportIsOpen());
    // The failed table must not spoil the report: with the limit lifted the next save succeeds in
    // the same file.
    SaveInReport(ReportContent::Messages);
    EXPECT_TRUE(Logged("Messages written"));
}

// A child saves a table and then dies: by a fatal error (which closes the report), or
// killed outright (which closes nothing). Either way the file holds the whole table.
TEST_F(ReportFileTest, TheFileIsCompleteAfterEverySaveWhateverEndsTheProgram) {
    Sweep(20);
    for (const bool fatal : {true, false}) {
        SCOPED_TRACE(fatal ? "fatal error" : "killed");
        const std::string path = Path(fatal ? "fatal.kvr" : "killed.kvr");
        // The child starts with a copy of the sweep and opens the report itself. The parent opens
        // none and examines the file after the child's death.
        const pid_t child = fork();
        if (child == 0) {
            OpenReportNamed(fatal ? "fatal.kvr" : "killed.kvr", ReportContent::Messages);
            SaveInReport(ReportContent::FrequencyTable);
            if (fatal) {
                // Queued before the call, because FatalError waits for the key and doesn't come
                // back to this code.
                Type("x");  // the key the fatal error waits for
                FatalError("Too many elements");
            }
            // SIGKILL can't be caught, so no destructor runs and no buffer is flushed. What the
            // parent finds was handed to the system during the save itself.
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (fatal) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == FatalErrorStatus);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status));
        }
        const std::string text = FileText(path);
        ASSERT_NE(text.find("\r\nMessages:\r\n"), std::string::npos);
        // The parent still has the same sweep, so its Row(20) is the row the child must have
        // written last. The next check counts all 21 rows.
        EXPECT_EQ(text.substr(text.size() - Row(20).size()), Row(20)) << "the last row";
        EXPECT_EQ(TableRows(text), std::vector<std::string>{"84:" + std::string(21, 'r')});
    }
}

TEST_F(ReportFileTest, TheMessageMenuSavesAndClearsTheLog) {
    Widget& log = MessageLog();
    OpenWindow(*Program().MessagesWindow);
    WriteMessage("first line");
    const auto chooseMessageEntry = [&](int entry) {
        Click(ScreenX(log, 100), ScreenY(log, 100), platform::RightButton);
        // The entry number is captured by value, because this step runs inside Run, when the call
        // that received the number has already returned.
        Then([this, entry] {
            ASSERT_EQ(Toolkit().OpenMenu, Program().MsgMenu);
            const ScreenPoint p = OpenMenuEntryPoint(entry);
            Click(p.x, p.y);
        });
    };
    chooseMessageEntry(2);
    Run();
    ASSERT_TRUE(Forms().report.window->isOpen) << "no report open: the name is asked first";
    Forms().report.filename->text = Path("log.kvr");
    OpenReport();
    const std::string text = FileText(Path("log.kvr"));
    // The file holds the log as it was when copied; the notice of the save itself appears in the
    // log alone.
    EXPECT_EQ(AfterHeader(text), "\r\nMessages:\r\n\r\nfirst line\r\n");
    EXPECT_EQ(Log(), "first line\r\nMessages written\r\n");

    // The log window is opened again before each choice so that it is on top and the press reaches
    // it.
    OpenWindow(*Program().MessagesWindow);
    chooseMessageEntry(1);
    RunAgain();
    EXPECT_EQ(Log(), "");
    OpenWindow(*Program().MessagesWindow);
    chooseMessageEntry(2);
    RunAgain();
    // Saving an empty log still adds the heading, and the section saved before stays in the file.
    EXPECT_EQ(AfterHeader(FileText(Path("log.kvr"))),
              "\r\nMessages:\r\n\r\nfirst line\r\n\r\nMessages:\r\n\r\n");
}

TEST_F(ReportFileTest, TheTransientTableComesFromTheTransientArrays) {
    TransientResponsePlot& p = TransientPlot();
    // Output i is -0.5 i, so point 0 is a negative zero. The expected first row shows it without a
    // minus sign.
    for (int i = 0; i <= 3; ++i) {
        p.time[i] = 0.25 * i;
        p.inputVoltage[i] = 1;
        p.outputVoltage[i] = -0.5 * i;
    }
    p.time[4] = 99;  // beyond the last point
    // The table goes by this index: 3 gives the rows 0 to 3 and leaves out the 99 above.
    TransientLastPointSource() = [] { return 3; };
    Validity().transientValid = true;
    OpenWindow(*Program().TransientWindow);
    ChoosePlotEntry(*Program().TransientCanvas, 3);
    Run();
    ASSERT_TRUE(Forms().report.window->isOpen);
    Forms().report.filename->text = Path("transient.kvr");
    OpenReport();
    EXPECT_EQ(AfterHeader(FileText(Path("transient.kvr"))),
              "\r\nTransient response:\r\n"
              "Input: 1 A step\r\n"
              "Numerator: N(1); Sw. frequency=1 Hz\r\n"
              "\r\n"
              "             Time (s)               Vi (V)               Vo (V)\r\n"
              "\r\n"
              "    0.000000000000000    1.000000000000000    0.000000000000000\r\n"
              "    0.250000000000000    1.000000000000000   -0.500000000000000\r\n"
              "    0.500000000000000    1.000000000000000   -1.000000000000000\r\n"
              "    0.750000000000000    1.000000000000000   -1.500000000000000\r\n");
    EXPECT_TRUE(Logged("Transient response table written"));
}

TEST_F(ReportFileTest, ATableMadeStaleBeforeOpenIsNotWritten) {
    Sweep(4);
    RequestReport(ReportContent::FrequencyTable);
    // The request was accepted while the sweep was valid. This change makes it stale, so validity
    // has to be tested again when the pending table is about to be written.
    FrequencyChange();  // "Sampling frequency (Hz)" edited while the form is up
    Forms().report.filename->text = Path("stale.kvr");
    ClearTextLog(MessageLog());
    OpenReport();
    EXPECT_EQ(Log(), "* Nothing to save\r\n");
    EXPECT_TRUE(ReportIsOpen()) << "the header is written and the report stays open";
    EXPECT_EQ(AfterHeader(FileText(Path("stale.kvr"))), "");
}

}  // namespace
