// The display form of reals.
#include <gtest/gtest.h>

#include "ui/toolkit.h"

namespace {

TEST(FormatReal, ShortestFixedOrScientificText) {
    struct Case {
        Extended value;
        const char* text;
    };
    const Case cases[] = {
        {0.01L, "0.01"},
        {150, "150"},
        {-2.5L, "-2.5"},
        {1e6L, "1E+6"},
        {1e-11L, "1E-11"},
        {-2.5e-7L, "-2.5E-7"},
        {0, "0"},
        {0.001L, "0.001"},
        {123456.7L, "123456.700000000000003"},
        {999999, "999999"},
        {1.5e-6L, "0.0000015"},
        {1e-6L, "1E-6"},
        {6.02e23L, "6.02E+23"},
        {0.1L, "0.1"},
        // Fixed notation shows 15 decimals of the value as it is held, not as typed.
        {static_cast<double>(123456.7L), "123456.69999999999709"},
        {2.0L / 3, "0.666666666666667"},
        {-2.0L / 3, "-0.666666666666667"},
        {1.0L / 65536, "0.000015258789063"},  // a tie rounds away from zero
        {0.9999999999999999L, "1"},           // the carry reaches a new digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatReal(c.value), c.text);
    }
}

}  // namespace
