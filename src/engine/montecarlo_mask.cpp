// The gain mask file: one frequency range with its gain limits per line.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "base/read_file.h"
#include "engine/montecarlo.h"

namespace bliv {

namespace {

// A field as a number; "-" is an absent limit, given as `absent`.
double Field(const std::string& text, double absent, const char* what, const std::string& name,
             int line) {
    // The dash is accepted only where `absent` is infinite. The two limit columns pass an
    // infinity, while the frequency columns pass 0, so a "-" there goes on to strtod and is
    // refused as an invalid number.
    if (text == "-" && std::isinf(absent)) return absent;
    // strtod never resets errno, so an ERANGE left by an earlier call would otherwise refuse a
    // good field.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An `end` still at the start means no number was read, and a character left at `end` means
    // trailing text, as in "10k". NaN has to go here because it compares false with everything and
    // would slip through the order checks on the range.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || std::isnan(value))
        throw Error(ErrorKind::Input, std::string("Invalid ") + what + " '" + text + "'", name,
                    line);
    return value;
}

}  // namespace

GainMask ParseGainMask(const std::string& text, const std::string& name) {
    const double infinity = std::numeric_limits<double>::infinity();
    GainMask mask;
    mask.name = name;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.empty()) continue;
        if (fields.size() != 4)
            throw Error(ErrorKind::Input,
                        "Expected 4 fields (fmin fmax lower_db upper_db), found " +
                            std::to_string(fields.size()),
                        name, number);
        MaskRange range;
        range.line = number;
        range.fmin = Field(fields[0], 0, "minimum frequency", name, number);
        range.fmax = Field(fields[1], 0, "maximum frequency", name, number);
        range.lowerDb = Field(fields[2], -infinity, "lower limit", name, number);
        range.upperDb = Field(fields[3], infinity, "upper limit", name, number);
        // Equal bounds pass, so "1000 1000 -3 3" is a valid range holding a single frequency. The
        // same goes for equal limits below.
        if (range.fmin > range.fmax)
            throw Error(ErrorKind::Range, "Minimum frequency above maximum frequency", name,
                        number);
        if (range.lowerDb > range.upperDb)
            throw Error(ErrorKind::Range, "Lower limit above upper limit", name, number);
        // Ranges may overlap and come in any order; MaskPoints combines those that cover a
        // frequency.
        mask.ranges.push_back(range);
    }
    if (mask.ranges.empty()) throw Error(ErrorKind::Input, "No frequency range in the mask", name);
    return mask;
}

GainMask ReadGainMask(const std::string& path) {
    std::string text;
    if (const base::ReadStatus read = base::ReadTextFile(path, text); read != base::ReadStatus::Ok)
        throw Error(ErrorKind::Input, base::ReadFailureText(path, read), path);
    return ParseGainMask(text, path);
}

}  // namespace bliv
