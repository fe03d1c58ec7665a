// The display form of reals in fields and listings: the shortest of fixed or scientific text.
#include <cmath>
#include <cstdio>

#include "base/float_traps.h"
#include "base/number_text.h"

namespace {

constexpr int FixedDecimals = 15;

// Drops trailing zeros after a decimal point, then the point itself.
std::string TrimFraction(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The extended value with 15 decimals, rounded half away from zero, without leading blanks.
// The C library writes the exact digits far enough past the 15th decimal that the rounding
// below decides as the exact value would.
std::string FixedText(Extended value) {
    char buffer[128];
    {
        base::MaskedTraps masked;
        std::snprintf(buffer, sizeof buffer, "%.60Lf", std::fabs(value));
    }
    std::string digits(buffer);
    const std::size_t point = digits.find('.');
    const bool roundUp = digits[point + FixedDecimals + 1] >= '5';
    digits.resize(point + FixedDecimals + 1);
    for (std::size_t i = digits.size(); roundUp && i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] == '9') {
            digits[i] = '0';
            if (i == 0) digits.insert(digits.begin(), '1');
        } else {
            ++digits[i];
            break;
        }
    }
    return std::signbit(value) ? "-" + digits : digits;
}

}  // namespace

std::string FormatReal(Extended value) {
    Extended magnitude = std::fabs(value);
    if (magnitude > 1e-6L && magnitude < 1e6L) return TrimFraction(FixedText(value));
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
