// Number-to-text conversions with our own decimal rounding, and two numeric helpers.
#include "base/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/float_traps.h"

namespace {

// More significant digits than any caller asks for; correctly rounded by the C library, so
// rounding them again below is exact except for values within 1e-39 of a tie.
constexpr int SourceDigits = 40;
// The text of a number never grows beyond this, whatever width and decimals ask for.
constexpr std::size_t MaxTextLength = 40;

// |value| = d[0].d[1]d[2]... x 10^exponent, with d[0] != '0' unless the value is 0.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

DecimalDigits Decompose(double value) {
    DecimalDigits result;
    result.negative = std::signbit(value);
    char buffer[64];
    {
        base::MaskedTraps masked;
        std::snprintf(buffer, sizeof buffer, "%.*e", SourceDigits - 1, std::fabs(value));
    }
    // buffer: d.ddd...e+XX
    result.digits.push_back(buffer[0]);
    const char* p = buffer + 2;
    while (*p != 'e') result.digits.push_back(*p++);
    result.exponent = std::atoi(p + 1);
    if (value == 0) result.exponent = 0;
    return result;
}

// Keeps `count` significant digits, rounding half away from zero; count may be 0 (the value
// then rounds to 0 or to one unit of the next higher position).
void RoundToDigits(DecimalDigits& number, int count) {
    if (count < 0) {
        number.digits.assign(1, '0');
        number.exponent = 0;
        return;
    }
    // A leading zero gives the carry a place to go.
    number.digits.insert(number.digits.begin(), '0');
    number.exponent += 1;
    count += 1;
    if (count >= static_cast<int>(number.digits.size())) return;
    bool roundUp = number.digits[count] >= '5';
    number.digits.resize(count);
    for (int i = count - 1; roundUp && i >= 0; --i) {
        if (number.digits[i] == '9') {
            number.digits[i] = '0';
        } else {
            number.digits[i] += 1;
            roundUp = false;
        }
    }
    if (number.digits[0] == '0' && number.digits.size() > 1) {
        number.digits.erase(number.digits.begin());
        number.exponent -= 1;
    }
}

bool AllZero(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
}

std::string RightAligned(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string NonFinite(double value, int width) {
    std::string text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    return RightAligned(text, width);
}

std::string FixedText(double value, int width, int decimals) {
    DecimalDigits number = Decompose(value);
    RoundToDigits(number, number.exponent + 1 + decimals);
    // Digit of the rounded value at the position 10^power.
    auto digitAt = [&](int power) {
        int index = number.exponent - power;
        return index >= 0 && index < static_cast<int>(number.digits.size()) ? number.digits[index]
                                                                            : '0';
    };
    std::string text;
    for (int power = std::max(number.exponent, 0); power >= 0; --power) {
        char digit = digitAt(power);
        if (!text.empty() || digit != '0' || power == 0) text.push_back(digit);
    }
    if (decimals > 0) {
        text.push_back('.');
        for (int power = -1; power >= -decimals; --power) text.push_back(digitAt(power));
    }
    // A value that rounds to zero shows no minus sign.
    if (number.negative && !AllZero(number.digits)) text.insert(text.begin(), '-');
    return RightAligned(text, width);
}

std::string ScientificText(double value, int width) {
    // Digits beyond those of the decimal expansion come out as zeros.
    const int significant = std::max(width - 8, 2);
    DecimalDigits number = Decompose(value);
    RoundToDigits(number, significant);
    number.digits.resize(significant, '0');
    if (AllZero(number.digits)) number.exponent = 0;
    std::string text;
    text.push_back(number.negative && !AllZero(number.digits) ? '-' : ' ');
    text.push_back(number.digits[0]);
    text.push_back('.');
    text.append(number.digits, 1, std::string::npos);
    text.push_back('E');
    text.push_back(number.exponent < 0 ? '-' : '+');
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%04d", std::abs(number.exponent));
    text.append(exponent);
    return RightAligned(text, width);
}

// d.ddE-n in `significant` digits: a minus sign only where the value or the exponent is
// negative, no zeros before the exponent's digits.
std::string CompactExponentText(double value, int significant) {
    DecimalDigits number = Decompose(value);
    RoundToDigits(number, significant);
    number.digits.resize(significant, '0');
    std::string text = number.negative ? "-" : "";
    text.push_back(number.digits[0]);
    text.push_back('.');
    text.append(number.digits, 1, std::string::npos);
    return text + "E" + std::to_string(number.exponent);
}

}  // namespace

std::string IntToText(long value) {
    return std::to_string(value);
}

std::string RealToText(double value, int width, int decimals) {
    // A wider field would be all blanks once cut to the longest text.
    width = std::min(width, static_cast<int>(MaxTextLength));
    std::string text = !std::isfinite(value) ? NonFinite(value, width)
                       : decimals >= 0       ? FixedText(value, width, decimals)
                                             : ScientificText(value, width);
    if (text.size() > MaxTextLength) text.resize(MaxTextLength);
    return text;
}

std::string FittedRealText(double value, int width, int decimals) {
    constexpr int LeastDigits = 3, MostDigits = 15;
    const std::string fixed = RealToText(value, width, decimals);
    if (!std::isfinite(value)) return fixed;
    const bool fits = static_cast<int>(fixed.size()) <= width;
    const bool significant = value == 0 || fixed.find_first_of("123456789") != std::string::npos;
    if (fits && significant) return fixed;
    std::string text = CompactExponentText(value, LeastDigits);
    for (int digits = LeastDigits + 1; digits <= MostDigits; ++digits) {
        std::string longer = CompactExponentText(value, digits);
        if (static_cast<int>(longer.size()) > width) break;
        text = std::move(longer);
    }
    if (significant && text.size() >= fixed.size()) return fixed;
    return RightAligned(text, width);
}

double Power(Extended a, Extended b) {
    return static_cast<double>(std::exp(b * std::log(a)));
}

GainAndPhase GainPhase(double re, double im) {
    // The results are doubles: the logarithm and the arc tangent of a double are exact enough
    // for them (1e-15 dB and degrees) at a fraction of the extended functions' cost. Where
    // |G|^2 or im/re could leave a double's range, they are formed and taken in extended.
    const Extended r = re, i = im;
    Extended ln, turn;
    const double a = std::fabs(re), b = std::fabs(im);
    if (a > 0x1p-500 && a < 0x1p500 && b < 0x1p500) {
        ln = std::log(re * re + im * im);
        turn = std::atan(im / re);
    } else {
        ln = std::log(r * r + i * i);
        turn = std::atan(i / r);
    }
    const Extended gain = ln * 4.342944819L;
    Extended phase = turn * 57.29577951L;
    if (r < 0) phase += i > 0 ? 180 : -180;
    return {static_cast<double>(gain), static_cast<double>(phase)};
}
