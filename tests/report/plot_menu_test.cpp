// The Plot menu chosen with the pointer over each plot window: what each entry does in the
// frequency-response, transient-response and poles-and-zeros windows, and in a window that
// registered no actions.
#include "report/plot_menu.h"

#include "report_desktop.h"

namespace {

// The base fixture opens the desktop window; this one adds the other two, so all three plot
// windows are on screen. Choose returns nothing but the notices of a single menu choice, and the
// tests compare that text in full.
class PlotMenuTest : public ReportDesktopTest {
  protected:
    // The base SetUp has to run first, because it creates the plot windows that the two calls
    // below open.
    void SetUp() override {
        ReportDesktopTest::SetUp();
        OpenWindow(*Program().PolesZerosWindow);
        OpenWindow(*Program().TransientWindow);
    }
    // A window that is neither the desktop nor the transient window falls through to the
    // poles-and-zeros canvas. A test that makes its own window must therefore pass the canvas
    // itself.
    Widget& CanvasOf(const Widget* window) {
        ProgramState& p = Program();
        return window == p.DesktopWindow     ? *p.FrequencyCanvas
               : window == p.TransientWindow ? *p.TransientCanvas
                                             : *p.PolesZerosCanvas;
    }
    // Chooses the entry over the window's canvas; returns what it wrote to the log.
    std::string Choose(Widget* window, PlotMenuEntry entry) {
        return Choose(window, CanvasOf(window), entry);
    }
    // The log is emptied first, so that text from earlier steps can't slip into the result, and it
    // is read after RunAgain, because the click on the entry takes place in a step that runs
    // inside the event loop.
    std::string Choose(Widget* window, Widget& canvas, PlotMenuEntry entry) {
        ClearTextLog(MessageLog());
        CloseWindow(*Program().MessagesWindow);
        OpenWindow(*window);  // uncovered: the desktop window covers the whole screen
        ChoosePlotEntry(canvas, static_cast<int>(entry));
        RunAgain();
        return Log();
    }
};

// Nothing has been computed or saved yet, so the frequency and transient windows refuse the first
// three entries. The poles-and-zeros window has answers of its own that don't depend on any curve.
TEST_F(PlotMenuTest, EachWindowAnswersForItsOwnPlot) {
    ProgramState& p = Program();
    FormSet& forms = Forms();
    struct Case {
        Widget* window;
        PlotMenuEntry entry;
        const char* message;  // what the log receives
        Widget* form;         // the form that opens, if any
    };
    // A row with a null form expects a notice and no form check; a Parameters row expects an empty
    // log and names the form that must come up on top.
    const Case cases[] = {
        {p.PolesZerosWindow, PlotMenuEntry::SaveAsReference, "* Not implemented\r\n", nullptr},
        {p.PolesZerosWindow, PlotMenuEntry::DeleteReference, "* Not implemented\r\n", nullptr},
        {p.PolesZerosWindow, PlotMenuEntry::SaveInReportFile, "* Save the messages listing\r\n",
         nullptr},
        {p.PolesZerosWindow, PlotMenuEntry::Parameters, "", forms.polesZeros.window},
        {p.TransientWindow, PlotMenuEntry::SaveAsReference, "* Nothing to save\r\n", nullptr},
        {p.TransientWindow, PlotMenuEntry::DeleteReference, "* No reference saved\r\n", nullptr},
        {p.TransientWindow, PlotMenuEntry::SaveInReportFile, "* Nothing to save\r\n", nullptr},
        {p.TransientWindow, PlotMenuEntry::Parameters, "", forms.transient.window},
        {p.DesktopWindow, PlotMenuEntry::SaveAsReference, "* Nothing to save\r\n", nullptr},
        {p.DesktopWindow, PlotMenuEntry::DeleteReference, "* No reference saved\r\n", nullptr},
        {p.DesktopWindow, PlotMenuEntry::SaveInReportFile, "* Nothing to save\r\n", nullptr},
        {p.DesktopWindow, PlotMenuEntry::Parameters, "", forms.frequency.window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->title + " entry " + std::to_string(static_cast<int>(c.entry)));
        EXPECT_EQ(Choose(c.window, c.entry), c.message);
        if (c.form != nullptr) {
            EXPECT_EQ(Toolkit().TopWindow, c.form);
            // Closed here so that the next case starts without the form of this one on the
            // desktop.
            CloseWindow(*c.form);
        }
    }
}

TEST_F(PlotMenuTest, APlotWindowWithNoActionsRegisteredGetsNone) {
    // This window is built by hand and given the shared Plot menu, so the press opens the usual
    // menu but finds no plot actions behind it.
    Widget& window = MakeWindow("Noise", 100, 100, 300, 200);
    Widget& canvas = Make(WidgetKind::Canvas, "", 0, 0);
    canvas.popupMenu = Program().PlotMenu;
    for (PlotMenuEntry entry : {PlotMenuEntry::SaveAsReference, PlotMenuEntry::DeleteReference,
                                PlotMenuEntry::SaveInReportFile, PlotMenuEntry::Parameters}) {
        SCOPED_TRACE(static_cast<int>(entry));
        EXPECT_EQ(Choose(&window, canvas, entry), "");
        EXPECT_EQ(Toolkit().TopWindow, &window);  // no parameters form opened
    }
    // Closing the report doesn't depend on the window, so it works here too. Opening writes
    // notices of its own, which Choose clears before the entry is chosen.
    OpenReportNamed("noise.kvr", ReportContent::Messages);
    EXPECT_EQ(Choose(&window, canvas, PlotMenuEntry::CloseReportFile),
              "Report file " + Path("noise.kvr") + " closed\r\n");
}

TEST_F(PlotMenuTest, ComputedCurvesAreSavedAsReferencesAndInTheReport) {
    ProgramState& p = Program();
    const FrequencyResponseForm& form = Forms().frequency;
    OpenWindow(*form.window);
    const ScreenPoint plot = ButtonPoint(*form.window, *form.plot);
    Click(plot.x, plot.y);
    RunAgain();
    // Everything below needs a valid sweep; without it the saves would answer "* Nothing to save".
    ASSERT_TRUE(Validity().frequencyValid);
    EXPECT_EQ(Choose(p.DesktopWindow, PlotMenuEntry::SaveAsReference),
              "Frequency response reference #1 saved\r\n");
    EXPECT_EQ(Choose(p.DesktopWindow, PlotMenuEntry::DeleteReference),
              "Frequency response reference #1 eliminated\r\n");
    // Setting the flag is enough for the transient entries: no response is computed here, and the
    // test looks at notices and headings, not at values.
    Validity().transientValid = true;
    EXPECT_EQ(Choose(p.TransientWindow, PlotMenuEntry::SaveAsReference),
              "Transient response reference #1 saved\r\n");
    EXPECT_EQ(Choose(p.TransientWindow, PlotMenuEntry::DeleteReference),
              "Transient response reference #1 eliminated\r\n");

    // With no report open the choice writes nothing and brings up the form. The requested table
    // stays pending until OpenReport, which writes it right after the header.
    EXPECT_EQ(Choose(p.DesktopWindow, PlotMenuEntry::SaveInReportFile), "");
    ASSERT_EQ(Toolkit().TopWindow, Forms().report.window);
    Forms().report.filename->text = Path("menu.kvr");
    OpenReport();
    EXPECT_TRUE(Logged("Frequency response table written"));
    // The report is open now, so this save and the next write at once, without the form.
    EXPECT_EQ(Choose(p.TransientWindow, PlotMenuEntry::SaveInReportFile),
              "Transient response table written\r\n");
    EXPECT_EQ(Choose(p.DesktopWindow, PlotMenuEntry::SaveInReportFile),
              "Frequency response table written\r\n");
    const std::string text = FileText(Path("menu.kvr"));
    // Two frequency tables: the pending one written by OpenReport and the one saved afterwards.
    // The transient table was saved once.
    EXPECT_EQ(Count(text, "\r\nFrequency response\r\n"), 2);
    EXPECT_EQ(Count(text, "\r\nTransient response:\r\n"), 1);
}

TEST_F(PlotMenuTest, CloseReportFileIsTheSameFromEveryWindow) {
    ProgramState& p = Program();
    // The first choice of each round closes the report, so the second one finds none, and the next
    // round has to open it again.
    for (Widget* window : {p.PolesZerosWindow, p.TransientWindow, p.DesktopWindow}) {
        SCOPED_TRACE(window->title);
        OpenReportNamed("close.kvr", ReportContent::Messages);
        ASSERT_TRUE(ReportIsOpen());
        EXPECT_EQ(Choose(window, PlotMenuEntry::CloseReportFile),
                  "Report file " + Path("close.kvr") + " closed\r\n");
        EXPECT_FALSE(ReportIsOpen());
        EXPECT_EQ(Choose(window, PlotMenuEntry::CloseReportFile), "* No report file open\r\n");
    }
}

}  // namespace
