// The display form of reals in fields and listings: the shortest of fixed or scientific text.
#include <cmath>

#include "shell/text_format.h"
#include "ui/toolkit.h"

namespace {

std::string TrimLeadingBlanks(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Drops trailing zeros after a decimal point, then the point itself.
std::string TrimFraction(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Fixed notation keeps 15 significant digits at most, so that digits beyond the precision
// of the stored value never show (123456.7 stays 123456.7).
int FixedDecimals(Extended magnitude) {
    int integerDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    return integerDigits >= 15 ? 0 : 15 - integerDigits;
}

}  // namespace

std::string FormatReal(Extended value) {
    Extended magnitude = std::fabs(value);
    if (magnitude > 1e-6L && magnitude < 1e6L) {
        std::string fixed = RealToText(static_cast<double>(value), 30, FixedDecimals(magnitude));
        return TrimFraction(TrimLeadingBlanks(fixed));
    }
    if (value == 0) return "0";
    std::string text = RealToText(static_cast<double>(value), 23, -1);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    std::size_t e = text.find('E');
    if (e == std::string::npos) return text;  // not a finite number
    std::string mantissa = TrimFraction(text.substr(0, e));
    std::string exponent = text.substr(e + 1);  // sign and digits
    std::string sign = exponent.substr(0, 1);
    std::string digits = exponent.substr(1);
    std::size_t firstDigit = digits.find_first_not_of('0');
    digits = firstDigit == std::string::npos ? "0" : digits.substr(firstDigit);
    return mantissa + "E" + sign + digits;
}
