// The ends of a log-scale sweep.
#include "cli/log_scale_check.h"

#include "cli/document.h"

namespace cli {

namespace {

void CheckEnd(const Arguments& args, const char* option, const char* label, Extended value) {
    if (value > 0) return;
    const std::string* text = args.Value(option);
    throw UsageError("--" + std::string(option) + ": \"" + label +
                     "\" must be above 0 with --scale log, not " +
                     (text != nullptr ? *text : RealText(static_cast<double>(value))));
}

}  // namespace

void CheckLogScale(const Arguments& args, const bliv::SweepOptions& options) {
    if (!options.logScale) return;
    CheckEnd(args, "fmin", "Minimum frequency", options.fmin);
    CheckEnd(args, "fmax", "Maximum frequency", options.fmax);
}

}  // namespace cli
