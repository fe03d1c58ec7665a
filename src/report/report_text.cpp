// The report's header, tables and messages as text.
#include "report/report_text.h"

#include "base/number_text.h"
#include "base/version.h"
#include "responses/noise_listing.h"
#include "ui/toolkit.h"

namespace {

// Builds the report's texts as strings from plain structures, without touching the file. The
// header comes first; each later content begins with a line end of its own, which leaves a blank
// line after whatever was written before. Titles and values are set to the same column width, so
// the order of the titles has to match the order of the values in the row loops.
constexpr const char* LineEnd = "\r\n";
constexpr int ColumnWidth = 21;
constexpr int ValueDecimals = 15;
constexpr int DelayWidth = 20;
constexpr int Scientific = -1;
constexpr std::size_t MaxNumberText = 40;  // RealToText cuts its text to this

// Pads on the left so that titles sit over right-aligned numbers: "Gain (dB)" has 9 characters and
// gets 12 blanks. A title of 21 characters or more stays as it is.
std::string Column(const std::string& title) {
    std::string text = title;
    if (static_cast<int>(text.size()) < ColumnWidth) text.insert(0, ColumnWidth - text.size(), ' ');
    return text;
}

// The fixed form, unless it would be longer than the longest number text and cut: then an
// exponent form of the column's width, one digit shorter so that a blank always leads.
std::string Value(Extended value) {
    const double v = static_cast<double>(value);
    const std::string fixed = RealToText(v, ColumnWidth, ValueDecimals);
    // A text of 40 characters may have lost digits, so it is not used. 1e25 would need 26 digits,
    // a point and 15 decimals, 42 in all, and takes the exponent form.
    if (fixed.size() < MaxNumberText) return fixed;
    return " " + RealToText(v, ColumnWidth - 1, Scientific);
}

std::string Int(long value) {
    return IntToText(value);
}

}  // namespace

std::string SettlingHeaderText(Extended switchOnResistance, Extended phaseSeconds) {
    return "; Settling: finite, Ron=" + FormatReal(switchOnResistance) +
           " ohm, Tph=" + FormatReal(phaseSeconds) + " s";
}

std::string ReportHeaderText(const platform::DateTime& now, const std::string& circuitName,
                             int nodeCount, int phaseCount) {
    std::string text = "*====* BLIV *====* Version ";
    text += VersionNumber;
    text += " *====* ";
    // Numbers are not padded with zeros: three seconds past 9:05 comes out as 9:5:3.
    text += Int(now.day) + "/" + Int(now.month) + "/" + Int(now.year) + " ";
    text += Int(now.hour) + ":" + Int(now.minute) + ":" + Int(now.second);
    text += " *====*";
    text += LineEnd;
    text += "\r\nTitle: " + circuitName + LineEnd;
    text += "\r\nNodes: " + Int(nodeCount) + "; Phases: " + Int(phaseCount) + LineEnd;
    return text;
}

std::string FrequencyTableText(const FrequencyTable& t) {
    std::string text = "\r\nFrequency response";
    text += LineEnd;
    text += "Numerator: " + t.numeratorLabel +
            "; Sw. frequency=" + FormatReal(t.samplingFrequencyHz) +
            " Hz; Output: " + t.samplingMode;
    // The discount and the variability are mentioned only along with deviations, as they have no
    // bearing on the plain columns.
    if (t.deviation) {
        text += t.statistic ? "; Statistical dev." : "; Deterministic dev.";
        if (t.gainDiscounted) text += " (gain error discounted)";
        text += "; Var=" + FormatReal(t.variability);
    }
    text += t.settling;
    text += LineEnd;
    text += "\r\n";

    text += Column(std::string("Freq. (") + (t.hertz ? "Hz" : "rd/s") + ")");
    text += Column("Gain (dB)") + Column("Phase (deg)") + Column("Delay (s)");
    // These four titles and the four values added per row depend on the same flag; a change to one
    // needs the same change in the other.
    if (t.deviation)
        text += Column("DevG (dB)") + Column("DevP (deg)") + Column("Gain-DevG (dB)") +
                Column("Gain+DevG (dB)");
    // Ends the title row; the line end after it gives the blank line before the values.
    text += "\r\n";
    text += LineEnd;

    const Extended v = t.variability;
    // The last point is included, so 0 gives one row and -1 gives none.
    for (int i = 0; i <= t.lastPoint; ++i) {
        text += Value(t.frequency[i]) + Value(t.gain[i]) + Value(t.phase[i]);
        // The blank and 20 characters together fill the 21 of a column.
        text += " " + RealToText(t.delay[i], DelayWidth, Scientific);
        if (t.deviation) {
            // The stored deviations are scaled by the variability only here. With 0.5 dB stored
            // and a variability of 2, devG is 1 dB, and a gain of 20 dB gets the limits 19 and 21.
            const Extended devG = v * t.gainDeviation[i];
            const Extended devP = v * t.phaseDeviation[i];
            text += Value(devG) + Value(devP) + Value(t.gain[i] - devG) + Value(t.gain[i] + devG);
        }
        text += LineEnd;
    }
    return text;
}

namespace {

std::string InputDescription(const TransientTable& t) {
    switch (t.input) {
        case SignalKind::Step:
            return "step";
        case SignalKind::Impulse:
            return "impulse";
        case SignalKind::Sine:
            return "sinusoid: " + FormatReal(t.sinFrequencyHz) + " Hz, " +
                   FormatReal(t.sinPhaseDegrees) + " degrees";
        case SignalKind::Noise:
            return "noise";
        case SignalKind::File:
            return "file " + t.inputFile;
    }
    // Reached only by a value that matches none of the cases; the input line then ends after the
    // amplitude.
    return "";
}

}  // namespace

std::string TransientTableText(const TransientTable& t) {
    std::string text = "\r\nTransient response:\r\nInput: " + FormatReal(t.amplitude) + " A ";
    text += InputDescription(t);
    text += LineEnd;
    text += "Numerator: " + t.numeratorLabel +
            "; Sw. frequency=" + FormatReal(t.samplingFrequencyHz) + " Hz" + t.settling;
    text += LineEnd;
    text += "\r\n";
    text += Column("Time (s)") + Column("Vi (V)") + Column("Vo (V)");
    text += "\r\n";
    text += LineEnd;
    for (int i = 0; i <= t.lastPoint; ++i) {
        text += Value(t.time[i]) + Value(t.inputVoltage[i]) + Value(t.outputVoltage[i]);
        text += LineEnd;
    }
    return text;
}

std::string MessagesText(const std::string& logText) {
    std::string text = "\r\nMessages:\r\n";
    text += LineEnd;
    text += logText;
    return text;
}

std::string NoiseTableText(const NoiseTable& t) {
    std::string text = "\r\nNoise";
    text += LineEnd;
    text += "Numerator: " + t.numeratorLabel +
            "; Sw. frequency=" + FormatReal(t.samplingFrequencyHz) +
            " Hz; Output: " + t.samplingMode + "; Temperature=" + FormatReal(t.temperature) + " K";
    text += LineEnd;
    text += "\r\n";
    text += NoiseReportTitles(t.hertz ? "Hz" : "rd/s");
    text += LineEnd;
    // The result is dereferenced with or without contributions, so the caller must have set the
    // pointer.
    text += NoiseReportRows(*t.result);
    // The integrated value is left out too, not just the element lines.
    if (!t.contributions) return text;
    text += LineEnd;
    text += IntegratedRmsLine(*t.result) + LineEnd;
    for (const std::string& line : ContributionLines(*t.result)) text += line + LineEnd;
    return text;
}
