// The switched-current integrator example read, analysed and simulated through the desktop's
// own buttons: the phase-by-phase output matches the response worked out by hand from its
// element values, -0.25 V per clock period of input charge, in both phases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../ui/toolkit_fixture.h"
#include "app/command_registry.h"
#include "app/program_reset.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/numerator.h"
#include "polynomials/polynomial_store.h"
#include "responses/desktop/transient_plot.h"
#include "responses/transient_response.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

class IntegratorTransient : public ToolkitTest {
  protected:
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
        OpenWindow(*button.owner);
        Click(ScreenX(button, 6), ScreenY(button, 5));
    }

    // Reads and analyses the example, then plots with the given input and numerator type.
    void Simulate(int input, int type) {
        FormSet& forms = Forms();
        forms.netlistFile.filename->text =
            std::string(BLIV_SOURCE_DIR) + "/examples/si_integrator.net";
        ClickButton(*forms.netlistFile.read);
        Then([&] { ClickButton(*forms.analysis.analyze); });
        Then([&] {
            if (Toolkit().OpenMenu != nullptr) {  // "Analyze" ends with the main menu
                Buttons(platform::LeftButton | platform::RightButton);
                Release();
            }
        });
        Then([&, input, type] {
            ASSERT_TRUE(Validity().analysisValid) << TextLogContents(MessageLog());
            forms.numerator.outputNode->intValue = 5;
            forms.numerator.type->selected = static_cast<std::int16_t>(type);
            forms.transient.input->selected = static_cast<std::int16_t>(input);
            forms.transient.phaseSteps->intValue = 12;
            ClickButton(*forms.transient.plot);
        });
        Run();
        ASSERT_TRUE(Validity().transientValid) << TextLogContents(MessageLog());
        ASSERT_EQ(TransientPlot().last, 23);
    }

    // The output held over step n.
    double Output(int n) { return TransientPlot().outputVoltage[2 * n]; }
};

TEST_F(IntegratorTransient, StepResponseFallsOneChargeAPeriodInBothPhases) {
    Simulate(1, 2);  // step, "Global"
    for (int n = 0; n < 12; ++n) EXPECT_NEAR(Output(n), -0.25 * (n / 2 + 1), 1e-9) << n;
}

TEST_F(IntegratorTransient, PulseOfOnePeriodLeavesOneCharge) {
    Simulate(2, 2);  // "impul", "Global"
    for (int n = 0; n < 12; ++n) EXPECT_NEAR(Output(n), -0.25, 1e-9) << n;
}

TEST_F(IntegratorTransient, PartialOutputInPhaseOneOnlyAndItsFeedThrough) {
    Simulate(1, 1);  // step, "Partial" 1 -> 1
    for (int n = 0; n < 12; n += 2) EXPECT_NEAR(Output(n), -0.25 * (n / 2 + 1), 1e-9) << n;
    for (int n = 1; n < 12; n += 2) EXPECT_EQ(Output(n), 0) << n;
    // -0.25 z/(z - 1): the sample of this very phase reaches the output at once.
    const TransientSystem system = BuildTransientSystem(Circuit(), Store(), SelectionFromForm());
    EXPECT_NEAR(static_cast<double>(system.feed[1].feedThrough), -0.25, 1e-9);
    EXPECT_EQ(system.feed[2].feedThrough, 0);
}

}  // namespace
