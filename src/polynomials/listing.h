// Coefficient-by-coefficient listings of the polynomials, with powers of z written as
// mixed fractions.
#pragma once

#include <string>
#include <vector>

#include "polynomials/polynomial_store.h"

// power/P as "q r/P", "r/P" or "q", padded with blanks to 8 characters.
std::string ExponentText(int power, int P);
// The coefficient in scientific notation, then " z^(" exponent ")".
std::string CoefficientLine(double coefficient, int power, int P);
// c_i of z^(i + shift/P), i = 0..degree.
std::vector<std::string> PolynomialLines(const Polynomial& p, int P);
// a_k of z^(k/P), k = 0..degree.
std::vector<std::string> TransferLines(const TransferNumerator& transfer, int P);
