// Every example netlist read, analysed and swept through the desktop's own buttons: gain and
// phase match the transfer function worked out by hand for it, for the sampled-and-held and
// the impulse input. Tolerance: 1e-6 dB in gain and 1e-5 degrees in phase.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

#include "../ui/toolkit_fixture.h"
#include "app/command_registry.h"
#include "app/program_reset.h"
#include "polynomials/desktop/plot_frame.h"
#include "responses/desktop/frequency_plot.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

using Complex = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;

// The transfer function is kept free of the input's sampling effect, which the test multiplies in,
// so one entry serves both sampling modes. z is the delay operator of a full period and w that of
// one phase, so z = w^phases.
struct Example {
    const char* file;
    int phases;
    int outputNode;
    int outputPhase;  // input always in phase 1
    std::function<Complex(Complex z, Complex w)> transfer;
};

// The transfer functions of the examples, from the element values in their comment lines.
const Example Examples[] = {
    {"memory_cell.net", 2, 3, 2, [](Complex, Complex w) { return -0.9802960494 / w; }},
    {"sc_integrator.net", 2, 5, 2, [](Complex z, Complex w) { return 0.25 * w / (z - 1.0); }},
    {"sc_integrator.net", 2, 5, 1, [](Complex z, Complex) { return 0.25 / (z - 1.0); }},
    {"si_integrator.net", 2, 5, 1, [](Complex z, Complex) { return -0.25 * z / (z - 1.0); }},
    {"si_integrator.net", 2, 5, 2, [](Complex z, Complex w) { return -0.25 * w / (z - 1.0); }},
    {"si_biquad.net", 2, 2, 1,
     [](Complex z, Complex) { return z * (z - 1.0) / (1.25 * z * z - 2.0 * z + 1.0); }},
    {"si_biquad.net", 2, 6, 1,
     [](Complex z, Complex) { return -0.5 * z * z / (1.25 * z * z - 2.0 * z + 1.0); }},
    {"three_phase.net", 3, 6, 3, [](Complex z, Complex w) { return -2.0 * w / (z - 1.0); }},
};

// The index points into Examples, which keeps the parameter small and lets the test's name be
// built from the same entry.
struct Case {
    int example;
    int samplingMode;  // 1 sample/hold, 2 impulse
};

class ExampleResponse : public ToolkitTest, public testing::WithParamInterface<Case> {
  protected:
    // The forms, validity flags and plot are reached through global accessors, so the program
    // state is reset and the desktop rebuilt for each case.
    void SetUp() override {
        ToolkitTest::SetUp();
        ResetProgramState();
        RegisterAllCommands();
        CreateMenus();
        CreateForms("");
        CreatePlotWindows();
        OpenWindow(*Program().DesktopWindow);
    }

    void ClickButton(Widget& button) {
        // The window that owns the button is opened first, so that the click, placed a few pixels
        // inside the button, has it on the screen.
        OpenWindow(*button.owner);
        Click(ScreenX(button, 6), ScreenY(button, 5));
    }
};

double DegreesApart(double a, double b) {
    // fmod leaves a difference between -360 and 360, and one more turn brings it within 180 either
    // way. For 179 and -179 the difference 358 becomes -2, so they are 2 degrees apart.
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::abs(d);
}

TEST_P(ExampleResponse, GainAndPhaseMatchTheHandDerivedTransferFunction) {
    const Example& example = Examples[GetParam().example];
    FormSet& forms = Forms();
    forms.netlistFile.filename->text = std::string(BLIV_SOURCE_DIR) + "/examples/" + example.file;
    forms.netlistFile.phases->intValue = static_cast<std::int16_t>(example.phases);
    ClickButton(*forms.netlistFile.read);
    // Each later stage is a callback that relies on what the previous click achieved. The
    // callbacks capture locals by reference, so Run has to happen inside this test body. A failed
    // ASSERT leaves only its own callback, which is why validity is checked again after Run.
    Then([&] {
        ASSERT_TRUE(Validity().netlistValid) << TextLogContents(MessageLog());
        forms.analysis.samplingMode->selected = static_cast<std::int16_t>(GetParam().samplingMode);
        ClickButton(*forms.analysis.analyze);
    });
    // "Analyze" ends with the main menu popped up: both buttons dismiss it.
    Then([&] {
        if (Toolkit().OpenMenu != nullptr) {
            Buttons(platform::LeftButton | platform::RightButton);
            Release();
        }
    });
    Then([&] {
        ASSERT_TRUE(Validity().analysisValid) << TextLogContents(MessageLog());
        forms.numerator.outputNode->intValue = static_cast<std::int16_t>(example.outputNode);
        forms.numerator.type->selected = 1;  // "Partial"
        forms.numerator.inputPhase->intValue = 1;
        forms.numerator.outputPhase->intValue = static_cast<std::int16_t>(example.outputPhase);
        // Starting above zero avoids z = 1, where the integrators have their pole and the hold
        // factor below would divide zero by zero.
        forms.frequency.minimumFrequency->realValue = 0.05;
        forms.frequency.maximumFrequency->realValue = 3.05;
        forms.frequency.segments->intValue = 6;
        ClickButton(*forms.frequency.plot);
    });
    Run();
    ASSERT_TRUE(Validity().frequencyValid);
    // validCount is the index of the last valid point, so six segments give 6 and the loop visits
    // seven points.
    ASSERT_EQ(FrequencyPlot().sweep.validCount, 6);
    const int P = example.phases;
    for (int i = 0; i <= 6; ++i) {
        const double theta = FrequencyPlot().frequency[i];
        SCOPED_TRACE(testing::Message() << example.file << " theta " << theta);
        const Complex z = std::polar(1.0, theta), w = std::polar(1.0, theta / P);
        Complex g = example.transfer(z, w);
        const double x = theta / P;
        // The hold lasts one phase, which gives (1 - e^-jx) / (jxP), written out here in real and
        // imaginary parts. As x approaches zero it tends to 1/P, the factor of the impulse input.
        if (GetParam().samplingMode == 1)
            g *= Complex(std::sin(x), std::cos(x) - 1) / (x * P);
        else
            g /= P;
        EXPECT_NEAR(FrequencyPlot().gain[i], 20 * std::log10(std::abs(g)), 1e-6);
        // The phase is compared modulo a full turn because std::arg stays within 180 degrees
        // either way, while the plotted phase need not use the same turn.
        EXPECT_LT(DegreesApart(FrequencyPlot().phase[i], std::arg(g) * 180 / Pi), 1e-5);
    }
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    // Every example is paired with both sampling modes: eight entries give sixteen cases.
    for (int e = 0; e < static_cast<int>(std::size(Examples)); ++e)
        for (int mode : {1, 2}) cases.push_back({e, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleResponse, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = Examples[info.param.example].file;
                             // Test names may not contain a dot, so the extension is cut off.
                             // Node, phase and mode keep the names unique, as in
                             // "si_biquad_out2_1_hold".
                             name = name.substr(0, name.find('.')) + "_out" +
                                    std::to_string(Examples[info.param.example].outputNode) + "_" +
                                    std::to_string(Examples[info.param.example].outputPhase) +
                                    (info.param.samplingMode == 1 ? "_hold" : "_impulse");
                             return name;
                         });

}  // namespace
