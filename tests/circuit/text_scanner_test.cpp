// The text scanner: number tokens, line ends and the end of the text.
#include "base/text_scanner.h"

#include <gtest/gtest.h>

namespace {

// Feeds short texts to TextScanner and checks what each call consumes, returns and leaves ahead.
// Number reads skip blanks and line ends, whereas the line operations stop at a line end, and
// several tests mix the two on one scanner to check where it stands. A failed read is reported as
// a status, and the malformed cases also check the line number and line text kept for messages.
TEST(TextScanner, IntegersSkipBlanksAndLineEndsFirst) {
    TextScanner scanner(" 12\t-3\r\n\n  +7\n");
    long value = 0;
    ASSERT_EQ(scanner.ReadInteger(value), ScanStatus::Ok);
    EXPECT_EQ(value, 12);
    ASSERT_EQ(scanner.ReadInteger(value), ScanStatus::Ok);
    EXPECT_EQ(value, -3);
    ASSERT_EQ(scanner.ReadInteger(value), ScanStatus::Ok);
    EXPECT_EQ(value, 7);
    value = 99;
    EXPECT_EQ(scanner.ReadInteger(value), ScanStatus::EndOfText);
    EXPECT_EQ(value, 99) << "an unread field keeps its value";
}

TEST(TextScanner, NumberTokens) {
    struct Case {
        const char* token;
        bool integerOk;
        bool realOk;
        long double real;
    };
    // A real needs digits on both sides of a point and after an exponent sign or letter. Too large
    // a real fails, while too small a one reads as 0. An integer has to fit 32 bits even where
    // long is wider: -2147483648 passes and 2147483648 doesn't.
    const Case cases[] = {
        {"5", true, true, 5},
        {"-0.01", false, true, -0.01L},
        {"1e-12", false, true, 1e-12L},
        {"2.5E3", false, true, 2500},
        {"+4", true, true, 4},
        {"1k", false, false, 0},
        {"1.", false, false, 0},
        {".5", false, false, 0},
        {"1e", false, false, 0},
        {"--1", false, false, 0},
        {"-", false, false, 0},
        {"X", false, false, 0},
        {"1e99999", false, false, 0},
        {"1e-99999", false, true, 0},
        {"0.000", false, true, 0},
        {"2147483648", false, true, 2147483648.0L},
        {"-2147483648", true, true, -2147483648.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        long integer = 0;
        // Each read gets its own scanner because a read moves the position. Here the token is
        // ended by the end of the text, in the real read by a blank.
        EXPECT_EQ(TextScanner(c.token).ReadInteger(integer) == ScanStatus::Ok, c.integerOk);
        Extended real = 0;
        ScanStatus status = TextScanner(std::string(c.token) + " ").ReadReal(real);
        EXPECT_EQ(status == ScanStatus::Ok, c.realOk);
        if (c.realOk) {
            EXPECT_EQ(real, c.real);
        }
    }
}

TEST(TextScanner, LineOperations) {
    TextScanner scanner("ab c  \r\nnext line\nlast");
    EXPECT_EQ(scanner.ReadChar(), 'a');
    EXPECT_FALSE(scanner.AtEndOfLine());
    // Trailing blanks belong to the rest of the line, but the CR doesn't. ReadChar then returns CR
    // and LF one by one.
    EXPECT_EQ(scanner.ReadRestOfLine(), "b c  ");
    EXPECT_TRUE(scanner.AtEndOfLine());
    EXPECT_EQ(scanner.ReadChar(), '\r');
    EXPECT_EQ(scanner.ReadChar(), '\n');
    // The limit stops the read inside the line, so SkipLine still has " line" and its LF to drop.
    EXPECT_EQ(scanner.ReadRestOfLine(4), "next");
    scanner.SkipLine();
    EXPECT_FALSE(scanner.SeekEndOfLine());
    EXPECT_EQ(scanner.ReadRestOfLine(), "last");
    EXPECT_TRUE(scanner.AtEndOfText());
    EXPECT_EQ(scanner.ReadChar(), TextScanner::EndOfTextMark);
    EXPECT_TRUE(scanner.SeekEndOfText());
}

TEST(TextScanner, SeekEndOfLineSkipsOnlyBlanks) {
    TextScanner scanner("1 \t \n 2");
    long value = 0;
    ASSERT_EQ(scanner.ReadInteger(value), ScanStatus::Ok);
    // The blanks and the tab are skipped, but not the LF. SeekEndOfText goes on across the LF,
    // finds the 2 and answers false.
    EXPECT_TRUE(scanner.SeekEndOfLine());
    EXPECT_FALSE(scanner.SeekEndOfText());
    ASSERT_EQ(scanner.ReadInteger(value), ScanStatus::Ok);
    EXPECT_EQ(value, 2);
    // The end of the text counts as the end of a line too.
    EXPECT_TRUE(scanner.SeekEndOfLine());
}

TEST(TextScanner, CtrlZEndsTheText) {
    // The hex escape ends at R, which is no hex digit, so the text holds the single character 0x1A
    // followed by "R1".
    TextScanner scanner("3\n\x1aR1 1 2 3\n");
    long value = 0;
    ASSERT_EQ(scanner.ReadInteger(value), ScanStatus::Ok);
    EXPECT_TRUE(scanner.SeekEndOfText());
}

// The line of a malformed number, whatever ends the lines before it.
TEST(TextScanner, LineOfAMalformedNumber) {
    struct Case {
        const char* text;
        int line;
        const char* lineText;
    };
    const Case cases[] = {
        {"1k", 1, "1k"},
        {"2\n1 0 1k\n", 2, "1 0 1k"},
        {"2\r\n\r\n  1 0 1k  x\r\n", 3, "  1 0 1k  x"},
        {"2\r1 0 1k\r", 2, "1 0 1k"},
        {"2\n\n\n1x", 4, "1x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextScanner scanner(c.text);
        Extended real = 0;
        // The loop reads past the good numbers. In the second case these are 2, 1 and 0, before 1k
        // stops it.
        ScanStatus status = ScanStatus::Ok;
        while (status == ScanStatus::Ok) status = scanner.ReadReal(real);
        ASSERT_EQ(status, ScanStatus::Malformed);
        EXPECT_EQ(scanner.LineNumber(), c.line);
        EXPECT_EQ(scanner.LineText(), c.lineText);
    }
}

}  // namespace
