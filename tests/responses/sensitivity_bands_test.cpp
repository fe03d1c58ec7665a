// The deviation bands of the frequency-response plot, the "Do sensitivity analysis"
// reaction, and the "S" key's listing with and without the gain discount, on a headless
// desktop with a real analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>

#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "responses/sensitivity.h"
#include "sensitivity_desktop.h"

namespace {

// Plots the frequency response of a really analysed circuit and compares the screen with the
// plot's own numbers. The fixture loads the damped integrator and fixes the gain range, the number
// of segments and the variability; a test then sets the form, plots, and reads the deviation
// arrays, the pixels or the log. Forms, validity flags and plot data are shared state, so where a
// changed setting must reach a new sweep the test clears frequencyValid before plotting again.
// Keys and clicks are handled in Run, so their effects are checked after it or inside Then.
class SensitivityBands : public SensitivityDesktop {
  protected:
    void SetUp() override {
        SensitivityDesktop::SetUp();
        LoadCircuit(DampedIntegratorNetlist(), 5);
        GridFlag() = false;  // the grid shares the bands' colour
        FormSet& forms = Forms();
        forms.frequency.minimumGain->realValue = -40;
        forms.frequency.maximumGain->realValue = 10;
        // 100 segments have 101 end points, so the indices 0 to 100 in the loops and the cursor
        // index 40 are all valid.
        forms.frequency.segments->intValue = 100;
        // A factor of 1 leaves the deviations unscaled, so the listed line can be compared
        // directly with the plot's arrays.
        forms.sensitivity.variability->realValue = 1;
    }

    // Only writes the form fields; the choice shows at the next plot. In doSensitivity item 1 is
    // yes and item 2 is no.
    void TurnOn(Combination combination) {
        Forms().sensitivity.doSensitivity->selected = 1;
        Forms().sensitivity.deviation->selected = combination == Combination::Statistic ? 1 : 2;
    }

    // Pixels of colour c3 inside the plot area, and how many of them lie on none of the
    // lines value[i] + sign V deviation[i] of the bands given.
    struct BandPixels {
        int total = 0;
        int stray = 0;
    };
    // Sign 1 stands for the upper band, -1 for the lower one and 0 for the curve itself. With no
    // signs every pixel found is stray, and total still counts them all.
    BandPixels CountBandPixels(const std::vector<int>& signs, bool withPhase) {
        const FrequencyResponsePlot& plot = FrequencyPlot();
        const PlotTransforms& t = plot.transforms;
        const std::vector<std::uint8_t> screen = Screen();
        BandPixels pixels;
        for (int x = 41; x < t.right; ++x) {
            // Finds the segment from point i - 1 to point i that spans x. With points at 41, 45
            // and 49, x = 46 stops at i = 2, the segment from 45 to 49. Starting at 1 keeps i - 1
            // valid, and pixels past the last point use the last segment.
            int i = 1;
            while (i < t.segments && t.PointX(i) < x) ++i;
            for (int y = 19; y < t.bottom; ++y) {
                if (CanvasPixel(screen, x, y) != Color(3)) continue;
                ++pixels.total;
                bool onBand = false;
                for (int sign : signs) {
                    // A steep segment covers many rows in one column, so the whole span between
                    // its ends is accepted, plus one pixel for rounding: ends at 100 and 104
                    // accept rows 99 to 105.
                    const auto near = [&](int y0, int y1) {
                        return std::min(y0, y1) - 1 <= y && y <= std::max(y0, y1) + 1;
                    };
                    const auto gain = [&](int k) {
                        return t.GainY(FrequencyPlot().gain[k] +
                                       sign * FrequencyPlot().gainDeviation[k]);
                    };
                    const auto phase = [&](int k) {
                        return t.PhaseBandY(FrequencyPlot().phase[k] +
                                            sign * FrequencyPlot().phaseDeviation[k]);
                    };
                    // One matching band is enough, since bands may cross or overlap.
                    onBand = onBand || near(gain(i - 1), gain(i)) ||
                             (withPhase && near(phase(i - 1), phase(i)));
                }
                pixels.stray += !onBand;
            }
        }
        return pixels;
    }
};

TEST_F(SensitivityBands, StatisticBandsLieOnBothSidesOfGainAndPhase) {
    TurnOn(Combination::Statistic);
    PlotFrequencyResponse(nullptr);
    ASSERT_TRUE(FrequencyPlot().deviationOn);
    // Every transconductor is selected after reading; Gm_MO alone gives 8.7 dB.
    for (int i = 0; i <= 100; ++i) {
        ASSERT_GT(FrequencyPlot().gainDeviation[i], 0.1) << i;
        ASSERT_GT(FrequencyPlot().phaseDeviation[i], 0.1) << i;
    }
    const BandPixels both = CountBandPixels({-1, 1}, true);
    // A floor on the total, because zero stray pixels would also hold for a plot without bands.
    EXPECT_GT(both.total, 400);
    EXPECT_EQ(both.stray, 0);
    // The lower bands are really there: they are not all on the upper ones.
    EXPECT_GT(CountBandPixels({1}, true).stray, 100);
}

TEST_F(SensitivityBands, DeterministicBandsOnlyAbove) {
    TurnOn(Combination::Deterministic);
    PlotFrequencyResponse(nullptr);
    // The lower sign is left out, so a band drawn below a curve would count as stray.
    const BandPixels upper = CountBandPixels({1}, true);
    EXPECT_GT(upper.total, 200);
    EXPECT_EQ(upper.stray, 0);
    // Without the phase curve its band goes too.
    FrequencyPlot().showPhase = false;
    PlotFrequencyResponse(nullptr);
    // With withPhase false, pixels left over from the phase band have no line to match and become
    // stray.
    const BandPixels gainOnly = CountBandPixels({1}, false);
    EXPECT_EQ(gainOnly.stray, 0);
    EXPECT_LT(gainOnly.total, upper.total);
}

TEST_F(SensitivityBands, NoBandsWhenOffOrNotAvailable) {
    // The change runs after TurnOn so that it can switch the analysis off again. Fields that
    // TurnOn does not set keep their value, so the calls below restore them between cases.
    const auto bandless = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        TurnOn(Combination::Statistic);
        change();
        Validity().frequencyValid = false;
        PlotFrequencyResponse(nullptr);
        EXPECT_FALSE(FrequencyPlot().deviationOn);
        EXPECT_EQ(CountBandPixels({}, false).total, 0);
    };
    bandless("off", [] { Forms().sensitivity.doSensitivity->selected = 2; });
    bandless("unsampled input", [] { Forms().analysis.samplingMode->selected = 3; });
    Forms().analysis.samplingMode->selected = 1;
    // LoadCircuit analysed for node 5 and put it in both output-node fields; node 2 makes the two
    // differ.
    bandless("another output node", [] { Forms().numerator.outputNode->intValue = 2; });
    Forms().numerator.outputNode->intValue = 5;
    bandless("adjoint network", [] { Forms().numerator.network->selected = 2; });
}

TEST_F(SensitivityBands, NothingSelectedGivesBandsOnTheCurves) {
    TurnOn(Combination::Statistic);
    SelectOnly({});
    PlotFrequencyResponse(nullptr);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_EQ(FrequencyPlot().gainDeviation[i], 0);
        EXPECT_EQ(FrequencyPlot().phaseDeviation[i], 0);
    }
    // With all deviations 0 the bands fall on the curves, hence the single sign 0.
    EXPECT_EQ(CountBandPixels({0}, true).stray, 0);
}

TEST_F(SensitivityBands, ChoosingYesInvalidatesTheSweepAndOpensTheFrequencyForm) {
    PlotFrequencyResponse(nullptr);
    ASSERT_TRUE(Validity().frequencyValid);
    Widget& choice = *Forms().sensitivity.doSensitivity;
    OpenWindow(*Forms().sensitivity.window);
    // "no" first: nothing happens.
    const int yes = 8 * 23 + 10, no = yes + 30;  // past the title, into each item
    Click(ScreenX(choice, no), ScreenY(choice, 5));
    // These checks run between the two clicks, so they see what "no" left behind before "yes" is
    // clicked.
    Then([&] {
        EXPECT_TRUE(Validity().frequencyValid);
        EXPECT_FALSE(Forms().frequency.window->isOpen);
        Click(ScreenX(choice, yes), ScreenY(choice, 5));
    });
    Run();
    EXPECT_EQ(choice.selected, 1);
    EXPECT_FALSE(Validity().frequencyValid);
    EXPECT_EQ(Toolkit().TopWindow, Forms().frequency.window);
}

TEST_F(SensitivityBands, SKeyListsAtTheCursorAndTheDiscountTakesTheGainSensitivitiesOff) {
    TurnOn(Combination::Statistic);
    Forms().sensitivity.gainDiscount->selected = 2;  // "0"
    SelectOnly({"Gm_MA", "Gm_MD"});
    PlotFrequencyResponse(nullptr);
    FrequencyPlot().cursorIndex = 40;
    const double f = FrequencyPlot().frequency[40];
    const double before = FrequencyPlot().gainDeviation[40];
    CanvasKey('s');
    Run();
    EXPECT_TRUE(Validity().sensitivityListed);
    std::vector<std::string> lines = LogLines();
    auto header = std::find(lines.begin(), lines.end(), "Selected sensitivities dLnT(jw)/dLn(x):");
    ASSERT_NE(header, lines.end());
    // Header, frequency, two elements and deviation make five lines; header[1] to header[4] may
    // only be read once they exist.
    ASSERT_GE(lines.end() - header, 5);
    EXPECT_EQ(header[1], "Frequency:" + RealToText(f, 13, 6) + " rd/s");
    EXPECT_EQ(header[2].rfind("Gm_MA:", 0), 0u);
    EXPECT_EQ(header[3].rfind("Gm_MD:", 0), 0u);
    EXPECT_EQ(header[4], DeviationLine(before, FrequencyPlot().phaseDeviation[40]));
    const double listedA = Circuit().elements[ElementNamed("Gm_MA")].sensitivity;
    // The sum is -(2(z - 1) + 0.5z) / (2.5z - 2) = -1 at every frequency, so no value of z is
    // needed here.
    EXPECT_NEAR(listedA + Circuit().elements[ElementNamed("Gm_MD")].sensitivity, -1, 1e-9);
    // "0": listed, but nothing is taken off.
    Validity().frequencyValid = false;
    PlotFrequencyResponse(nullptr);
    EXPECT_EQ(FrequencyPlot().gainDeviation[40], before);

    // "s": the sweep is recomputed with the listed real parts subtracted.
    Forms().sensitivity.gainDiscount->selected = 1;
    FrequencyPlot().cursorIndex = 40;
    CanvasKey('S');
    Run();
    lines = LogLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "The gain sensitivities above will be discounted"),
        lines.end());
    EXPECT_TRUE(Validity().sensitivityListed);
    EXPECT_TRUE(Validity().frequencyValid);
    EXPECT_EQ(Toolkit().TopWindow, Program().DesktopWindow);
    // The discount was taken at this very point, so each real part minus itself leaves 0. At index
    // 0 the sensitivities differ from the listed ones and a remainder stays.
    EXPECT_NEAR(FrequencyPlot().gainDeviation[40], 0, 1e-9);
    EXPECT_GT(FrequencyPlot().gainDeviation[0], 0.01);
    // The listing itself is never discounted.
    EXPECT_EQ(Circuit().elements[ElementNamed("Gm_MA")].sensitivity, listedA);
}

TEST_F(SensitivityBands, SKeyWithoutDeviationOnlyMovesTheCursor) {
    PlotFrequencyResponse(nullptr);
    CanvasKey('s');
    Run();
    EXPECT_FALSE(Validity().sensitivityListed);
    EXPECT_EQ(Log().find("Selected sensitivities"), std::string::npos);
}

TEST_F(SensitivityBands, SKeyIsRefusedWithoutAPositiveSamplingFrequency) {
    TurnOn(Combination::Statistic);
    PlotFrequencyResponse(nullptr);
    Forms().analysis.samplingFrequency->realValue = 0;
    // Flags left by earlier arithmetic are cleared first, since a stale one could trap as soon as
    // the traps are enabled.
    std::feclearexcept(FE_ALL_EXCEPT);
    // A division by the zero frequency now ends the test with a signal, so the refusal must come
    // before such arithmetic.
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    CanvasKey('S');
    Run();
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(LogLines().back(), "* Sampling frequency must be positive");
    EXPECT_EQ(Log().find("Selected sensitivities"), std::string::npos);
    EXPECT_FALSE(Validity().sensitivityListed);
}

}  // namespace
