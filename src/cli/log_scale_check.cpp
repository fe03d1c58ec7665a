// The ends of a log-scale sweep.
#include "cli/log_scale_check.h"

#include "cli/document.h"

namespace cli {

namespace {

// Refuses a log-scale sweep with an end at or below 0, where the logarithm has no value. The lower
// end is checked first, so when both are bad only that one is named. The message quotes the
// option's own text if there is one, else the number.
void CheckEnd(const Arguments& args, const FieldSpec& field, Extended value) {
    if (value > 0) return;
    const std::string option(field.key);
    const std::string* text = args.Value(option.c_str());
    throw UsageError("--" + option + ": \"" + std::string(field.label) +
                     "\" must be above 0 with --scale log, not " +
                     (text != nullptr ? *text : RealText(static_cast<double>(value))));
}

}  // namespace

void CheckLogScale(const Arguments& args, const bliv::SweepOptions& options) {
    if (options.scale != FrequencyScale::Log) return;
    CheckEnd(args, fields::MinimumFrequency, options.fmin);
    CheckEnd(args, fields::MaximumFrequency, options.fmax);
}

}  // namespace cli
