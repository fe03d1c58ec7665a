// Reads numbers, characters and lines from a text held in memory, with the conventions of
// standard text-file input: numbers are blank-separated tokens, line ends are CR LF or LF.
// A malformed number is reported, not acted on: the caller decides how the program ends.
#pragma once

#include <cstddef>
#include <string>

#include "base/extended.h"

enum class ScanStatus {
    Ok,
    Malformed,  // the token is not a complete number
    EndOfText,  // nothing but blanks and line ends remained: no number was read
};

class TextScanner {
  public:
    explicit TextScanner(std::string text);

    // Skip blanks (space, tab) and line ends, then read one token up to the next blank, line
    // end or the end of the text. The value is left untouched unless the status is Ok.
    // Integers are optionally signed decimal numbers within the 32-bit range; reals have an
    // optional sign, digits, an optional fraction and an optional exponent (1e-12, -0.01).
    [[nodiscard]] ScanStatus ReadInteger(long& value);
    [[nodiscard]] ScanStatus ReadReal(Extended& value);

    // Skip blanks and line ends; true when nothing else remains.
    bool SeekEndOfText();
    // Skip blanks only; true at a line end or at the end of the text.
    bool SeekEndOfLine();
    // True at a line end or at the end of the text (nothing is skipped).
    bool AtEndOfLine() const;
    bool AtEndOfText() const;

    // One character, line-end characters included; at the end of the text, Ctrl-Z (26) and
    // nothing is consumed.
    char ReadChar();
    // The characters up to the line end (not consumed), at most maxLength of them.
    std::string ReadRestOfLine(std::size_t maxLength = 255);
    // Everything up to and including the next line end.
    void SkipLine();

    // Where the scanner stands, for messages: the 1-based number (lines ended by CR LF, LF or
    // CR) and the text, without its line end, of the line of the last number read (before
    // the first one, of the current position).
    int LineNumber() const;
    std::string LineText() const;

    static constexpr char EndOfTextMark = 26;

  private:
    bool IsLineEnd(std::size_t at) const;
    std::size_t MessagePosition() const;
    void SkipBlanks(bool alsoLineEnds);
    std::string ReadToken();

    std::string text_;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
    bool tokenRead_ = false;
    std::size_t end_ = 0;  // a Ctrl-Z ends the text early, as on the systems that wrote it
};
