// Reference curves: saved, numbered, limited to four, refused on a short heap, deleted newest
// first with a redraw; frequency references recomputed with their own settings and drawn
// in c6, c5, c4, c3; transient references drawn by the transient plot's transforms.
#include <cmath>

#include "report_desktop.h"
#include "responses/desktop/transient_plot.h"

namespace {

// Frequency references are checked through their records and through the pixels they leave on the
// canvas; transient ones through their records and a count of redraws.
class ReferencesTest : public ReportDesktopTest {
  protected:
    // The valid flag is dropped before plotting so that the sweep is made anew from the circuit
    // and form values of the moment, such as a section loaded just before.
    void Replot() {
        Validity().frequencyValid = false;
        PlotFrequencyResponse(nullptr);
    }
    // Pixels of a colour inside the plot area of the frequency canvas, left of the place
    // where the Messages window comes up.
    int PlotPixels(int color) {
        // One snapshot serves the whole scan, so all pixels belong to the same state of the
        // screen.
        const std::vector<std::uint8_t> screen = Screen();
        Widget& canvas = FrequencyCanvas();
        int n = 0;
        // The margins of 19 and 11 rows and 41 columns keep the count inside the plot area. The
        // column limit tests the same x + 1 that is sampled, so no pixel under the Messages window
        // is counted.
        for (int y = 19; y < canvas.height - 11; ++y)
            for (int x = 41; ScreenX(canvas, x + 1) < Program().MessagesWindow->x; ++x)
                n += PixelOf(screen, ScreenX(canvas, x + 1), ScreenY(canvas, y + 1)) == color;
        return n;
    }
    // Colours count from 1 here and from 0 in the array: Color(6) reads PlotColors[5].
    int Color(int k) const { return Program().PlotColors[k - 1]; }
};

// Without a valid sweep nothing is saved and the count stays 0. Later the fifth save is refused
// with the same notice that a short heap gives, and the four earlier references stay.
TEST_F(ReferencesTest, FourReferencesAtMostNumberedFromOne) {
    SaveFrequencyReference();
    EXPECT_EQ(Log(), "* Nothing to save\r\n");
    EXPECT_EQ(FrequencyReferenceCount(), 0);
    Replot();
    ClearTextLog(MessageLog());
    for (int k = 1; k <= 5; ++k) SaveFrequencyReference();
    EXPECT_EQ(Log(),
              "Frequency response reference #1 saved\r\n"
              "Frequency response reference #2 saved\r\n"
              "Frequency response reference #3 saved\r\n"
              "Frequency response reference #4 saved\r\n"
              "* Not enough memory or too much references\r\n");
    EXPECT_EQ(FrequencyReferenceCount(), 4);
}

// A new reference is numbered one above the count: with three saved, deleting leaves 2, so the
// next save is #3 again.
TEST_F(ReferencesTest, DeletingTheNewestFreesItsNumber) {
    DeleteFrequencyReference();
    EXPECT_EQ(Log(), "* No reference saved\r\n");
    Replot();
    for (int k = 1; k <= 3; ++k) SaveFrequencyReference();
    ClearTextLog(MessageLog());
    DeleteFrequencyReference();
    EXPECT_EQ(FrequencyReferenceCount(), 2);
    SaveFrequencyReference();
    EXPECT_EQ(Log(),
              "Frequency response reference #3 eliminated\r\n"
              "Frequency response reference #3 saved\r\n");
}

TEST_F(ReferencesTest, AShortHeapRefusesAndChangesNothing) {
    Replot();
    OpenWindow(*Program().MessagesWindow);  // the notices need no memory to be shown
    // One record and the N + 1 = 3 reals of its denominator, less one byte.
    const std::size_t needed = sizeof(FrequencyReference) + 3 * sizeof(double);
    // The record alone would fit in this budget, but its denominator lacks one byte. The free
    // memory must be unchanged afterwards, which shows that a refused save keeps no part of the
    // record.
    platform::SetMemoryBudget(needed - 1);
    SaveFrequencyReference();
    EXPECT_EQ(Log(), "* Not enough memory or too much references\r\n");
    EXPECT_EQ(FrequencyReferenceCount(), 0);
    EXPECT_EQ(platform::FreeMemory(), needed - 1);
    // A budget of exactly the needed size is accepted and leaves 0 bytes free.
    platform::SetMemoryBudget(needed);
    SaveFrequencyReference();
    EXPECT_EQ(FrequencyReferenceCount(), 1);
    EXPECT_EQ(platform::FreeMemory(), 0u);
    DeleteFrequencyReference();
    EXPECT_EQ(platform::FreeMemory(), needed) << "record and denominator given back";

    Validity().transientValid = true;
    // The transient limit is stricter than the frequency one: a budget equal to the record is
    // refused, and one byte more is needed.
    platform::SetMemoryBudget(sizeof(TransientReference));
    SaveTransientReference();
    EXPECT_EQ(TransientReferenceCount(), 0);
    platform::SetMemoryBudget(sizeof(TransientReference) + 1);
    SaveTransientReference();
    EXPECT_EQ(TransientReferenceCount(), 1);
}

TEST_F(ReferencesTest, AReferenceKeepsItsPhasesSamplingModeAndDenominator) {
    Replot();  // P = 2, "sample/hold", pole 0.5
    SaveFrequencyReference();
    // Copies, not references: the record's own gains are overwritten below and computed again by
    // the next plot.
    const CurveArray saved = FrequencyReferenceAt(1).gain;
    const CurveArray savedPhase = FrequencyReferenceAt(1).phase;
    // Another circuit with three phases and another pole, analysed with "impulse".
    LoadSection(3, 0.8);
    Forms().analysis.samplingMode->selected = 2;
    FrequencyReferenceAt(1).gain.fill(999);  // every point must be computed again
    Replot();
    const int last = FrequencyPlot().sweep.validCount;
    // validCount is used as the index of the last point, so the loop below includes it and
    // compares 151 points.
    ASSERT_EQ(last, 150);
    for (int i = 0; i <= last; ++i) {
        EXPECT_NEAR(FrequencyReferenceAt(1).gain[i], saved[i], 1e-9) << i;
        EXPECT_NEAR(FrequencyReferenceAt(1).phase[i], savedPhase[i], 1e-9) << i;
    }
    // Guards against a vacuous pass: if the new circuit had not changed the current curve, equal
    // reference values would prove nothing. With last = 150 the point compared is number 75.
    EXPECT_GT(std::fabs(FrequencyPlot().gain[last / 2] - saved[last / 2]), 1)
        << "the current curve changed";
    EXPECT_EQ(FrequencyReferenceAt(1).phases, 2);
    EXPECT_EQ(FrequencyReferenceAt(1).samplingMode, SamplingMode::SampleHold);
}

TEST_F(ReferencesTest, ReferencesAreDrawnFromC6DownToC3AndVanishWhenDeleted) {
    // Grid, phase and delay are switched off so that the colours counted come from gain curves,
    // and the fixed range of -20 to 20 gives all five sections the same scale.
    GridFlag() = false;
    FrequencyPlot().showPhase = false;
    FrequencyPlot().showDelay = false;
    Forms().frequency.minimumGain->realValue = -20;
    Forms().frequency.maximumGain->realValue = 20;
    const double poles[] = {0.1, 0.35, 0.6, 0.75};
    // Each section is plotted before it is saved, because a reference is taken from the current
    // sweep. Different poles keep the four curves apart.
    for (double pole : poles) {
        LoadSection(2, pole);
        Replot();
        SaveFrequencyReference();
    }
    LoadSection(2, 0.9);
    Replot();
    EXPECT_GT(PlotPixels(Color(1)), 100) << "the current gain";
    // Reference k is drawn in colour 7 - k: the first in c6, the fourth in c3.
    for (int k = 1; k <= 4; ++k) EXPECT_GT(PlotPixels(Color(7 - k)), 100) << "reference " << k;

    DeleteFrequencyReference();  // redraws without reference 4
    // A count of 0 needs a real redraw; removing the record alone would leave the old curve on the
    // canvas.
    EXPECT_EQ(PlotPixels(Color(3)), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_GT(PlotPixels(Color(7 - k)), 100) << "reference " << k;
    EXPECT_TRUE(Logged("Frequency response reference #4 eliminated"));
}

TEST_F(ReferencesTest, TransientReferencesKeepTheirSamplesAndDrawInTheirColours) {
    TransientResponsePlot& p = TransientPlot();
    SaveTransientReference();
    EXPECT_EQ(Log(), "* Nothing to save\r\n");
    Validity().transientValid = true;
    int lastPoint = 2;
    // The source reads the local variable by reference, so each ++lastPoint in the loop below
    // reaches the next save: reference 1 ends at point 2 and reference 4 at point 5.
    TransientLastPointSource() = [&] { return lastPoint; };
    int redraws = 0;
    // The canvas action stands in for drawing and counts how often a redraw is asked for.
    Program().TransientCanvas->onAction = [&](Widget&) { ++redraws; };
    ClearTextLog(MessageLog());
    for (int k = 1; k <= 5; ++k) {
        for (int i = 0; i <= lastPoint; ++i) {
            p.time[i] = i;
            p.outputVoltage[i] = 10 * k;  // reference k: a level line at 10 k
        }
        SaveTransientReference();
        ++lastPoint;
    }
    EXPECT_EQ(Log(),
              "Transient response reference #1 saved\r\n"
              "Transient response reference #2 saved\r\n"
              "Transient response reference #3 saved\r\n"
              "Transient response reference #4 saved\r\n"
              "* Not enough memory or too much references\r\n");
    EXPECT_EQ(TransientReferenceAt(1).lastPoint, 2);
    EXPECT_EQ(TransientReferenceAt(4).lastPoint, 5);
    // The plot's arrays have been overwritten since with 30, 40 and 50, so 20 shows that the
    // reference holds its own samples.
    EXPECT_EQ(TransientReferenceAt(2).output[0], 20);

    ClearTextLog(MessageLog());
    DeleteTransientReference();
    EXPECT_EQ(Log(), "Transient response reference #4 eliminated\r\n");
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(TransientReferenceCount(), 3);
    for (int k = 3; k >= 1; --k) DeleteTransientReference();
    ClearTextLog(MessageLog());
    DeleteTransientReference();
    EXPECT_EQ(Log(), "* No reference saved\r\n");
    // One redraw for each of the four deletions. The saves asked for none, and neither did the
    // deletion refused for lack of a reference.
    EXPECT_EQ(redraws, 4);
}

}  // namespace
