// Number texts for the listing lines, used by these tests until the program's own
// conversions are linked in.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/extended.h"

// Converts integers and reals to the short texts of the listing. Reals strictly between 1e-6 and
// 1e6 in magnitude come out as plain decimals, others with an exponent, so 1000 gives "1000" and
// 1e6 gives "1E+6".
std::string IntToText(long value) { return std::to_string(value); }

std::string FormatReal(Extended value) {
    char text[64];
    const Extended magnitude = std::fabs(value);
    if (magnitude > 1e-6L && magnitude < 1e6L) {
        std::snprintf(text, sizeof text, "%.15Lf", value);
        std::string s = text;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // Zero fails the range test above and would come out as "0E+0" below.
    if (value == 0) return "0";
    std::snprintf(text, sizeof text, "%.14LE", value);
    std::string s = text;
    std::size_t e = s.find('E');
    std::string mantissa = s.substr(0, e);
    std::string exponent = s.substr(e + 1);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    char sign = exponent[0];
    // One digit must remain: "06" becomes "6", "00" becomes "0".
    std::string digits = exponent.substr(1);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    return mantissa + "E" + sign + digits;
}
