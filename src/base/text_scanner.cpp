// Token and line reading over a text in memory.
#include "base/text_scanner.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/float_traps.h"

namespace {

// Decimal magnitudes of a real token: above the largest it would overflow the extended
// range (malformed); below the smallest it reads as zero.
constexpr long LargestRealMagnitude = 4931;
constexpr long SmallestRealMagnitude = -4930;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the shape of a real token and finds its decimal magnitude, so that the conversion
// never overflows the extended range (such a token is as malformed as one with a letter).
struct RealShape {
    bool valid = false;
    bool zero = true;
    long magnitude = 0;  // decimal exponent of the leading significant digit
};

RealShape ShapeOfReal(const std::string& token) {
    RealShape shape;
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    long integerDigits = 0;
    long leadingZeros = 0;  // zeros before the first significant digit, fraction included
    bool significant = false;
    std::size_t digitsStart = i;
    while (i < token.size() && IsDigit(token[i])) {
        if (token[i] != '0') significant = true;
        if (!significant) ++leadingZeros;
        ++integerDigits;
        ++i;
    }
    if (i == digitsStart) return shape;  // a digit must come first
    long fractionZeros = 0;
    if (i < token.size() && token[i] == '.') {
        ++i;
        std::size_t fractionStart = i;
        while (i < token.size() && IsDigit(token[i])) {
            if (token[i] != '0') significant = true;
            if (!significant) ++fractionZeros;
            ++i;
        }
        if (i == fractionStart) return shape;  // "1." is not a complete number
    }
    long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
        std::size_t exponentStart = i;
        while (i < token.size() && IsDigit(token[i])) {
            if (exponent < 100000) exponent = exponent * 10 + (token[i] - '0');
            ++i;
        }
        if (i == exponentStart) return shape;
        if (negative) exponent = -exponent;
    }
    if (i != token.size()) return shape;
    shape.valid = true;
    shape.zero = !significant;
    long significantIntegerDigits = integerDigits - leadingZeros;
    shape.magnitude = significantIntegerDigits > 0 ? exponent + significantIntegerDigits - 1
                                                   : exponent - fractionZeros - 1;
    return shape;
}

}  // namespace

TextScanner::TextScanner(std::string text) : text_(std::move(text)) {
    end_ = text_.find(EndOfTextMark);
    if (end_ == std::string::npos) end_ = text_.size();
}

bool TextScanner::IsLineEnd(std::size_t at) const {
    return at < end_ && (text_[at] == '\r' || text_[at] == '\n');
}

void TextScanner::SkipBlanks(bool alsoLineEnds) {
    while (position_ < end_ &&
           (IsBlank(text_[position_]) || (alsoLineEnds && IsLineEnd(position_))))
        ++position_;
}

std::string TextScanner::ReadToken() {
    std::size_t start = position_;
    tokenStart_ = start;
    tokenRead_ = true;
    while (position_ < end_ && !IsBlank(text_[position_]) && !IsLineEnd(position_)) ++position_;
    return text_.substr(start, position_ - start);
}

ScanStatus TextScanner::ReadInteger(long& value) {
    if (SeekEndOfText()) return ScanStatus::EndOfText;
    std::string token = ReadToken();
    std::size_t i = 0;
    bool negative = false;
    if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
    if (i == token.size()) return ScanStatus::Malformed;
    long long magnitude = 0;
    for (; i < token.size(); ++i) {
        if (!IsDigit(token[i])) return ScanStatus::Malformed;
        magnitude = magnitude * 10 + (token[i] - '0');
        if (magnitude > 2147483648LL) return ScanStatus::Malformed;
    }
    long long result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX) return ScanStatus::Malformed;
    value = static_cast<long>(result);
    return ScanStatus::Ok;
}

ScanStatus TextScanner::ReadReal(Extended& value) {
    if (SeekEndOfText()) return ScanStatus::EndOfText;
    std::string token = ReadToken();
    RealShape shape = ShapeOfReal(token);
    if (!shape.valid || shape.magnitude > LargestRealMagnitude) return ScanStatus::Malformed;
    if (shape.zero || shape.magnitude < SmallestRealMagnitude) {
        value = (token[0] == '-') ? -0.0L : 0.0L;
        return ScanStatus::Ok;
    }
    {
        base::MaskedTraps masked;  // the C library's conversion may raise flags internally
        value = std::strtold(token.c_str(), nullptr);
    }
    return ScanStatus::Ok;
}

bool TextScanner::SeekEndOfText() {
    SkipBlanks(true);
    return AtEndOfText();
}

bool TextScanner::SeekEndOfLine() {
    SkipBlanks(false);
    return AtEndOfLine();
}

bool TextScanner::AtEndOfLine() const {
    return position_ >= end_ || IsLineEnd(position_);
}

bool TextScanner::AtEndOfText() const {
    return position_ >= end_;
}

char TextScanner::ReadChar() {
    if (position_ >= end_) return EndOfTextMark;
    return text_[position_++];
}

std::string TextScanner::ReadRestOfLine(std::size_t maxLength) {
    std::size_t start = position_;
    while (position_ < end_ && !IsLineEnd(position_) && position_ - start < maxLength) ++position_;
    return text_.substr(start, position_ - start);
}

void TextScanner::SkipLine() {
    while (position_ < end_ && !IsLineEnd(position_)) ++position_;
    if (position_ < end_ && text_[position_] == '\r') ++position_;
    if (position_ < end_ && text_[position_] == '\n') ++position_;
}

// A failure is met once its line's tokens are read, often past its line end: the line of the
// last token read is the one to name.
std::size_t TextScanner::MessagePosition() const {
    return tokenRead_ ? tokenStart_ : position_;
}

int TextScanner::LineNumber() const {
    int line = 1;
    const std::size_t at = MessagePosition();
    for (std::size_t i = 0; i < at; ++i)
        if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= end_ || text_[i + 1] != '\n')))
            ++line;
    return line;
}

std::string TextScanner::LineText() const {
    std::size_t start = MessagePosition();
    while (start > 0 && text_[start - 1] != '\n' && text_[start - 1] != '\r') --start;
    std::size_t end = start;
    while (end < end_ && !IsLineEnd(end)) ++end;
    return text_.substr(start, end - start);
}
