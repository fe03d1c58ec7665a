// Option values with the syntax and bounds of the form fields.
#include "cli/form_fields.h"

#include <cmath>

#include "base/field_number.h"

namespace cli {

namespace {

// Reads numeric option values through the shared field parser, turning a bad number or an
// out-of-range integer into a UsageError that names the option and the field label. An option that
// was not given yields the caller's fallback, unchecked.
Extended ParsedNumber(const std::string& option, const char* label, const std::string& text) {
    Extended value = 0;
    const int wrong = ParseNumber(text, value);
    if (wrong != 0)
        throw UsageError("--" + option + ": \"" + label + "\": '" + text +
                         "' is not a number (at character " + std::to_string(wrong) + ")");
    return value;
}

}  // namespace

Extended RealField(const Arguments& args, const char* option, const char* label,
                   Extended fallback) {
    const std::string* value = args.Value(option);
    return value == nullptr ? fallback : ParsedNumber(option, label, *value);
}

long IntegerField(const Arguments& args, const char* option, const char* label, long fallback,
                  long lo, long hi) {
    const std::string* text = args.Value(option);
    if (text == nullptr) return fallback;
    const Extended value = ParsedNumber(option, label, *text);
    // The bounds apply before rounding: with 1..600, 0.6 and 600.4 are both refused.
    if (value < lo || value > hi)
        throw UsageError("--" + std::string(option) + ": \"" + label + "\" must be within " +
                         std::to_string(lo) + ".." + std::to_string(hi) + ", not " + *text);
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4; whole-number bounds keep the
    // result within them.
    return std::lrint(std::nearbyint(value));
}

}  // namespace cli
