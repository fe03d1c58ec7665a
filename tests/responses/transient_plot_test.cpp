// The transient-response plot on a headless desktop: the "Plot" button and its notices, the
// steps stored and drawn, the corrections of the step fields, the canvas keys and the shifted
// press driven like a user's, an interrupted run, and the noise and file inputs.
#include "responses/desktop/transient_plot.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "../polynomials/one_pole_section.h"
#include "../ui/toolkit_fixture.h"
#include "app/program_reset.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/polynomial_store.h"
#include "responses/desktop/response_commands.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

// The program runs with division by zero, overflow and invalid operations trapped.
struct TrappedFaults {
    // Flags already raised by earlier arithmetic are cleared before the traps go on, since with
    // x87 arithmetic a pending flag would fault at the next floating-point instruction and blame
    // code that did nothing.
    TrappedFaults() {
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    }
    // Every trap is switched off instead of the earlier set being restored, so two guards must not
    // be nested: the inner one would end the outer one's traps too.
    ~TrappedFaults() { fedisableexcept(FE_ALL_EXCEPT); }
};

// Fixture for the tests below. Input goes in through the emulated mouse and keyboard and is
// handled by Run(), while PlotNow() simulates at once; results are read back from the form fields,
// the stored curves, the message log and the screen pixels.
class TransientPlotTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ResetProgramState();
        RegisterTransientCommands();
        CreateMenus();
        CreateForms("");
        CreatePlotWindows();
        OpenWindow(*Program().DesktopWindow);
        LoadOnePoleSection();
        // Every simulation asks for the stored curves once: count the runs there.
        TransientExtensions().referenceCount = [this] {
            // The result 0 means that there are no stored curves to draw, so counting is the
            // hook's only effect. A run that is refused does not get this far and leaves runs_ as
            // it was.
            ++runs_;
            return 0;
        };
    }

    // Two phases, fs = 1 (Tph = 0.5 s), H = 0.5 w / (z - 0.5): with a step input the output
    // in phase 1 of period m is 1 - 0.5^m, and 0 in phase 2.
    void LoadOnePoleSection() { section_.Load(2, 0.5, "section"); }

    Widget& Canvas() { return *Program().TransientCanvas; }
    Widget& Window() { return *Program().TransientWindow; }
    TransientForm& Form() { return Forms().transient; }
    TransientResponsePlot& Plot() { return TransientPlot(); }

    // The click takes effect only once the event loop runs, so callers follow it with Run() or
    // with queued Then() steps before they check anything.
    void ClickPlot() {
        OpenWindow(*Form().window);
        Click(ScreenX(*Form().plot, 6), ScreenY(*Form().plot, 5));
    }
    // The plot drawn, as after the "Plot" button: opening the window draws its canvas, which
    // simulates. The pointer waits over the canvas, for keys typed before any pointer move.
    void PlotNow() {
        // A window that is already open would not be drawn afresh by opening it, so the second and
        // later plots of a test call the command directly.
        if (Window().isOpen)
            PlotTransientResponse(nullptr);
        else
            OpenWindow(Window());
        MovePointer(ScreenX(Canvas(), 150), ScreenY(Canvas(), 100));
    }
    // Character keys share one default scan code because the character tells them apart. Arrows
    // have no character: they pass 0 and are known by the scan code alone.
    void CanvasKey(int character, int scanCode = 30) {
        MoveTo(ScreenX(Canvas(), 150), ScreenY(Canvas(), 100));
        Key(scanCode, character);
    }
    void CanvasArrow(int scanCode) { CanvasKey(0, scanCode); }
    // The shift state is cleared again after the click, so that keys and clicks sent later in the
    // same test count as unshifted.
    void ShiftedClick(int canvasX) {
        ShiftState(platform::LeftShift);
        Click(ScreenX(Canvas(), canvasX), ScreenY(Canvas(), 100));
        ShiftState(0);
    }
    // Counts the canvas pixels of one colour from row top downwards. The cursor readout lies in
    // the rows above 18, which the default leaves out; the count with top 0 minus the default
    // count therefore isolates the readout.
    int CanvasPixels(int color, int top = 18) {
        const std::vector<std::uint8_t> screen = Screen();
        int n = 0;
        for (int y = top; y < Canvas().height; ++y)
            for (int x = 1; x < Canvas().width; ++x)
                n += PixelOf(screen, ScreenX(Canvas(), x + 1), ScreenY(Canvas(), y + 1)) == color;
        return n;
    }
    std::vector<double> Outputs(int count) {
        return std::vector<double>(TransientPlot().outputVoltage.begin(),
                                   TransientPlot().outputVoltage.begin() + count);
    }
    std::string Log() { return TextLogContents(MessageLog()); }
    // Colour numbers start at 1 and the table at 0, so Color(6) is PlotColors[5].
    int Color(int k) { return Program().PlotColors[k - 1]; }

    // Simulations that got as far as asking for the stored curves. Tests that install their own
    // referenceCount hook must count for themselves or do without.
    int runs_ = 0;
    OnePoleSection section_;
};

TEST_F(TransientPlotTest, WithoutAnalysisOnlyTheButtonWritesANotice) {
    Validity().analysisValid = false;
    OpenWindow(Window());
    // Passing the canvas stands for a redraw, which must stay silent without an analysis;
    // otherwise each redraw of the window would add a notice to the log.
    PlotTransientResponse(&Canvas());
    EXPECT_EQ(Log().find("* No analysis made"), std::string::npos);
    ClickPlot();
    Run();
    EXPECT_NE(Log().find("* No analysis made"), std::string::npos);
    EXPECT_TRUE(Form().window->isOpen) << "the form stays for the user to go on";
    EXPECT_EQ(runs_, 0);
    EXPECT_FALSE(Validity().transientValid);
}

TEST_F(TransientPlotTest, PlotButtonOpensTheWindowAndDrawsEveryStep) {
    ClickPlot();
    Run();
    EXPECT_TRUE(Validity().transientValid);
    EXPECT_FALSE(Form().window->isOpen);
    EXPECT_EQ(Toolkit().TopWindow, &Window());
    EXPECT_EQ(runs_, 1);
    // Sample/hold stores two points a step, the start and the end of the phase, so 79 steps fill
    // indices 0 to 2 * 79 - 1 = 157, and the last point lies at 79 * 0.5 = 39.5 s.
    EXPECT_EQ(Plot().simulatedSteps, 79);
    EXPECT_EQ(Plot().last, 157);
    EXPECT_EQ(TransientPlot().time[157], 79 * 0.5);
    // Held over each phase: 0, 0 | 0, 0 | 0.5, 0.5 | 0, 0 | 0.75, ...
    EXPECT_EQ(Outputs(12), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0, 0, 0.75, 0.75, 0, 0}));
    EXPECT_EQ(TransientPlot().inputVoltage[100], 1);
    EXPECT_GT(CanvasPixels(Color(1)), 300);  // output, axes and labels
    EXPECT_GT(CanvasPixels(Color(2)), 80);   // the input along 1 V, partly under the output
    EXPECT_EQ(Log().find("* "), std::string::npos);

    // Again with the window open: raised and simulated anew; without the input drawn.
    Form().amplitude->realValue = 2;
    Form().plotChoice->selected = 2;
    ClickPlot();
    Run();
    EXPECT_EQ(runs_, 2);
    // Index 4 starts step 2, which is phase 1 of period 1: 1 - 0.5^1 = 0.5, doubled by the
    // amplitude of 2.
    EXPECT_EQ(TransientPlot().outputVoltage[4], 1);
    EXPECT_EQ(CanvasPixels(Color(2)), 0);
}

TEST_F(TransientPlotTest, NoiseWithoutSamplingIsRefusedAndLeavesTheFlag) {
    Forms().analysis.samplingMode->selected = 3;
    Form().input->selected = 4;
    // Both starting values are tried, because a flag that starts false could not show whether the
    // refusal clears it, nor one that starts true whether the refusal sets it.
    for (bool valid : {false, true}) {
        Validity().transientValid = valid;
        ClickPlot();
        Run();
        EXPECT_EQ(Validity().transientValid, valid);
    }
    EXPECT_NE(Log().find("* Transients with noise input and no sampling cannot be plotted\r\n"),
              std::string::npos);
    EXPECT_EQ(runs_, 0);
}

TEST_F(TransientPlotTest, StepFieldsAreBroughtWithinTheArrays) {
    struct Case {
        int mode, segments, steps, first;
        int expectedSteps, expectedLast;
    };
    // The arrays hold 601 points, indices 0 to 600, and the last index used is steps * points - 1:
    // 299 * 2 - 1 = 597, 199 * 3 - 1 = 596, 149 * 4 - 1 = 595. The cap stays one step below what
    // would just fit, as 300 steps of 2 points are 600, except that one step is always left.
    const Case cases[] = {
        {1, 3, 600, 0, 299, 597},  // sample/hold: 2 points a step
        {2, 3, 600, 0, 199, 596},  // impulse: 3
        {3, 3, 600, 0, 149, 595},  // none: Q + 1
        {3, 600, 5, 0, 1, 600},    // one step of 601 points still fits
        {1, 3, 40, -7, 40, 79},
    };
    OpenWindow(Window());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " Q " << c.segments);
        Forms().analysis.samplingMode->selected = static_cast<std::int16_t>(c.mode);
        Form().segmentsPerPhase->intValue = static_cast<std::int16_t>(c.segments);
        Form().phaseSteps->intValue = static_cast<std::int16_t>(c.steps);
        Form().firstPhaseStep->intValue = static_cast<std::int16_t>(c.first);
        PlotTransientResponse(nullptr);
        // The corrected numbers are written back into the form, so the user sees the values that
        // were really simulated. That is also why every case sets all four fields anew.
        EXPECT_EQ(Form().phaseSteps->intValue, c.expectedSteps);
        EXPECT_EQ(Form().firstPhaseStep->intValue, 0);
        EXPECT_EQ(Plot().last, c.expectedLast);
        EXPECT_EQ(TransientPlot().time[0], 0);
    }
}

TEST_F(TransientPlotTest, FirstPhaseStepShiftsTheWindowAfterTheStepsBefore) {
    Form().firstPhaseStep->intValue = 10;
    PlotNow();
    // The 10 steps before the window are simulated but not stored, since the recursion needs their
    // state: 10 + 79 = 89. Storing starts at 10 * 0.5 = 5 s, which is period 5, hence 1 - 0.5^5 =
    // 0.96875.
    EXPECT_EQ(Plot().simulatedSteps, 89);
    EXPECT_EQ(TransientPlot().time[0], 5);
    EXPECT_EQ(TransientPlot().outputVoltage[0], 1 - std::pow(0.5, 5));
    EXPECT_EQ(Plot().transforms.TimeX(5), 40);
    EXPECT_EQ(Plot().transforms.TimeX(5 + 79 * 0.5), Canvas().width - 2);
}

TEST_F(TransientPlotTest, RangeKeysChangeTheFieldsAndSimulateAgain) {
    ClickPlot();
    // Each Then() block checks the effect of the key before it and sends the next one, so the
    // order of the blocks matters: every expected value builds on the fields left by the previous
    // key.
    Then([&] { CanvasKey('>'); });
    Then([&] {
        // The window moves by 19 steps, a quarter of 79 in whole numbers, and 19 * 0.5 s = 9.5 s.
        EXPECT_EQ(Form().firstPhaseStep->intValue, 19);
        EXPECT_EQ(TransientPlot().time[0], 9.5);
        CanvasKey(',');
    });
    Then([&] {
        EXPECT_EQ(Form().firstPhaseStep->intValue, 0);
        CanvasKey('<');  // below 0: brought back by the simulation
    });
    Then([&] {
        EXPECT_EQ(Form().firstPhaseStep->intValue, 0);
        CanvasKey('r');
    });
    Then([&] {
        // 'r' doubles the 79 steps to 158, which store 2 * 158 = 316 points. Doubling again asks
        // for 316 steps, which the simulation cuts to the 299 that the arrays take; 'a' then
        // halves 299 to 149.
        EXPECT_EQ(Form().phaseSteps->intValue, 158);
        EXPECT_EQ(Plot().last, 315);
        CanvasKey('R');  // 316 steps do not fit
    });
    Then([&] {
        EXPECT_EQ(Form().phaseSteps->intValue, 299);
        CanvasKey('a');
    });
    Then([&] {
        EXPECT_EQ(Form().phaseSteps->intValue, 149);
        CanvasKey('+');
    });
    Then([&] {
        EXPECT_EQ(static_cast<double>(Form().maximumVoltage->realValue), 1);
        CanvasKey('-');
    });
    Then([&] {
        EXPECT_EQ(static_cast<double>(Form().maximumVoltage->realValue), 3);
        CanvasArrow(scan::Up);
    });
    Then([&] {
        // The arrows move both limits by 1 V, a quarter of the 4 V span, so the span itself stays
        // the same.
        EXPECT_EQ(static_cast<double>(Form().minimumVoltage->realValue), 0);
        EXPECT_EQ(static_cast<double>(Form().maximumVoltage->realValue), 4);
        CanvasArrow(scan::Down);
    });
    Then([&] {
        EXPECT_EQ(static_cast<double>(Form().minimumVoltage->realValue), -1);
        EXPECT_EQ(static_cast<double>(Form().maximumVoltage->realValue), 3);
        CanvasKey('g');
    });
    Then([&] { EXPECT_FALSE(GridFlag()); });
    Run();
    // One run for the button and one for each of the 11 keys; even the grid key simulates again.
    EXPECT_EQ(runs_, 12);
    EXPECT_TRUE(Validity().transientValid);
}

TEST_F(TransientPlotTest, ClearingKeysDisableThePlotWhenTheRunIsRefused) {
    PlotNow();
    Forms().analysis.samplingMode->selected = 3;
    Form().input->selected = 4;
    // Noise without sampling makes every run from here on fail. '+' changes the voltage limit but
    // does not clear the flag first, so the old points remain usable.
    CanvasKey('+');  // simulate: refused, the points stay valid
    Then([&] {
        EXPECT_TRUE(Validity().transientValid);
        EXPECT_EQ(Toolkit().TopWindow, Program().MessagesWindow) << "the notice came to the front";
        // The click is needed because the notice has put the message window in front of the
        // canvas.
        Click(ScreenX(Canvas(), 150), ScreenY(Canvas(), 100));  // raises the plot again
        CanvasKey('>');  // clear, simulate: refused, the plot no longer reacts
    });
    Then([&] {
        EXPECT_FALSE(Validity().transientValid);
        Click(ScreenX(Canvas(), 150), ScreenY(Canvas(), 100));
        CanvasKey('-');
        CanvasArrow(scan::Right);
    });
    Run();
    EXPECT_EQ(runs_, 1);
    // The maximum is still the 1 V set by the first '+': once the flag is cleared, '-' and the
    // arrow change neither the limit nor the cursor.
    EXPECT_EQ(static_cast<double>(Form().maximumVoltage->realValue), 1);
    EXPECT_EQ(Plot().cursorIndex, 0);
}

TEST_F(TransientPlotTest, CursorFollowsArrowsAndTheShiftedPress) {
    // Ten steps give 20 points, so the cursor can take the indices 0 to 19.
    Form().phaseSteps->intValue = 10;
    PlotNow();
    CanvasArrow(scan::Right);
    CanvasArrow(scan::Right);
    CanvasArrow(scan::Right);
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 3);
        EXPECT_EQ(Plot().cursorColumn, Plot().transforms.TimeX(TransientPlot().time[3]));
        EXPECT_GT(CanvasPixels(Color(1), 0) - CanvasPixels(Color(1)), 100) << "the readout";
        CanvasArrow(scan::Left);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 2);
        // Step 4 starts at t = 2 s; its first point is index 8.
        ShiftedClick(Plot().transforms.TimeX(2) + 1);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 8);
        // Presses beyond the data pick the nearest end: close to the right border the last point,
        // 19, and left of the axis at column 40 the first point, 0. An arrow at the last point
        // leaves the cursor there.
        ShiftedClick(Canvas().width - 3);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 19);
        CanvasArrow(scan::Right);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 19);
        ShiftedClick(5);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 0);
        CanvasKey('z');  // any other key: the cursor drawn again where it is
    });
    Then([&] { EXPECT_EQ(Plot().cursorColumn, 40); });
    Run();
    // Moving the cursor only reads the stored points, so the plot is still the one of the first
    // run.
    EXPECT_EQ(runs_, 1);
}

TEST_F(TransientPlotTest, AnInterruptedRunKeepsItsPointsAndTheKeyGoesToTheCanvas) {
    // A key arrives while the plot starts: the run stops after its first step.
    TransientExtensions().referenceCount = [this] {
        // Only the first run gets a key, so that the run started later by '.' can finish. The key
        // is left in the queue by the interrupted simulation and reaches the canvas afterwards.
        if (++runs_ == 1) Type("z");
        return 0;
    };
    PlotNow();
    EXPECT_TRUE(Validity().transientValid);
    EXPECT_EQ(Plot().simulatedSteps, 1);
    EXPECT_EQ(Plot().last, 1);
    MoveTo(ScreenX(Canvas(), 150), ScreenY(Canvas(), 100));
    Then([&] {
        EXPECT_EQ(Plot().cursorColumn, 40) << "the waiting key updated the cursor";
        CanvasArrow(scan::Right);
        CanvasArrow(scan::Right);
    });
    Then([&] {
        // Two presses of the right arrow move only one point on, because the interrupted run
        // stored just the indices 0 and 1.
        EXPECT_EQ(Plot().cursorIndex, 1);
        CanvasKey('.');
    });
    Run();
    EXPECT_EQ(runs_, 2);
    EXPECT_EQ(Plot().last, 157);
}

TEST_F(TransientPlotTest, NoiseIsTheSameInEveryRun) {
    Form().input->selected = 4;
    PlotNow();
    const CurveArray first = TransientPlot().inputVoltage;
    const CurveArray output = TransientPlot().outputVoltage;
    PlotNow();
    EXPECT_EQ(TransientPlot().inputVoltage, first);
    EXPECT_EQ(TransientPlot().outputVoltage, output);
    // Indices 0 and 2 belong to successive steps. Without this check a constant input would also
    // pass as repeatable noise.
    EXPECT_NE(first[0], first[2]);
}

TEST_F(TransientPlotTest, FileInputIsReadForEveryRunAndAMissingFileIsZero) {
    const std::string path = testing::TempDir() + "transient_plot_signal.dat";
    // A file left behind by an earlier, aborted run would spoil the first half, which needs the
    // file to be missing.
    std::remove(path.c_str());
    Form().input->selected = 5;
    Form().inputFile->text = path;
    PlotNow();
    EXPECT_EQ(TransientPlot().inputVoltage[0], 0);
    EXPECT_EQ(TransientPlot().inputVoltage[100], 0);
    EXPECT_EQ(TransientPlot().outputVoltage[100], 0);
    EXPECT_EQ(Log().find("* "), std::string::npos);

    // A ramp to 10 V at 10 s, then 0.
    std::ofstream(path) << "10 10\n";
    Form().amplitude->realValue = 0.5;
    PlotNow();
    // The ramp rises by 1 V a second, so it stands at 0.5 V at 0.5 s, and the amplitude of 0.5
    // scales that to 0.25 V. Index 42 is step 21 at 10.5 s, past the last point of the file.
    EXPECT_EQ(TransientPlot().inputVoltage[2], 0.5 * 0.5);  // step 1, t = 0.5 s
    EXPECT_EQ(TransientPlot().inputVoltage[40], 0.5 * 10);  // step 20, t = 10 s
    EXPECT_EQ(TransientPlot().inputVoltage[42], 0);
    std::remove(path.c_str());
}

// A file that exists but cannot be read is not taken as zero: the run is refused with the
// file named, the flag as it was.
TEST_F(TransientPlotTest, AnInputFileThatCannotBeReadIsNamedAndRefused) {
    const std::string folder = testing::TempDir() + "transient_plot_folder";
    std::filesystem::create_directory(folder);
    Form().input->selected = 5;
    // The device exists but never ends, so it can only be refused by a limit on the size, whereas
    // the directory is refused for its kind.
    for (const auto& [path, notice] :
         {std::pair<std::string, std::string>{folder, " is a directory"},
          {"/dev/zero", " is too large"}}) {
        SCOPED_TRACE(path);
        Form().inputFile->text = path;
        Validity().transientValid = false;
        // The log keeps the notices of earlier passes, so only the text added after this length is
        // compared.
        const std::size_t length = Log().size();
        ClickPlot();
        Run();
        EXPECT_EQ(Log().substr(length), "* File " + path + notice + "\r\n");
        EXPECT_FALSE(Validity().transientValid);
    }
    EXPECT_EQ(runs_, 0);
    std::filesystem::remove(folder);
}

TEST_F(TransientPlotTest, StoredCurvesAreDrawnUnderneathInTheirOwnColours) {
    std::vector<double> time{0, 10, 20}, output{-1, 3, -1};
    // This replaces the counting hook of SetUp, so runs_ stays 0 in this test.
    TransientExtensions().referenceCount = [] { return 2; };
    TransientExtensions().reference = [&](int k) {
        // The first member is the last valid index, not a count: 2 covers the three points, and -1
        // marks a curve without points, for which nothing may be drawn.
        return TransientCurve{k == 1 ? 2 : -1, time.data(), output.data()};
    };
    PlotNow();
    EXPECT_GT(CanvasPixels(Color(6)), 150);  // reference 1 in c6
    EXPECT_EQ(CanvasPixels(Color(5)), 0);    // reference 2 is empty
}

TEST_F(TransientPlotTest, AnEmptyVoltageRangeDrawsTheCurvesFlatWithoutAGrid) {
    Form().minimumVoltage->realValue = 1;
    Form().maximumVoltage->realValue = 1;
    {
        // The span is 1 - 1 = 0, so a scale computed by dividing by it would trap here. The inner
        // block ends the traps before the checks run.
        const TrappedFaults trapped;
        PlotNow();
    }
    EXPECT_TRUE(Validity().transientValid);
    EXPECT_FALSE(GridFlag());
    EXPECT_EQ(Plot().last, 157);
    const int bottom = Canvas().height - 11;
    // With no span to scale by, every voltage lands on the bottom line of the plot area, whether
    // it is below or above the limits.
    EXPECT_EQ(Plot().transforms.VoltageY(-5), bottom);
    EXPECT_EQ(Plot().transforms.VoltageY(5), bottom);
    EXPECT_EQ(Log().find("* "), std::string::npos);
}

TEST_F(TransientPlotTest, ANonPositiveSamplingFrequencyIsRefusedAndLeavesTheFlag) {
    // The phase duration comes from the reciprocal of the frequency, 0.5 s for two phases at 1 Hz,
    // so 0 would mean a division by zero and -1 a time that runs backwards.
    for (double fs : {0.0, -1.0}) {
        SCOPED_TRACE(fs);
        Forms().analysis.samplingFrequency->realValue = fs;
        for (bool valid : {false, true}) {
            Validity().transientValid = valid;
            const std::size_t length = Log().size();
            {
                // The traps have to cover Run() as well as the click, since the command is carried
                // out in Run().
                const TrappedFaults trapped;
                ClickPlot();
                Run();
            }
            EXPECT_EQ(Log().substr(length), "* Sampling frequency must be positive\r\n");
            EXPECT_EQ(Validity().transientValid, valid);
        }
    }
    // The count stays 0 over all four passes: the frequency is refused before any simulation
    // starts.
    EXPECT_EQ(runs_, 0);
}

}  // namespace
