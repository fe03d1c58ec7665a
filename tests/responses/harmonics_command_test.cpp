// The output-spectrum command on the desktop: the lines and value boxes drawn over the
// frequency-response plot, the listing, the "E" and "W" keys and the refusals.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "responses/output_harmonics.h"
#include "sensitivity_desktop.h"

namespace {

constexpr double TwoPi = 6.283185307179586;

class HarmonicsCommand : public SensitivityDesktop {
  protected:
    void SetUp() override {
        SensitivityDesktop::SetUp();
        LoadCircuit(DampedIntegratorNetlist(), 5);
        GridFlag() = false;
        FrequencyResponseForm& f = Forms().frequency;
        f.minimumFrequency->realValue = 0;
        f.maximumFrequency->realValue = TwoPi;  // fs' in rad/s
        f.minimumGain->realValue = -40;
        f.maximumGain->realValue = 10;
        Forms().spectrum.inputFrequency->realValue = 1;
    }
    void PressSpectrum(Widget* button) {
        OpenWindow(*Forms().spectrum.window);
        Click(ScreenX(*button, 6), ScreenY(*button, 5));
        Run();
    }
    HarmonicLine Line(int i, int s) {
        HarmonicsInputs inputs;
        inputs.circuit = &Circuit();
        inputs.store = &Store();
        inputs.outputNode = 5;
        inputs.ranges = {1, 2, 1, 2};
        inputs.units = CurrentSweepUnits();
        return ComputeHarmonicLine(inputs, i, s, 1);
    }
    int LineX(double f) {
        const PlotTransforms& t = FrequencyPlot().transforms;
        return NearestPixel(t.a * f + t.b);
    }
};

TEST_F(HarmonicsCommand, PlotDrawsTheInputLineAndItsMirrorWithValueBoxes) {
    PressSpectrum(Forms().spectrum.plot);
    ASSERT_TRUE(Validity().frequencyValid);
    const PlotTransforms& t = FrequencyPlot().transforms;
    const std::vector<std::uint8_t> screen = Screen();
    struct Expected {
        int i, s, color;
    };
    for (const Expected& e : {Expected{0, 1, Color(2)}, Expected{1, -1, Color(6)}}) {
        SCOPED_TRACE(e.i);
        const HarmonicLine line = Line(e.i, e.s);
        const int x = LineX(static_cast<double>(line.frequency));
        const int y = t.GainY(line.gainDb);
        ASSERT_LT(y, t.bottom - 30);
        // The vertical line from the axis up to the gain, in its colour (the gain curve and
        // the axis cross it in places).
        int onLine = 0;
        for (int yy = y; yy < t.bottom; ++yy) onLine += CanvasPixel(screen, x, yy) == e.color;
        EXPECT_GT(onLine, (t.bottom - y) * 3 / 4);
        EXPECT_NE(CanvasPixel(screen, x, y - 2), e.color);
        // The box right of the line, with the gain and the phase written in colour 0.
        int box = 0, ink = 0;
        for (int yy = y; yy <= y + 20; ++yy)
            for (int xx = x + 1; xx <= x + 55; ++xx) {
                box += CanvasPixel(screen, xx, yy) == Color(3);
                ink += CanvasPixel(screen, xx, yy) == 0;
            }
        EXPECT_GT(box, 55 * 21 / 2);
        EXPECT_GT(ink, 40);
    }
}

// The mirror line close to the end of the axis: its box moves left to stay on the canvas.
TEST_F(HarmonicsCommand, AValueBoxAtTheRightEdgeStaysInsideTheCanvas) {
    Forms().frequency.maximumFrequency->realValue = 5.3;  // the mirror line lies at 5.2832
    PressSpectrum(Forms().spectrum.plot);
    const PlotTransforms& t = FrequencyPlot().transforms;
    const std::vector<std::uint8_t> screen = Screen();
    const HarmonicLine line = Line(1, -1);
    const int x = LineX(static_cast<double>(line.frequency));
    const int y = t.GainY(line.gainDb);
    ASSERT_GT(x + 55, t.right) << "the box would be cut at the edge";
    ASSERT_LT(y, t.bottom - 30);
    // The box spans the last 55 columns, both of its sides in colour c3.
    for (int side : {t.right - 54, t.right}) {
        int box = 0;
        for (int yy = y; yy <= y + 20; ++yy) box += CanvasPixel(screen, side, yy) == Color(3);
        EXPECT_GT(box, 15) << side;
    }
    int ink = 0;
    for (int yy = y; yy <= y + 20; ++yy)
        for (int xx = t.right - 54; xx <= t.right; ++xx) ink += CanvasPixel(screen, xx, yy) == 0;
    EXPECT_GT(ink, 40);
}

TEST_F(HarmonicsCommand, ListButtonAndWKeyListTheLines) {
    PressSpectrum(Forms().spectrum.list);
    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    const auto n = lines.size();
    EXPECT_EQ(lines[n - 4], "Output spectrum for N(5)");
    EXPECT_EQ(lines[n - 3], "Input frequency:    1.000000000000000 rd/s");
    EXPECT_EQ(lines[n - 2], HarmonicListingLine(Line(0, 1), "rd/s"));
    EXPECT_EQ(lines[n - 1], HarmonicListingLine(Line(1, -1), "rd/s"));
    EXPECT_EQ(lines[n - 2].substr(0, 22), "f(0, 1):   1.0000 rd/s");
    EXPECT_EQ(lines[n - 1].substr(0, 22), "f(1,-1):   5.2832 rd/s");
    // The input line is the frequency response at fin.
    ResponseCurve curve = CurrentCurve();
    const ResponsePoint point = ComputeResponsePoint(curve, 1, CurrentSweepUnits());
    EXPECT_EQ(lines[n - 2].substr(22), RealToText(point.gainDb, 10, 4) + " dB" +
                                           RealToText(point.phaseDegrees, 10, 4) + " deg");

    // "W" on the plot lists too, from the cursor's frequency.
    FrequencyPlot().cursorIndex = 0;
    OpenWindow(*Program().DesktopWindow);  // the Messages window came to the front
    CanvasKey('q');  // a key of no command: a cursor update copies frequency[0] = 0
    CanvasKey('w');
    Run();
    lines = LogLines();
    std::size_t h = lines.size() - 1;
    while (h > 0 && lines[h].rfind("Input frequency:", 0) != 0) --h;
    ASSERT_GT(h, n - 1);
    ASSERT_LT(h + 2, lines.size());
    EXPECT_EQ(lines[h], "Input frequency:    0.000000000000000 rd/s");
    EXPECT_EQ(lines[h + 1].substr(0, 8), "f(0,-1):");
    EXPECT_EQ(lines[h + 2].substr(0, 8), "f(0, 1):");
    EXPECT_EQ(lines[h + 1].substr(8), lines[h + 2].substr(8)) << "fin = 0: each line twice";
}

TEST_F(HarmonicsCommand, RepeatedEDoesNotAccumulateBoxes) {
    PlotFrequencyResponse(nullptr);
    CanvasKey('e');
    std::vector<std::uint8_t> first;
    Then([&] {
        first = Screen();
        CanvasKey('E');
    });
    Run();
    EXPECT_EQ(Differences(first, Screen()), 0);
    EXPECT_NE(Differences(first,
                          [&] {
                              PlotFrequencyResponse(nullptr);
                              return Screen();
                          }()),
              0);
}

TEST_F(HarmonicsCommand, RefusalsWithoutAnalysisAndForTheAdjointNetwork) {
    Forms().numerator.network->selected = 2;
    const std::size_t lines = LogLines().size();
    PressSpectrum(Forms().spectrum.list);
    EXPECT_EQ(LogLines().size(), lines) << "the adjoint network: silently nothing";
    Validity().analysisValid = false;
    PressSpectrum(Forms().spectrum.plot);
    EXPECT_EQ(LogLines().back(), "* No analysis made");
}

TEST_F(HarmonicsCommand, ANonPositiveSamplingFrequencyIsRefused) {
    PlotFrequencyResponse(nullptr);
    for (double fs : {0.0, -1.0}) {
        SCOPED_TRACE(fs);
        Forms().analysis.samplingFrequency->realValue = fs;
        const std::size_t lines = LogLines().size();
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
        OpenWindow(*Program().DesktopWindow);
        CanvasKey('e');
        Run();
        PressSpectrum(Forms().spectrum.list);
        CloseWindow(*Forms().spectrum.window);
        fedisableexcept(FE_ALL_EXCEPT);
        const std::vector<std::string> after = LogLines();
        ASSERT_EQ(after.size(), lines + 2);
        EXPECT_EQ(after[lines], "* Sampling frequency must be positive");
        EXPECT_EQ(after[lines + 1], "* Sampling frequency must be positive");
    }
}

}  // namespace
