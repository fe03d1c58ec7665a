// A headless desktop with the response and sensitivity commands and a circuit read and
// analysed for real, for the tests of the sensitivity analysis, the selection canvas and the
// output spectrum.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/toolkit_fixture.h"
#include "analysis/analysis_driver.h"
#include "app/program_reset.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "circuit/netlist_parse.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/polynomial_store.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/response_commands.h"
#include "responses/desktop/sensitivity_selection.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

// The switched-current integrator damped by MD, output node 5:
// T = -Gm_O RL z / ((Gm_A + Gm_D) z - Gm_A), Gm_A = 2, Gm_D = 0.5, Gm_O RL = 0.5.
inline const char* DampedIntegratorNetlist() {
    return "5\n"
           "I1 0 4 1\n"
           "S1 4 1 1\n"
           "S2 4 0 2\n"
           "S3 1 2 1\n"
           "S4 1 3 2\n"
           "MA 1 2 0 2 0\n"
           "MB 1 3 0 1 0\n"
           "MO 5 2 0 0.5 0\n"
           "MD 4 2 0 0.5 0\n"
           "RL 5 0 1\n";
}

class SensitivityDesktop : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ResetProgramState();
        RegisterResponseCommands();
        RegisterSensitivityCommands();
        CreateMenus();
        CreateForms("");
        CreatePlotWindows();
        OpenWindow(*Program().DesktopWindow);
    }

    void TearDown() override {
        FreeStore(Store());
        ToolkitTest::TearDown();
    }

    // Reads the netlist text as "Read" would (name: the circuit name) and analyses it for the
    // output node, which both output-node fields then show.
    void LoadCircuit(const char* netlist, int outputNode, const std::string& name = "damped") {
        Netlist& circuit = Circuit();
        circuit = Netlist{};
        const ParseOutcome outcome = ParseNetlist(netlist, 2, MosfetOptions{}, circuit);
        ASSERT_EQ(outcome.failure, ParseFailure::None) << outcome.failureText;
        circuit.circuitName = name;
        Validity().netlistValid = true;
        FormSet& forms = Forms();
        forms.numerator.outputNode->intValue = static_cast<std::int16_t>(outputNode);
        forms.analysis.sensitivityOutputNode->intValue = static_cast<std::int16_t>(outputNode);
        MessageSink quiet{[](const std::string&) {}, [](const std::string&) {}};
        AnalysisParameters parameters;
        parameters.estimatedOrder = circuit.complexityOrder;
        parameters.outputNode = outputNode;
        ASSERT_EQ(AnalyseCircuit(circuit, parameters, Store(), quiet), AnalysisFailure::None);
        Validity().analysisValid = true;
    }

    int ElementNamed(const std::string& name) {
        const Netlist& circuit = Circuit();
        for (int e = 1; e <= circuit.elementCount; ++e)
            if (circuit.elements[e].name == name) return e;
        ADD_FAILURE() << "no element " << name;
        return 1;
    }
    // Only the named elements take part, all in one group.
    void SelectOnly(std::initializer_list<const char*> names, char group = '*') {
        Netlist& circuit = Circuit();
        for (int e = 1; e <= circuit.elementCount; ++e) circuit.elements[e].inSensitivity = false;
        for (const char* name : names) {
            Element& element = circuit.elements[ElementNamed(name)];
            element.inSensitivity = true;
            element.group = group;
        }
    }

    Widget& Canvas() { return *Program().FrequencyCanvas; }
    int Color(int k) { return Program().PlotColors[k - 1]; }
    std::string Log() { return TextLogContents(MessageLog()); }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::string text = Log(), line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }

    // A key with the pointer over the lower left of the plot (clear of the Messages window).
    void CanvasKey(int character) {
        MoveTo(ScreenX(Canvas(), 100), ScreenY(Canvas(), 300));
        Key(30, character);
    }
    // The colour of a pixel of the frequency-response canvas, in canvas pixels.
    int CanvasPixel(const std::vector<std::uint8_t>& screen, int x, int y) {
        return PixelOf(screen, ScreenX(Canvas(), x + 1), ScreenY(Canvas(), y + 1));
    }
};
