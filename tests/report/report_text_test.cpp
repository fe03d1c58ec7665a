// The report's text against hand-written expectations: the header, the frequency-response
// table with and without deviation columns, the transient table and the messages.
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The day comes before the month: month 3, day 4 is written 4/3/2026.
TEST(ReportText, HeaderHasTheDateWithoutLeadingZerosAndThreeLines) {
    const platform::DateTime now{2026, 3, 4, 9, 5, 7};
    EXPECT_EQ(ReportHeaderText(now, "FILTER", 3, 2),
              "*====* BLIV *====* Version 4.1a of 09/05/1997 *====* 4/3/2026 9:5:7 *====*\r\n"
              "\r\nTitle: FILTER\r\n"
              "\r\nNodes: 3; Phases: 2\r\n");
    const platform::DateTime late{1999, 12, 31, 23, 59, 0};
    // 78 characters are the first line without its line end: 53 up to the date, 19 for date, time
    // and a space, and 6 for the closing mark.
    EXPECT_EQ(ReportHeaderText(late, "x", 16, 16).substr(0, 78),
              "*====* BLIV *====* Version 4.1a of 09/05/1997 *====* 31/12/1999 23:59:0 *====*");
}

// Two points with easily checked values. The table is given these member arrays, so the object has
// to stay alive as long as a table made from it is in use.
struct TwoPoints {
    double frequency[2] = {0.01, 3};
    double gain[2] = {-6.0206, 1.5};
    double phase[2] = {0, -90.25};
    double delay[2] = {0, 0.5};
    double gainDeviation[2] = {2, 4};
    double phaseDeviation[2] = {10, 20};

    // The deviation arrays are filled in, but the deviation flag keeps its default, which leaves
    // their columns out. lastPoint is an index, so 1 means two rows.
    FrequencyTable Table() const {
        FrequencyTable t;
        t.numeratorLabel = "N(2)";
        t.samplingFrequencyHz = 1;
        t.samplingMode = "sample/hold";
        t.lastPoint = 1;
        t.frequency = frequency;
        t.gain = gain;
        t.phase = phase;
        t.delay = delay;
        t.gainDeviation = gainDeviation;
        t.phaseDeviation = phaseDeviation;
        return t;
    }
};

// Frequency, gain and phase have 15 decimals in columns of 21 characters; the delay takes the
// exponent form with a four-digit exponent.
TEST(ReportText, FrequencyTableWithoutDeviationHasFourColumns) {
    const TwoPoints data;
    EXPECT_EQ(
        FrequencyTableText(data.Table()),
        "\r\nFrequency response\r\n"
        "Numerator: N(2); Sw. frequency=1 Hz; Output: sample/hold\r\n"
        "\r\n"
        "         Freq. (rd/s)            Gain (dB)          Phase (deg)            Delay (s)\r\n"
        "\r\n"
        "    0.010000000000000   -6.020600000000000    0.000000000000000  0.00000000000E+0000\r\n"
        "    3.000000000000000    1.500000000000000  -90.250000000000000  5.00000000000E-0001\r\n");
}

TEST(ReportText, FrequencyTableWithDeviationHasEightColumnsScaledByTheVariability) {
    const TwoPoints data;
    FrequencyTable t = data.Table();
    t.numeratorLabel = "N(1)";
    t.samplingFrequencyHz = 8000;
    t.samplingMode = "impulse";
    t.deviation = true;
    t.statistic = false;
    t.gainDiscounted = true;
    // The stored deviations are multiplied by this factor. For the first point 2 x 0.05 = 0.1 dB
    // and 10 x 0.05 = 0.5 degrees, so the gain limits are -6.0206 - 0.1 = -6.1206 and -6.0206 +
    // 0.1 = -5.9206.
    t.variability = 0.05L;
    // This changes the column's unit label but not the numbers: 0.01 and 3 are printed as they
    // were given.
    t.hertz = true;
    EXPECT_EQ(
        FrequencyTableText(t),
        "\r\nFrequency response\r\n"
        "Numerator: N(1); Sw. frequency=8000 Hz; Output: impulse; Deterministic dev. (gain error "
        "discounted); Var=0.05\r\n"
        "\r\n"
        "           Freq. (Hz)            Gain (dB)          Phase (deg)            Delay (s)"
        "            DevG (dB)           DevP (deg)       Gain-DevG (dB)       Gain+DevG (dB)\r\n"
        "\r\n"
        "    0.010000000000000   -6.020600000000000    0.000000000000000  0.00000000000E+0000"
        "    0.100000000000000    0.500000000000000   -6.120600000000000   -5.920600000000000\r\n"
        "    3.000000000000000    1.500000000000000  -90.250000000000000  5.00000000000E-0001"
        "    0.200000000000000    1.000000000000000    1.300000000000000    1.700000000000000\r\n");

    // The other wording of the heading: "Statistical" replaces "Deterministic", and the remark
    // about the discounted gain error disappears.
    t.statistic = true;
    t.gainDiscounted = false;
    const std::string statistic = FrequencyTableText(t);
    EXPECT_NE(statistic.find("; Output: impulse; Statistical dev.; Var=0.05\r\n"),
              std::string::npos);
}

TEST(ReportText, FrequencyTableRowsFollowTheLastPoint) {
    const TwoPoints data;
    FrequencyTable t = data.Table();
    t.lastPoint = 0;  // an interrupted sweep: one point evaluated
    const std::string one = FrequencyTableText(t);
    // The last 88 characters are the end of the blank line, a row of 84 and its line end. Starting
    // with a line end proves that no other row stands before this one.
    EXPECT_EQ(one.substr(one.size() - 88),
              "\r\n    0.010000000000000   -6.020600000000000    0.000000000000000  "
              "0.00000000000E+0000\r\n");
    // With -1 there is no point at all: the text stops after the column headings and the blank
    // line.
    t.lastPoint = -1;
    const std::string none = FrequencyTableText(t);
    EXPECT_EQ(none.substr(none.size() - 7), "(s)\r\n\r\n");
}

TEST(ReportText, TransientTableDescribesEveryInput) {
    const double time[2] = {0, 0.25};
    const double vi[2] = {1, 1};
    const double vo[2] = {0, -0.125};
    TransientTable t;
    t.amplitude = 1;
    // The sinusoid has the longest description, as it alone adds a frequency and a phase to the
    // amplitude.
    t.input = SignalKind::Sine;
    t.sinFrequencyHz = 0.1L;
    t.sinPhaseDegrees = 30;
    t.numeratorLabel = "N(2)";
    t.samplingFrequencyHz = 2;
    t.lastPoint = 1;
    t.time = time;
    t.inputVoltage = vi;
    t.outputVoltage = vo;
    EXPECT_EQ(TransientTableText(t),
              "\r\nTransient response:\r\n"
              "Input: 1 A sinusoid: 0.1 Hz, 30 degrees\r\n"
              "Numerator: N(2); Sw. frequency=2 Hz\r\n"
              "\r\n"
              "             Time (s)               Vi (V)               Vo (V)\r\n"
              "\r\n"
              "    0.000000000000000    1.000000000000000    0.000000000000000\r\n"
              "    0.250000000000000    1.000000000000000   -0.125000000000000\r\n");

    struct Case {
        SignalKind input;
        const char* line;
    };
    const Case cases[] = {
        {SignalKind::Step, "Input: 2.5 A step\r\n"},
        {SignalKind::Impulse, "Input: 2.5 A impulse\r\n"},
        {SignalKind::Noise, "Input: 2.5 A noise\r\n"},
        {SignalKind::File, "Input: 2.5 A file signal.dat\r\n"},
    };
    t.amplitude = 2.5;
    // The file name and the sinusoid's values stay set for all the cases. Each expected line
    // includes its line end, so a value that slipped into the wrong kind of input would show.
    t.inputFile = "signal.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        t.input = c.input;
        // The heading with its two line ends takes 23 characters, so the comparison stops exactly
        // at the end of the input line.
        EXPECT_EQ(TransientTableText(t).substr(0, 23 + std::string(c.line).size()),
                  std::string("\r\nTransient response:\r\n") + c.line);
    }
}

// An unstable circuit's output grows beyond what the fixed form can hold in its text: such a
// value takes an exponent form of the column's width, and every row still reads back.
TEST(ReportText, ValuesTooLargeForTheFixedFormTakeTheExponentForm) {
    const double time[4] = {0, 1, 2, 3};
    const double vi[4] = {1, 1, 1, 1};
    // 1e23 is still written in the fixed form, with the 23 digits of the nearest double, while
    // -2.5e24 already takes the exponent form. 1e300 shows the same far beyond that, with either
    // sign.
    const double vo[4] = {1e23, 1e300, -1e300, -2.5e24};
    TransientTable t;
    t.lastPoint = 3;
    t.time = time;
    t.inputVoltage = vi;
    t.outputVoltage = vo;
    const std::string text = TransientTableText(t);
    // Skips the 7 characters of the last column's unit, its line end and the blank line, so that
    // rows begins with the first number.
    const std::string rows = text.substr(text.rfind("(V)\r\n\r\n") + 7);
    EXPECT_EQ(rows,
              "    0.000000000000000    1.000000000000000"
              "99999999999999991611392.000000000000000\r\n"
              "    1.000000000000000    1.000000000000000  1.00000000000E+0300\r\n"
              "    2.000000000000000    1.000000000000000 -1.00000000000E+0300\r\n"
              "    3.000000000000000    1.000000000000000 -2.50000000000E+0024\r\n");
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Row 0 is longer than the rest, so its end is searched for. The others have 3 columns of
        // 21 characters and a line end, 65 in all: row 3 starts 130 characters after row 1.
        const std::size_t start = rows.find("\r\n") + 2 + (i - 1) * 65;
        double a = 0, b = 0, c = 0;
        ASSERT_EQ(std::sscanf(rows.c_str() + start, "%lf %lf %lf", &a, &b, &c), 3);
        EXPECT_EQ(a, time[i]);
        // The exponent form keeps 12 significant digits, which is enough to get these short values
        // back.
        EXPECT_DOUBLE_EQ(c, vo[i]);
    }
}

// The log is copied as it stands, so an unfinished last line stays unfinished, and an empty log
// still gives the heading and its blank line.
TEST(ReportText, MessagesAreCopiedAsStoredWithNoLineEndAfterThem) {
    EXPECT_EQ(MessagesText("one\r\ntwo\r\nunfinished"),
              "\r\nMessages:\r\n\r\none\r\ntwo\r\nunfinished");
    EXPECT_EQ(MessagesText(""), "\r\nMessages:\r\n\r\n");
}

}  // namespace
