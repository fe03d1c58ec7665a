// The frequency-response plot on a headless desktop: the sweep command, its notices and
// fall-backs, the segments drawn, and the canvas keys and pointer driven like a user's.
#include "responses/desktop/frequency_plot.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

#include "../polynomials/one_pole_section.h"
#include "../ui/toolkit_fixture.h"
#include "app/program_reset.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/polynomial_store.h"
#include "responses/desktop/frequency_events.h"
#include "responses/desktop/response_commands.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

// Each test starts from reset program state, a newly built desktop and a loaded section. The input
// helpers (ClickPlot, CanvasKey, CanvasArrow) are followed by Then steps or by Run before their
// effect is checked, whereas PlotFrequencyResponse and PointerEvent act at once and can be checked
// on the next line.
class FrequencyPlotTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ResetProgramState();
        RegisterResponseCommands();
        CreateMenus();
        CreateForms("");
        CreatePlotWindows();
        // The desktop comes after the menus, forms and plot windows have been created. It has to
        // be open because the tests count pixels on the screen and aim the pointer at the canvas.
        OpenWindow(*Program().DesktopWindow);
        LoadOnePoleSection();
    }

    // H = 0.5 w / (z - 0.5) with two phases.
    void LoadOnePoleSection() { section_.Load(2, 0.5, "section"); }

    Widget& Canvas() { return *Program().FrequencyCanvas; }
    FrequencyResponsePlot& Plot() { return FrequencyPlot(); }
    FrequencyResponseForm& Form() { return Forms().frequency; }

    // The plot button of the Frequency Response Parameters form, clicked.
    void ClickPlot() {
        // The form's window has to be open before the click, since the button is found by its
        // screen position. The offset (6, 5) puts the pointer a little inside the button instead
        // of on its corner.
        OpenWindow(*Form().window);
        Click(ScreenX(*Form().plot, 6), ScreenY(*Form().plot, 5));
    }
    // A key with the pointer over the lower left of the plot (clear of the Messages window).
    void CanvasKey(int character, int scanCode = 30) {
        // The pointer is moved first because the key is meant for the widget beneath it. The tests
        // tell keys apart by the character, so most callers leave the scan code at its default.
        MoveTo(ScreenX(Canvas(), 100), ScreenY(Canvas(), 300));
        Key(scanCode, character);
    }
    void CanvasArrow(int scanCode) {
        MoveTo(ScreenX(Canvas(), 100), ScreenY(Canvas(), 300));
        // An arrow has no character, so 0 is passed and the scan code alone says which key it is.
        Key(scanCode, 0);
    }
    // Counts the plot's pixels of one colour from a single copy of the screen. The loops begin at
    // x = 41 and y = 1 and add 1 to each, so the first pixel read is canvas (42, 2). Whatever is
    // drawn in the columns to the left of that is not counted.
    int CanvasPixels(int color) {
        const std::vector<std::uint8_t> screen = Screen();
        int n = 0;
        for (int y = 1; y < Canvas().height; ++y)
            for (int x = 41; x < Canvas().width; ++x)
                n += PixelOf(screen, ScreenX(Canvas(), x + 1), ScreenY(Canvas(), y + 1)) == color;
        return n;
    }
    std::string Log() { return TextLogContents(MessageLog()); }
    // A pointer event as the loop hands it to the canvas (canvas pixels).
    void PointerEvent(int code, int x, int y, int buttons) {
        // Fills in the toolkit's event fields and calls the canvas handler directly, without the
        // event loop. The effect is therefore complete on return, which lets a test keep
        // floating-point traps on around it.
        ToolkitState& tk = Toolkit();
        tk.EventCode = code;
        tk.EventX = x;
        tk.EventY = y;
        tk.EventButtons = buttons;
        FrequencyResponseEvent(Canvas());
    }

    // A member, so that the loaded section lasts as long as the test that plots it.
    OnePoleSection section_;
};

TEST_F(FrequencyPlotTest, WithoutAnalysisOnlyTheButtonWritesANotice) {
    Validity().analysisValid = false;
    // The direct call comes first because the log accumulates: once the button has written its
    // notice, the check that the log lacks it could no longer succeed.
    PlotFrequencyResponse(&Canvas());
    EXPECT_EQ(Log().find("* No analysis made"), std::string::npos);
    ClickPlot();
    Run();
    EXPECT_NE(Log().find("* No analysis made"), std::string::npos);
    EXPECT_FALSE(Validity().frequencyValid);
}

TEST_F(FrequencyPlotTest, ANonPositiveSamplingFrequencyIsRefused) {
    // Zero is the boundary and -1 an ordinary negative value. Both must be refused before the
    // sweep is marked valid.
    for (double fs : {0.0, -1.0}) {
        SCOPED_TRACE(fs);
        Forms().analysis.samplingFrequency->realValue = fs;
        ClickPlot();
        Run();
        EXPECT_NE(Log().find("* Sampling frequency must be positive"), std::string::npos);
        EXPECT_FALSE(Validity().frequencyValid);
    }
}

TEST_F(FrequencyPlotTest, PlotClosesTheFormsTitlesTheDesktopAndSweepsEveryPoint) {
    ClickPlot();
    Run();
    EXPECT_TRUE(Validity().frequencyValid);
    EXPECT_EQ(Toolkit().TopWindow, Program().DesktopWindow);
    EXPECT_FALSE(Form().window->isOpen);
    EXPECT_EQ(Program().DesktopWindow->title, "Frequency Response");
    // validCount is the index of the last valid point, while evaluatedPoints counts evaluations.
    // With 150 segments the points run from 0 to 150, so the two differ by one after a full sweep.
    EXPECT_EQ(Plot().sweep.validCount, 150);
    EXPECT_EQ(Plot().evaluatedPoints, 151);
    EXPECT_NEAR(FrequencyPlot().frequency[0], 0.01, 1e-15);
    EXPECT_NEAR(FrequencyPlot().frequency[150], 3, 1e-12);
    EXPECT_GT(CanvasPixels(Program().PlotColors[0]), 100);  // gain and axes
    EXPECT_GT(CanvasPixels(Program().PlotColors[1]), 100);  // phase
    EXPECT_GT(CanvasPixels(Program().PlotColors[4]), 100);  // delay
}

TEST_F(FrequencyPlotTest, OneSegmentHasTwoPointsAndNoDelaySegment) {
    // The smallest sweep: one segment joins points 0 and 1. Gain and phase then have a line to
    // draw. The delay curve starts only at point 1, so it has a single point and nothing to join
    // it to.
    Form().segments->intValue = 1;
    Form().minimumFrequency->realValue = 0.1;
    Form().maximumFrequency->realValue = 1;
    PlotFrequencyResponse(nullptr);
    EXPECT_EQ(Plot().sweep.validCount, 1);
    EXPECT_EQ(Plot().evaluatedPoints, 2);
    EXPECT_EQ(FrequencyPlot().frequency[0], 0.1);
    EXPECT_NEAR(FrequencyPlot().frequency[1], 1, 1e-15);
    EXPECT_EQ(CanvasPixels(Program().PlotColors[4]), 0);
    EXPECT_GT(CanvasPixels(Program().PlotColors[1]), 0);
    // Two segments do draw the delay between points 1 and 2.
    Validity().frequencyValid = false;
    // With the validity flag cleared above, the next call sweeps again with the new segment count.
    // Points 0, 1 and 2 give delays at 1 and 2, hence one delay segment.
    Form().segments->intValue = 2;
    PlotFrequencyResponse(nullptr);
    EXPECT_GT(CanvasPixels(Program().PlotColors[4]), 0);
}

TEST_F(FrequencyPlotTest, ZeroMinimumFrequencyTurnsTheLogScaleLinear) {
    // Selection 1 is the logarithmic scale and 2 the linear one. A logarithm of 0 does not exist,
    // so the plot changes the form's own selection, and later readers of the form see the linear
    // scale too.
    Form().scale->selected = 1;
    Form().minimumFrequency->realValue = 0;
    PlotFrequencyResponse(nullptr);
    EXPECT_EQ(Form().scale->selected, 2);
    EXPECT_FALSE(ScaleIsLog());
    EXPECT_EQ(FrequencyPlot().frequency[0], 0);
    // theta = 0: z = w = 1, H = 1 and the hold gives exactly 1/P.
    EXPECT_NEAR(FrequencyPlot().gain[0], 20 * std::log10(0.5), 1e-7);
    EXPECT_EQ(FrequencyPlot().phase[0], 0);
    // The delay is a phase step between neighbouring points. Point 0 has no neighbour before it,
    // and its entry holds 0.
    EXPECT_EQ(FrequencyPlot().delay[0], 0);
}

// Each Then step checks the outcome of the key sent by the step before and sends the next one. The
// number of evaluated points separates the two kinds of key: it stays at 151 for a redraw and
// grows by another 151 for a new sweep.
TEST_F(FrequencyPlotTest, DisplayKeysRedrawWhileRangeKeysReevaluate) {
    ClickPlot();
    const long full = 151;
    Then([&] {
        EXPECT_EQ(Plot().evaluatedPoints, full);
        CanvasKey('f');
    });
    Then([&] {
        EXPECT_FALSE(Plot().showPhase);
        EXPECT_EQ(CanvasPixels(Program().PlotColors[1]), 0);
        CanvasKey('T');
    });
    Then([&] {
        EXPECT_FALSE(Plot().showDelay);
        CanvasKey('+');
    });
    Then([&] {
        // The values fit a gain range of -80 to 10 dB. The plus key halves its 90 dB from the top,
        // giving -80 to -35. Up then shifts the range by a quarter of the remaining 45 dB, 11.25,
        // so the minimum becomes -68.75.
        EXPECT_EQ(static_cast<double>(Form().maximumGain->realValue), -35);
        CanvasArrow(scan::Up);
    });
    Then([&] {
        EXPECT_EQ(static_cast<double>(Form().minimumGain->realValue), -68.75);
        CanvasKey('G');
    });
    Then([&] {
        EXPECT_FALSE(GridFlag());
        EXPECT_EQ(Plot().evaluatedPoints, full) << "F, T, gain range and grid only redraw";
        CanvasKey('r');
    });
    Then([&] {
        // The key doubles the width of the frequency range and keeps its minimum: 0.01 + 2 * (3 -
        // 0.01) = 5.99. The points now lie at other frequencies, so all 151 are evaluated again.
        EXPECT_NEAR(static_cast<double>(Form().maximumFrequency->realValue), 6 - 0.01, 1e-12);
        EXPECT_EQ(Plot().evaluatedPoints, 2 * full);
        CanvasKey('L');
    });
    Then([&] {
        // Changing the scale spaces the points differently between the same ends, which needs a
        // third full sweep.
        EXPECT_TRUE(ScaleIsLog());
        EXPECT_EQ(Plot().evaluatedPoints, 3 * full);
    });
    Run();
}

TEST_F(FrequencyPlotTest, DraggingARectangleZoomsIntoIt) {
    Form().scale->selected = 1;
    ClickPlot();
    Then([&] {
        // The transforms are copied before the drag because the zoom replots with new ones, while
        // the expected limits must come from the old plot.
        const PlotTransforms t = Plot().transforms;
        Drag(ScreenX(Canvas(), 140), ScreenY(Canvas(), 100), ScreenX(Canvas(), 340),
             ScreenY(Canvas(), 300));
        // The copy t is captured by value: this step runs after the enclosing one has returned,
        // when that step's local variables are gone.
        Then([&, t] {
            EXPECT_FALSE(Plot().zoom.dragging);
            EXPECT_NEAR(static_cast<double>(Form().minimumFrequency->realValue),
                        static_cast<double>(t.FrequencyAtX(140)), 1e-12);
            EXPECT_NEAR(static_cast<double>(Form().maximumFrequency->realValue),
                        static_cast<double>(t.FrequencyAtX(340)), 1e-12);
            // Canvas y grows downwards, so the upper edge of the rectangle, y = 100, gives the
            // maximum gain and the lower edge, y = 300, the minimum.
            EXPECT_NEAR(static_cast<double>(Form().maximumGain->realValue),
                        static_cast<double>(t.GainAtY(100)), 1e-12);
            EXPECT_NEAR(static_cast<double>(Form().minimumGain->realValue),
                        static_cast<double>(t.GainAtY(300)), 1e-12);
            EXPECT_EQ(Plot().evaluatedPoints, 2 * 151);
            // A rectangle dragged up and to the left changes nothing.
            Drag(ScreenX(Canvas(), 300), ScreenY(Canvas(), 300), ScreenX(Canvas(), 200),
                 ScreenY(Canvas(), 200));
        });
    });
    Run();
    // Checked after Run, when the second drag has been handled too. The count is still that of the
    // first plot and one zoom, so the rectangle drawn backwards started no sweep.
    EXPECT_EQ(Plot().evaluatedPoints, 2 * 151);
}

TEST_F(FrequencyPlotTest, AnInterruptedSweepKeepsItsPointsAndTheCursorStaysWithinThem) {
    // A reference curve whose evaluation stands for time passing: a key arrives at point 20.
    std::vector<double> g(601), p(601), d(601);
    // Counts calls of the reference hook, which the sweep makes once for each point. Point indices
    // start at 0, so call 21 belongs to point 20.
    int calls = 0;
    FrequencyExtensions().referenceCount = [] { return 1; };
    // The hook refers to the local vectors and the counter, so these must outlive the sweep that
    // calls it.
    FrequencyExtensions().reference = [&](int) {
        if (++calls == 21) Type("z");
        ResponseCurve reference = CurrentCurve();
        // The reference shares the current curve's polynomials but gets its own result arrays.
        // Otherwise its values would be written over those of the plotted curve.
        reference.gain = g.data(), reference.phase = p.data(), reference.delay = d.data();
        return reference;
    };
    PlotFrequencyResponse(nullptr);
    EXPECT_TRUE(Validity().frequencyValid);
    // The sweep finishes the point during which the key arrived and then stops. Points 0 to 20 are
    // kept, which makes 21 evaluations, and the response counts as valid although it is
    // incomplete.
    EXPECT_EQ(Plot().sweep.validCount, 20);
    EXPECT_EQ(Plot().sweep.pointIndex, 20);
    EXPECT_EQ(Plot().evaluatedPoints, 21);
    FrequencyExtensions().referenceCount = nullptr;

    // The waiting key reaches the canvas; then a shifted press far right and the arrows.
    MoveTo(ScreenX(Canvas(), 100), ScreenY(Canvas(), 300));
    Then([&] {
        // Shift is held only around the click and released at once, so that the arrow keys sent
        // later arrive unshifted.
        ShiftState(platform::LeftShift);
        Click(ScreenX(Canvas(), Canvas().width - 5), ScreenY(Canvas(), 300));
        ShiftState(0);
    });
    Then([&] {
        // The press lies far to the right of the last evaluated point, so the cursor is held at
        // index 20. The same press copies that point's frequency to the spectrum form.
        EXPECT_EQ(Plot().cursorIndex, 20);
        EXPECT_EQ(static_cast<double>(Forms().spectrum.inputFrequency->realValue),
                  FrequencyPlot().frequency[20]);
        CanvasArrow(scan::Right);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 20);
        CanvasArrow(scan::Left);
    });
    Then([&] {
        // From 19 the first Right moves to 20 and the second has no effect, since there is no
        // valid point beyond it.
        EXPECT_EQ(Plot().cursorIndex, 19);
        CanvasArrow(scan::Right);
        CanvasArrow(scan::Right);
    });
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 20);
        // The redraw caused by this key also completes the sweep. Points 21 to 150 are missing,
        // 130 in number, and 21 + 130 = 151.
        CanvasKey('F');
    });
    Run();
    EXPECT_EQ(Plot().sweep.validCount, 150);
    EXPECT_EQ(Plot().evaluatedPoints, 151) << "the redraw evaluates only the missing points";
}

TEST_F(FrequencyPlotTest, CursorReadoutAndRetainMessages) {
    PlotFrequencyResponse(nullptr);
    CanvasArrow(scan::Right);
    Then([&] {
        EXPECT_EQ(Plot().cursorIndex, 1);
        EXPECT_EQ(Plot().cursorColumn, Plot().transforms.PointX(1));
        // The readout strip holds text in c1.
        int readout = 0;
        // Looks only at a strip along the top left of the canvas, rows 2 to 9, so that the curve,
        // drawn in the same colour, adds little or nothing to the count.
        for (int x = 2; x < 300; ++x)
            for (int y = 2; y < 10; ++y)
                readout +=
                    Pixel(ScreenX(Canvas(), x), ScreenY(Canvas(), y)) == Program().PlotColors[0];
        EXPECT_GT(readout, 50);
        CanvasKey('x');
    });
    Run();
    EXPECT_TRUE(Plot().retainOldPlot);
    EXPECT_NE(Log().find("New plot retains old plot"), std::string::npos);
}

TEST_F(FrequencyPlotTest, DeviationBandsJoinTheSweepOnlyWhenTheStepIsPresentAndWanted) {
    GridFlag() = false;  // the grid shares the band colour
    // Selection 1 asks for the sensitivity analysis. The wish alone is not enough: as long as the
    // deviationStep hook is empty, the sweep leaves the bands out.
    Forms().sensitivity.doSensitivity->selected = 1;
    PlotFrequencyResponse(nullptr);
    EXPECT_FALSE(Plot().deviationOn) << "no deviation step built in";
    EXPECT_EQ(CanvasPixels(Program().PlotColors[2]), 0);

    int steps = 0;
    FrequencyExtensions().deviationStep = [&](const ResponseCurve& curve, const ResponsePoint&,
                                              int i, bool listOnly) {
        // The hook must be handed the plotted curve itself, recognised by the address of its gain
        // array, and in plotting mode, not list mode.
        EXPECT_EQ(curve.gain, FrequencyPlot().gain.data());
        EXPECT_FALSE(listOnly);
        // Constant half-widths of 10 dB and 20 degrees are enough to keep the band lines apart
        // from the curves.
        FrequencyPlot().gainDeviation[i] = 10;
        FrequencyPlot().phaseDeviation[i] = 20;
        ++steps;
    };
    // Without this the plot would count as valid and only be redrawn, and the new hook would not
    // be called.
    Validity().frequencyValid = false;
    PlotFrequencyResponse(nullptr);
    EXPECT_TRUE(Plot().deviationOn);
    EXPECT_EQ(steps, 151);
    EXPECT_GT(CanvasPixels(Program().PlotColors[2]), 100);

    // The adjoint network has no deviation.
    Forms().numerator.network->selected = 2;
    Validity().frequencyValid = false;
    PlotFrequencyResponse(nullptr);
    EXPECT_FALSE(Plot().deviationOn);
    // The count has not moved since the previous sweep: with this network chosen the hook is
    // skipped altogether, not merely left undrawn.
    EXPECT_EQ(steps, 151);
}

TEST_F(FrequencyPlotTest, GainBoxAtTheCursor) {
    Form().maximumGain->realValue = 0;
    PlotFrequencyResponse(nullptr);
    EXPECT_EQ(CanvasPixels(Program().PlotColors[5]), 0);
    CanvasArrow(scan::Right);
    CanvasKey('v');
    Run();
    // A 58 x 9 box in c6 less the digits written into it.
    const int box = CanvasPixels(Program().PlotColors[5]);
    // The full box has 58 * 9 = 522 pixels. The digits must leave more than 261 of them in the box
    // colour, and the upper limit shows that nothing else was painted in it.
    EXPECT_GT(box, 58 * 9 / 2);
    EXPECT_LE(box, 58 * 9);
}

TEST_F(FrequencyPlotTest, KeysOfCommandsNotBuiltInWriteANotice) {
    PlotFrequencyResponse(nullptr);
    // A key whose command has no implementation must still answer with a notice, so that the user
    // does not take it for a lost key press.
    CanvasKey('e');
    Run();
    EXPECT_NE(Log().find("* Not implemented"), std::string::npos);
}

TEST_F(FrequencyPlotTest, ColourKeysSwapAndRestore) {
    PlotFrequencyResponse(nullptr);
    // The palette before the first key, which C must bring back exactly and from which the
    // inverted colours are worked out.
    const auto original = Program().PlotColors;
    CanvasKey('c');
    Then([&] {
        for (int c : Program().PlotColors) EXPECT_EQ(c, Canvas().foreColor);
        CanvasKey('C');
    });
    Then([&] {
        EXPECT_EQ(Program().PlotColors, original);
        CanvasKey('i');
    });
    Run();
    // Inversion takes the complement within 16 colours, so 0 becomes 15 and 12 becomes 3. It is
    // tested after the restore, because after c alone all entries would be the same.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Program().PlotColors[k], 15 - original[k]);
}

// The program runs with division by zero, overflow and invalid operations trapped.
struct TrappedFaults {
    TrappedFaults() {
        // Exception flags left from earlier arithmetic are cleared before trapping is switched on,
        // since a pending flag could raise the signal at the next floating-point instruction.
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    }
    // Runs when the scope ends, however it ends, so that the following tests do not run with traps
    // on. It switches off every trap and does not restore an earlier setting.
    ~TrappedFaults() { fedisableexcept(FE_ALL_EXCEPT); }
};

TEST_F(FrequencyPlotTest, EmptyRangesAreDrawnFlatAndKeptByTheZoom) {
    struct Case {
        const char* name;
        double fmin, fmax, gmin, gmax, delayMin, delayMax;
        int scale;
        bool frequencyKept, gainKept;
    };
    // An empty range has width 0, and a scale computed as pixels divided by width would fault.
    // Frequency is tried on both scales because each computes its own width. An empty delay range
    // must not stop the other two from zooming.
    const Case cases[] = {
        {"frequency, linear", 1, 1, -80, 10, -10, 40, 2, true, false},
        {"frequency, log", 1, 1, -80, 10, -10, 40, 1, true, false},
        {"gain", 0.1, 1, -20, -20, -10, 40, 2, false, true},
        {"delay", 0.1, 1, -80, 10, 5, 5, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form().minimumFrequency->realValue = c.fmin;
        Form().maximumFrequency->realValue = c.fmax;
        Form().minimumGain->realValue = c.gmin;
        Form().maximumGain->realValue = c.gmax;
        Form().minimumDelay->realValue = c.delayMin;
        Form().maximumDelay->realValue = c.delayMax;
        Form().scale->selected = c.scale;
        Validity().frequencyValid = false;
        // Lives until the end of the loop body, so the traps cover the plot as well as the drag
        // that follows. A division by zero in either would end the test program with a signal.
        const TrappedFaults trapped;
        PlotFrequencyResponse(nullptr);
        EXPECT_TRUE(Validity().frequencyValid);
        // With equal ends every point has the same frequency, yet the sweep still runs through all
        // 150 segments.
        EXPECT_EQ(Plot().sweep.validCount, 150);
        EXPECT_GT(CanvasPixels(Program().PlotColors[0]), 100);
        // A rectangle dragged down and to the right zooms only the ranges that have a scale.
        PointerEvent(1001, 100, 100, 1);
        PointerEvent(257, 200, 200, 1);
        PointerEvent(1010, 200, 200, 0);
        // Compares whether the limit is unchanged with whether it should be. A range with a scale
        // must move at both ends, because the rectangle lies inside the plot; a range without one
        // must keep its exact value.
        EXPECT_EQ(Form().minimumFrequency->realValue == c.fmin, c.frequencyKept);
        EXPECT_EQ(Form().maximumFrequency->realValue == c.fmax, c.frequencyKept);
        EXPECT_EQ(Form().minimumGain->realValue == c.gmin, c.gainKept);
        EXPECT_EQ(Form().maximumGain->realValue == c.gmax, c.gainKept);
        EXPECT_TRUE(Validity().frequencyValid);
    }
}

TEST_F(FrequencyPlotTest, NegativeFrequenciesTurnTheLogScaleLinear) {
    Form().scale->selected = 1;
    Form().minimumFrequency->realValue = -3;
    Form().maximumFrequency->realValue = -0.01;
    {
        // The inner block limits the traps to the plot itself. A logarithm of the negative limits
        // would be an invalid operation and be caught here.
        const TrappedFaults trapped;
        PlotFrequencyResponse(nullptr);
    }
    EXPECT_FALSE(ScaleIsLog());
    EXPECT_EQ(Plot().sweep.validCount, 150);
    // The sweep runs upwards from -3, so the last point is the limit nearest to zero.
    EXPECT_NEAR(FrequencyPlot().frequency[150], -0.01, 1e-12);
    EXPECT_GT(CanvasPixels(Program().PlotColors[0]), 100);
}

}  // namespace
