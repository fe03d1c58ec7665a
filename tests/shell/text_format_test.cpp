// Number-to-text conversions and the two numeric helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "base/number_text.h"
#include "ui/toolkit.h"

namespace {

struct RealCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

TEST(RealToText, FixedAndScientificForms) {
    const RealCase cases[] = {
        // fixed notation
        {3.14159, 0, 2, "3.14"},
        {3.14159, 8, 3, "   3.142"},
        {-2.5, 6, 1, "  -2.5"},
        {150, 0, 0, "150"},
        {0.4, 0, 0, "0"},
        {0.5, 0, 0, "1"},          // exact tie: away from zero
        {0.125, 0, 2, "0.13"},     // exact tie at the second decimal
        {2.675, 0, 2, "2.67"},     // 2.67499999... in binary
        {9.9996, 0, 3, "10.000"},  // carry into a new digit
        {0.0004, 0, 3, "0.000"},
        {-0.0004, 0, 3, "0.000"},  // rounds to zero: no minus sign
        {-0.0006, 7, 3, " -0.001"},
        {123456.789, 3, 1, "123456.8"},  // longer than the width
        {1e-20, 0, 15, "0.000000000000000"},
        {0, 5, 0, "    0"},
        // scientific notation: max(width - 8, 2) significant digits
        {0, 21, -1, " 0.000000000000E+0000"},
        {123.45678901234, 22, -1, " 1.2345678901234E+0002"},
        {-123.45678901234, 22, -1, "-1.2345678901234E+0002"},
        {1e-11, 23, -1, " 1.00000000000000E-0011"},
        {9.99999, 12, -1, " 1.000E+0001"},
        {0.00012345, 10, -1, " 1.2E-0004"},
        {0.00012355, 3, -1, " 1.2E-0004"},  // too narrow: still two digits
        {6.02214076e23, 15, -1, " 6.022141E+0023"},
        {-1e300, 14, -1, "-1.00000E+0300"},
        {1e-300, 14, -1, " 1.00000E-0300"},
        // beyond 26 characters the digits go on into the double's exact decimal expansion
        {2.0 / 3.0, 30, -1, " 6.666666666666666296592E-0001"},
        // never more than 40 characters: a wider field is 40 wide, a longer number is cut
        {0.1, 48, -1, " 1.0000000000000000555111512312578E-0001"},
        {1.5, 60, 2, "                                    1.50"},
        {1e50, 0, 2, "1000000000000000076297698410918870032950"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.value << " width " << c.width << " decimals " << c.decimals);
        EXPECT_EQ(RealToText(c.value, c.width, c.decimals), c.expected);
    }
}

TEST(RealToText, WidthTwentyOneHasThirteenSignificantDigits) {
    std::string text = RealToText(2.0 / 3.0, 21, -1);
    EXPECT_EQ(text, " 6.666666666667E-0001");
    EXPECT_EQ(text.size(), 21u);
}

// Axis limits and readouts: the fixed form while it shows a digit of the value and fits its
// width; otherwise an exponent form in the width with at least three significant digits.
TEST(FittedRealText, FixedFormUnlessItLosesTheDigitsOrTheWidth) {
    const RealCase cases[] = {
        // A transient time axis at 1 MHz with 2 phases: 79 steps of 0.5 us.
        {0, 8, 3, "   0.000"},
        {3.95e-5, 8, 3, "3.950E-5"},
        {5e-7, 9, 5, "5.0000E-7"},  // the time readout
        // A frequency limit of 24000 Hz would be 9 characters where 8 are drawn.
        {24000, 8, 3, "2.4000E4"},
        {1e20, 8, 3, "1.000E20"},
        // Values that fit keep the form they had.
        {9.5, 8, 3, "   9.500"},
        {0.0005, 8, 3, "   0.001"},  // one significant digit shown
        {-179.99994, 9, 4, "-179.9999"},
        {0.012, 8, 5, " 0.01200"},
        // Narrow spaces: three digits even where they run past the width, and a fixed form
        // that is already the shorter stays.
        {0.001, 5, 1, "1.00E-3"},
        {-100, 5, 1, "-100.0"},
        // Signs, and rounding that carries into the exponent.
        {-2.5e-6, 8, 3, "-2.50E-6"},
        {9.99996e-5, 8, 3, "1.000E-4"},
        {-0.00004, 7, 4, "-4.00E-5"},  // three digits, one past the width
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.width << " " << c.decimals);
        EXPECT_EQ(FittedRealText(c.value, c.width, c.decimals), c.expected);
    }
}

TEST(IntToText, DecimalWithoutBlanks) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(42), "42");
    EXPECT_EQ(IntToText(-32768), "-32768");
    EXPECT_EQ(IntToText(2147483647L), "2147483647");
    EXPECT_EQ(IntToText(-2147483647L - 1), "-2147483648");
}

TEST(Power, ExpOfProductOfLogarithm) {
    EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
    EXPECT_DOUBLE_EQ(Power(1.1, 0), 1);
    EXPECT_NEAR(Power(1.1, 0.5), std::sqrt(1.1), 1e-15);
    EXPECT_NEAR(Power(10, -3), 1e-3, 1e-18);
}

struct GainPhaseCase {
    double re, im;
    double gainDb, phaseDegrees;
};

TEST(GainPhase, DecibelsAndDegreesInHalfOpenRange) {
    const GainPhaseCase cases[] = {
        {1, 0, 0, 0},         {10, 0, 20, 0},   {0.1, 0, -20, 0},       {1, 1, 3.0103, 45},
        {1, -1, 3.0103, -45}, {-1, 0, 0, -180}, {-1, -1, 3.0103, -135}, {-1, 1, 3.0103, 135},
    };
    for (const GainPhaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.re << ", " << c.im << ")");
        GainAndPhase result = GainPhase(c.re, c.im);
        EXPECT_NEAR(result.gainDb, c.gainDb, 1e-4);
        EXPECT_NEAR(result.phaseDegrees, c.phaseDegrees, 1e-6);
    }
    GainAndPhase nearlyHalfTurn = GainPhase(-1, 0.001);
    EXPECT_LT(nearlyHalfTurn.phaseDegrees, 180);
    EXPECT_GT(nearlyHalfTurn.phaseDegrees, 179.9);
}

}  // namespace

namespace {

TEST(FormatReal, ShortestDisplayOfFieldValues) {
    struct Case {
        Extended value;
        const char* expected;
    };
    const Case cases[] = {
        {0.01L, "0.01"}, {150, "150"},           {-2.5L, "-2.5"},
        {1e6L, "1E+6"},  {1e-11L, "1E-11"},      {-2.5e-7L, "-2.5E-7"},
        {0, "0"},        {1.1L, "1.1"},          {999999, "999999"},
        {1e-6L, "1E-6"}, {1.5e-6L, "0.0000015"}, {123456.7L, "123456.700000000000003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatReal(c.value), c.expected);
    }
}

}  // namespace
