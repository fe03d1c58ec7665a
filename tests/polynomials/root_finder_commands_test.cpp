// The root-finder commands on a desktop of their own: flags, notices, interruption and the
// listing, with a store filled by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "circuit/netlist.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "polynomials/polynomial_store.h"
#include "polynomials/roots_command.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

class RootCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToolkit();
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        platform::ResetInputServices();
        platform::SetInputSource(&input_);
        display_ = platform::OpenHeadlessDisplay();
        platform::SetDisplay(display_.get());
        ASSERT_TRUE(InitGraphics(0, 0));
        CreateMenus();
        CreatePlotWindows();
        CreateForms("");
        Validity() = ValidityFlags{};
        Validity().analysisValid = true;

        // One node with one unknown in one phase.
        Netlist& circuit = Circuit();
        circuit.nodeCount = circuit.variableCount = circuit.equationCount = 1;
        circuit.phaseCount = 1;
        circuit.columnMap[1][1] = 1;
        PolynomialStore& store = Store();
        store.E = store.P = 1;
        store.normal.assign(1, Polynomial{});
        store.adjoint.assign(1, Polynomial{});
        // Poles 0.5 +/- 0.4j, a zero at 0.25.
        SetPolynomial(store.denominator, {0.41, -1, 1});
        SetPolynomial(store.Normal(1, 1), {-0.5, 2});
        Forms().numerator.type->selected = 1;  // "Partial"
    }
    void TearDown() override {
        platform::SetInputSource(nullptr);
        platform::SetDisplay(nullptr);
    }

    void SetPolynomial(Polynomial& p, std::initializer_list<double> c) {
        auto& storage = coefficients_.emplace_back(std::make_unique<double[]>(c.size()));
        std::copy(c.begin(), c.end(), storage.get());
        p.coefficients = storage.get();
        p.degree = static_cast<std::int16_t>(c.size() - 1);
        p.shift = 0;
    }
    void PressKey() {
        platform::InputEvent e;
        e.kind = platform::InputEvent::Kind::KeyPress;
        e.key = {57, ' '};
        input_.Push(e);
    }
    static std::string Log() { return TextLogContents(MessageLog()); }

    platform::ScriptInput input_;
    std::unique_ptr<platform::Display> display_;
    std::vector<std::unique_ptr<double[]>> coefficients_;
};

TEST_F(RootCommands, ListComputesOnceAndListsBoth) {
    Widget& button = *Forms().polesZeros.list;
    ListPolesAndZeros(button);
    EXPECT_TRUE(Validity().polesValid);
    EXPECT_TRUE(Validity().zerosValid);
    EXPECT_EQ(Log(),
              "Computing roots of denominator\r\n"
              "Computing...2 1 \r\n"
              "Computing roots of N(1,1,1)\r\n"
              "Computing...1 \r\n"
              "Denominator roots in the z^(1/1) domain:\r\n"
              "z(1): 5.000000000000E-0001 -4.000000000000E-0001j\r\n"
              "z(2): 5.000000000000E-0001  4.000000000000E-0001j\r\n"
              "N(1,1,1) roots in the z^(1/1) domain:\r\n"
              "z(1): 2.500000000000E-0001\r\n");
    // A second press reuses the roots.
    ClearTextLog(MessageLog());
    ListPolesAndZeros(button);
    EXPECT_EQ(Log().find("Computing"), std::string::npos) << Log();
}

TEST_F(RootCommands, ImaginaryPartsUpToTheErrorToleranceFieldAreLeftOut) {
    ComputeRoots();
    ClearTextLog(MessageLog());
    Forms().polesZeros.errorTolerance->realValue = 0.4;  // |im| = 0.4 is not above it
    ListRoots(Poles(), "Denominator");
    EXPECT_EQ(Log(),
              "Denominator roots in the z^(1/1) domain:\r\n"
              "z(1): 5.000000000000E-0001\r\n"
              "z(2): 5.000000000000E-0001\r\n");
}

TEST_F(RootCommands, KeyInterruptsBothSearchesAndStaysWaiting) {
    PressKey();
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_FALSE(Validity().polesValid);
    EXPECT_FALSE(Validity().zerosValid);
    EXPECT_EQ(Log(),
              "Computing roots of denominator\r\n"
              "Computing...\r\n* Interrupted\r\n"
              "Computing roots of N(1,1,1)\r\n"
              "Computing...\r\n* Interrupted\r\n");
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadKey(), ' ');
    // The next command starts again.
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_TRUE(Validity().polesValid);
    EXPECT_TRUE(Validity().zerosValid);
}

TEST_F(RootCommands, MissingPartialNumeratorHasNoRoots) {
    Forms().numerator.outputPhase->intValue = 2;  // no such phase
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_TRUE(Validity().polesValid);
    EXPECT_FALSE(Validity().zerosValid);
    const std::string log = Log();
    EXPECT_NE(log.find("Computing roots of N(1,1,2)\r\n* No roots to compute\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Denominator roots"), std::string::npos);
    EXPECT_EQ(log.find("N(1,1,2) roots"), std::string::npos);
}

TEST_F(RootCommands, GlobalNumeratorWithAZeroLeadingTerm) {
    // With "Minimum non zero value" 0 a zero top coefficient stays inside the degree.
    SetPolynomial(Store().Normal(1, 1), {2, 1, 0});
    Forms().analysis.minimumNonZero->realValue = 0;
    Forms().numerator.type->selected = 2;  // "Global"
    Validity().polesValid = true;
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_TRUE(Validity().zerosValid);
    ASSERT_EQ(Zeros().count, 1);
    EXPECT_DOUBLE_EQ(Zeros().re[1], -2);
}

TEST_F(RootCommands, NothingWithoutAnAnalysis) {
    Validity().analysisValid = false;
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_EQ(Log(), "* No analysis made\r\n");
    EXPECT_FALSE(Validity().polesValid);
}

}  // namespace
