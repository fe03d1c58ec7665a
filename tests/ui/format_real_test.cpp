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
        {0.01L, "0.01"},     {150, "150"},           {-2.5L, "-2.5"},        {1e6L, "1E+6"},
        {1e-11L, "1E-11"},   {-2.5e-7L, "-2.5E-7"},  {0, "0"},               {0.001L, "0.001"},
        {123456.7L, "123456.7"}, {999999, "999999"}, {1.5e-6L, "0.0000015"}, {1e-6L, "1E-6"},
        {6.02e23L, "6.02E+23"}, {0.1L, "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatReal(c.value), c.text);
    }
}

}  // namespace
