// The root-finder commands on a desktop of their own: flags, notices, interruption and the
// listing, with a store filled by hand.
#include <gtest/gtest.h>

#include <string>

#include "poles_zeros_desktop.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/desktop/roots_command.h"

namespace {

using RootCommands = PolesZerosDesktop;

// Both searches run before either listing is printed, denominator first. The numbers after
// "Computing..." count down: 2 1 for the two denominator roots, 1 for the single numerator root.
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
    // Both validity flags are still set from the first press, so neither search runs and the log
    // holds no "Computing" line.
    ListPolesAndZeros(button);
    EXPECT_EQ(Log().find("Computing"), std::string::npos) << Log();
}

TEST_F(RootCommands, ImaginaryPartsUpToTheErrorToleranceFieldAreLeftOut) {
    ComputeRoots();
    // The search writes its progress to the same log, so that text is cleared to leave just the
    // listing for the comparison.
    ClearTextLog(MessageLog());
    Forms().polesZeros.errorTolerance->realValue = 0.4;  // |im| = 0.4 is not above it
    ListRoots(Poles(), "Denominator");
    EXPECT_EQ(Log(),
              "Denominator roots in the z^(1/1) domain:\r\n"
              "z(1): 5.000000000000E-0001\r\n"
              "z(2): 5.000000000000E-0001\r\n");
}

TEST_F(RootCommands, KeyInterruptsBothSearchesAndStaysWaiting) {
    // A single key stops both searches: each one polls for it without reading it, so the second
    // finds the same key still waiting.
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
    // Reading the key here empties the queue. Without this the command below would be interrupted
    // as well.
    EXPECT_EQ(ReadKey(), ' ');
    // The next command starts again.
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_TRUE(Validity().polesValid);
    EXPECT_TRUE(Validity().zerosValid);
}

TEST_F(RootCommands, MissingPartialNumeratorHasNoRoots) {
    // The last number in N(1,1,2) follows this field. The denominator does not depend on it, so
    // its roots are still computed and listed, while the numerator gets neither a valid flag nor a
    // listing.
    Forms().numerator.outputPhase->intValue = 2;  // no such phase
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_TRUE(Validity().polesValid);
    EXPECT_FALSE(Validity().zerosValid);
    const std::string log = Log();
    EXPECT_NE(log.find("Computing roots of N(1,1,2)\r\n* No roots to compute\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Denominator roots"), std::string::npos);
    EXPECT_EQ(log.find("N(1,1,2) roots"), std::string::npos);
}

TEST_F(RootCommands, GlobalNumeratorWithAZeroLeadingTerm) {
    // With "Minimum non zero value" 0 a zero top coefficient stays inside the degree.
    SetPolynomial(Store().Normal(1, 1), {2, 1, 0});
    Forms().analysis.minimumNonZero->realValue = 0;
    Forms().numerator.type->selected = 2;  // "Global"
    // Marking the poles valid keeps the command from searching for them, so the numerator 2 + z +
    // 0z^2 is the only polynomial solved.
    Validity().polesValid = true;
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_TRUE(Validity().zerosValid);
    ASSERT_EQ(Zeros().count, 1);
    EXPECT_DOUBLE_EQ(Zeros().re[1], -2);
}

TEST_F(RootCommands, NothingWithoutAnAnalysis) {
    // The analysis is checked before any search starts, so the notice is the whole log.
    Validity().analysisValid = false;
    ListPolesAndZeros(*Forms().polesZeros.list);
    EXPECT_EQ(Log(), "* No analysis made\r\n");
    EXPECT_FALSE(Validity().polesValid);
}

}  // namespace
