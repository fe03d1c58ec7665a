// Text of the polynomial listings.
#include "polynomials/listing.h"

#include "base/number_text.h"

// Builds one line of text per coefficient, from the lowest power upwards. PolynomialLines and
// TransferLines differ in how they count the power in steps of 1/P, which CoefficientLine passes
// to ExponentText.
std::string ExponentText(int power, int P) {
    const int q = power / P;
    const int r = power % P;
    std::string text;
    // With P = 3, power 6 gives "2", power 2 gives "2/3" and power 7 gives "2 1/3".
    if (r == 0) {
        text = IntToText(q);
    } else if (q == 0) {
        text = IntToText(r) + "/" + IntToText(P);
    } else {
        text = IntToText(q) + " " + IntToText(r) + "/" + IntToText(P);
    }
    if (text.size() < 8) text.append(8 - text.size(), ' ');
    return text;
}

std::string CoefficientLine(double coefficient, int power, int P) {
    return RealToText(coefficient, 21, -1) + " z^(" + ExponentText(power, P) + ")";
}

std::vector<std::string> PolynomialLines(const Polynomial& p, int P) {
    std::vector<std::string> lines;
    for (int i = 0; i <= p.degree; ++i) {
        // With P = 2 and shift 1, coefficient 3 has power 7, listed as "3 1/2".
        lines.push_back(CoefficientLine(p.coefficients[i], i * P + p.shift, P));
    }
    return lines;
}

std::vector<std::string> TransferLines(const TransferNumerator& transfer, int P) {
    std::vector<std::string> lines;
    for (int k = 0; k <= transfer.degree; ++k)
        lines.push_back(CoefficientLine(transfer.a[k], k, P));
    return lines;
}
