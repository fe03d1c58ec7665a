// The noise result as the command line's CSV, the listing's lines and the report's rows.
#include "responses/noise_listing.h"

#include <cmath>
#include <cstdio>

#include "base/number_text.h"

namespace {

// Seventeen significant digits are enough to read back the same double. The longest result, such
// as -1.2345678901234567e-308, has 24 characters, so the buffer of 40 holds it with its
// terminator.
std::string Digits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Text as long as the width or longer is returned uncut. The test comes before the subtraction
// because the sizes are unsigned and a negative difference would wrap to a huge count of blanks.
std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string LeftAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

constexpr std::size_t ElementColumn = 10;

}  // namespace

// The loop runs over the frequencies and indexes the other vectors with the same i, so these must
// be at least as long. Just the input density may be an empty vector.
std::string NoiseTableText(const NoiseResult& r) {
    std::string text = "frequency,psd_seq,psd_out,asd_out,gain,psd_in,rms_to_f\n";
    for (std::size_t i = 0; i < r.frequency.size(); ++i) {
        std::string input;
        // The test for an empty vector must come first, as it guards the indexing after it. An
        // undefined density leaves an empty field between its two commas, so rows keep their seven
        // columns.
        if (!r.psdInput.empty() && r.psdInput[i]) input = Digits(*r.psdInput[i]);
        text += Digits(r.frequency[i]) + "," + Digits(r.psdSequence[i]) + "," + Digits(r.psd[i]) +
                "," + Digits(r.asd[i]) + "," + Digits(r.gain[i]) + "," + input + "," +
                Digits(r.rms[i]) + "\n";
    }
    return text;
}

// One variance without a value drops the whole list, not just its own line; the first loop checks
// this before any line is built.
std::vector<std::string> NoiseVarianceLines(const NoiseResult& r) {
    std::vector<std::string> lines;
    for (const auto& v : r.variances)
        if (!v) return {};
    for (std::size_t k = 0; k < r.variances.size(); ++k)
        lines.push_back("Variance of phase " + IntToText(static_cast<long>(k + 1)) + ":" +
                        RealToText(*r.variances[k], 21, -1) + " V^2");
    return lines;
}

std::string IntegratedRmsLine(const NoiseResult& r) {
    return "Integrated rms noise:" + RealToText(r.integratedRms, 21, -1) + " V";
}

// The lines keep the order of r.contributions; nothing is sorted here. Shares are stored as
// fractions, so 0.25 is listed as 25 percent.
std::vector<std::string> ContributionLines(const NoiseResult& r) {
    std::vector<std::string> lines{LeftAligned("Element", ElementColumn) +
                                   RightAligned("Rms (V)", 21) + RightAligned("Share (%)", 11)};
    for (const NoiseContribution& c : r.contributions)
        lines.push_back(LeftAligned(c.element, ElementColumn) + RealToText(c.rms, 21, -1) +
                        RealToText(100 * c.share, 11, 4));
    return lines;
}

std::string NoiseReportTitles(const char* unitLabel) {
    return RightAligned(std::string("Freq. (") + unitLabel + ")", 21) +
           RightAligned("Out (V/rtHz)", 21) + RightAligned("In (V/rtHz)", 21) +
           RightAligned("Rms to f (V)", 21) + "\r\n";
}

// The stored input density is a power density, so its square root is taken to match the V/rtHz
// title. Where it is undefined, 21 blanks stand for the separator and the 20 characters of the
// number, which keeps the rms under its title.
std::string NoiseReportRows(const NoiseResult& r) {
    std::string text;
    for (std::size_t i = 0; i < r.frequency.size(); ++i) {
        text += RealToText(r.frequency[i], 21, 15) + " " + RealToText(r.asd[i], 20, -1);
        if (!r.psdInput.empty() && r.psdInput[i])
            text += " " + RealToText(std::sqrt(*r.psdInput[i]), 20, -1);
        else
            text += std::string(21, ' ');
        text += " " + RealToText(r.rms[i], 20, -1) + "\r\n";
    }
    return text;
}
