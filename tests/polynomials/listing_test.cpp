// Listing lines of polynomials with their mixed-fraction exponents.
#include "polynomials/listing.h"

#include <gtest/gtest.h>

// Pins the text that listings print for coefficients and their powers of z. An exponent is a count
// of P-th parts, reduced to a mixed fraction and padded to eight characters; longer text is kept
// whole. The later tests rely on this form inside complete lines, first for a shifted polynomial,
// then for a transfer numerator.
TEST(Listing, ExponentTextsAreMixedFractionsPaddedToEight) {
    const struct {
        int power, P;
        const char* text;
    } cases[] = {
        {0, 1, "0       "},          {3, 1, "3       "},   {2, 3, "2/3     "},
        {5, 3, "1 2/3   "},          {8, 3, "2 2/3   "},   {6, 3, "2       "},
        {1, 2, "1/2     "},          {31, 16, "1 15/16 "}, {1234567, 1, "1234567 "},
        {123456789, 1, "123456789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExponentText(c.power, c.P), c.text) << c.power << "/" << c.P;
}

TEST(Listing, PolynomialLinesStartAtTheShiftAndGrowByWholePowers) {
    double c[3] = {1.5, 0, -2};
    double im[3] = {};
    Polynomial p;
    p.coefficients = c;
    p.imaginary = im;
    p.degree = 2;
    p.shift = 2;
    // With shift 2 and P = 3, coefficient k has exponent (2 + 3k)/3, giving 2/3, 5/3 and 8/3. The
    // zero in the middle still gets its line.
    EXPECT_EQ(PolynomialLines(p, 3),
              (std::vector<std::string>{" 1.500000000000E+0000 z^(2/3     )",
                                        " 0.000000000000E+0000 z^(1 2/3   )",
                                        "-2.000000000000E+0000 z^(2 2/3   )"}));
    p.degree = 0;
    c[0] = 0;
    EXPECT_EQ(PolynomialLines(p, 3),
              std::vector<std::string>{" 0.000000000000E+0000 z^(2/3     )"});
}

TEST(Listing, TransferLinesCoverEveryPowerOfTheRoot) {
    TransferNumerator t;
    t.degree = 5;
    t.a[1] = 1;
    const std::vector<std::string> lines = TransferLines(t, 2);
    ASSERT_EQ(lines.size(), 6u);
    // Index k of the transfer numerator stands for z^(k/2), so k = 5 prints as 2 1/2.
    const char* exponents[] = {"0       ", "1/2     ", "1       ",
                               "1 1/2   ", "2       ", "2 1/2   "};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(lines[k].substr(lines[k].find("z^(") + 3), std::string(exponents[k]) + ")");
    }
    EXPECT_EQ(lines[1].substr(0, 21), " 1.000000000000E+0000");
}
