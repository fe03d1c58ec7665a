// The number syntax of real and integer fields.
#include "base/field_number.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/float_traps.h"

int ParseNumber(const std::string& text, Extended& value) {
    const int n = static_cast<int>(text.size());
    int i = 0;
    auto digit = [&](int k) { return k < n && std::isdigit(static_cast<unsigned char>(text[k])); };
    while (i < n && text[i] == ' ') ++i;
    int start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int digits = 0;
    while (digit(i)) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (digit(i)) ++i, ++digits;
    }
    if (digits == 0) return i + 1;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return i + 1;
        while (digit(i)) ++i;
    }
    if (i < n) return i + 1;
    Extended parsed;
    {
        base::MaskedTraps masked;  // the C library's conversion may overflow internally
        parsed = std::strtold(text.c_str() + start, nullptr);
    }
    // Values are kept in 64-bit arrays by the commands that read them: a value beyond their
    // range is refused like a wrong character.
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<double>::max())
        return start + 1;
    value = parsed;
    return 0;
}
