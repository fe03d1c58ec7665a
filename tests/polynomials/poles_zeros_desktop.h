// A headless desktop of the program's own windows and forms, with a one-node circuit and a
// store filled by hand: poles 0.5 +/- 0.4j, the partial numerator N(1,1,1) with a zero at 0.25.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/program_reset.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "polynomials/desktop/polynomial_commands.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/polynomial_store.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

// Builds the program's screen, input, menus, windows and forms in process before each test, so a
// test can push keys, call commands and read the message log. The state lives in globals shared by
// the tests, so setup resets it before filling it. The store, the input service and the display
// setting point into this fixture, which must outlive their use.
class PolesZerosDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetToolkit();
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        platform::ResetInputServices();
        platform::SetInputSource(&input_);
        display_ = platform::OpenHeadlessDisplay();
        platform::SetDisplay(display_.get());
        ASSERT_TRUE(InitGraphics(0, 0));
        ResetProgramState();
        RegisterPolynomialCommands();
        CreateMenus();
        CreatePlotWindows();
        CreateForms("");
        // Roots are not marked valid here; a test that wants them sets polesValid or zerosValid.
        Validity().analysisValid = true;

        // One node with one unknown in one phase.
        Netlist& circuit = Circuit();
        circuit.nodeCount = circuit.variableCount = circuit.equationCount = 1;
        circuit.phaseCount = 1;
        circuit.columnMap[1][1] = 1;
        PolynomialStore& store = Store();
        store.E = store.P = 1;
        // Sized before Normal(1, 1) is filled below.
        store.normal.assign(1, Polynomial{});
        store.adjoint.assign(1, Polynomial{});
        // Poles 0.5 +/- 0.4j, a zero at 0.25.
        SetPolynomial(store.denominator, {0.41, -1, 1});
        SetPolynomial(store.Normal(1, 1), {-0.5, 2});
        Forms().numerator.type->selected = 1;  // "Partial"
    }
    // Detaches the globals while input_ and display_ still exist.
    void TearDown() override {
        platform::SetInputSource(nullptr);
        platform::SetDisplay(nullptr);
    }

    // Coefficients go from the lowest power up: {0.41, -1, 1} is z^2 - z + 0.41 = (z - 0.5)^2 +
    // 0.16, of degree 2. The list must not be empty, or the degree becomes -1.
    void SetPolynomial(Polynomial& p, std::initializer_list<double> c) {
        auto& storage = coefficients_.emplace_back(std::make_unique<double[]>(c.size()));
        std::copy(c.begin(), c.end(), storage.get());
        p.coefficients = storage.get();
        p.degree = static_cast<std::int16_t>(c.size() - 1);
        p.shift = 0;
    }
    void PressKey(int scan = 57, int character = ' ') {
        platform::InputEvent e;
        e.kind = platform::InputEvent::Kind::KeyPress;
        e.key = {scan, character};
        input_.Push(e);
    }
    static std::string Log() { return TextLogContents(MessageLog()); }

    platform::ScriptInput input_;
    std::unique_ptr<platform::Display> display_;
    // Each array has its own allocation, so growing the vector leaves the store's pointers valid.
    std::vector<std::unique_ptr<double[]>> coefficients_;
};
