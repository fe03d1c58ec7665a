// The montecarlo options read into the study's options.
#include "cli/montecarlo_options.h"

#include <cerrno>
#include <cstdlib>

#include "base/field_number.h"
#include "cli/form_fields.h"

namespace cli {

namespace {

// Turns the command line into the engine's study options and the thread count. MonteCarloOptionsOf
// starts from the engine's defaults, takes the analysis, numerator, sweep and deviation parts from
// the shared readers, and fills in the study's own options with the small parsers above it.
// Malformed text ends in a UsageError that names the option. The two groups describe the same
// options for the help and the argument table, so a changed range or default has to be changed in
// both places.
constexpr long SampleLimit = 1000000000;

double NumberIn(const std::string& option, const std::string& what, const std::string& text) {
    Extended value = 0;
    // ParseNumber gives 0 for success and otherwise the position of the character at fault, which
    // the message passes on to the user.
    const int wrong = ParseNumber(text, value);
    if (wrong != 0)
        throw UsageError("--" + option + ": " + what + " '" + text +
                         "' is not a number (at character " + std::to_string(wrong) + ")");
    return static_cast<double>(value);
}

std::uint64_t SeedOf(const Arguments& args) {
    const std::string* text = args.Value("seed");
    // The same default that the option group shows as "1".
    if (text == nullptr) return 1;
    // strtoull sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would look like ERANGE.
    errno = 0;
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(text->c_str(), &end, 10);
    // The first character must be a digit because strtoull itself skips blanks and accepts a sign:
    // "-1" would otherwise come out as 18446744073709551615. The test of *end refuses trailing
    // text such as "12x".
    if (text->empty() || (*text)[0] < '0' || (*text)[0] > '9' || *end != '\0' || errno == ERANGE)
        throw UsageError("--seed: '" + *text + "' is not a seed 0..18446744073709551615");
    return seed;
}

// NAME=SIGMA, repeated.
std::vector<bliv::ElementSpread> SpreadsOf(const Arguments& args) {
    std::vector<bliv::ElementSpread> spreads;
    for (const std::string& item : args.Values("spread")) {
        // Splits at the last '=', so a name may itself contain one: "a=b=0.1" is the element "a=b"
        // with the spread 0.1. A missing '=' or an empty name is refused.
        const std::size_t equals = item.rfind('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError("--spread " + item + ": NAME=SIGMA, e.g. Gm_MA1=0.002");
        spreads.push_back(
            {item.substr(0, equals), NumberIn("spread", "the spread of " + item.substr(0, equals),
                                              item.substr(equals + 1))});
    }
    return spreads;
}

// A comma-separated list of percents, or none.
std::vector<double> PercentilesOf(const Arguments& args, std::vector<double> fallback) {
    const std::string* text = args.Value("percentiles");
    // An option not given keeps the fallback, while "none" gives an empty list, which means no
    // percentiles at all.
    if (text == nullptr) return fallback;
    std::vector<double> levels;
    if (*text == "none") return levels;
    // For "5,50" the first pass has p = 0 and q = 1 and reads "5"; the second has p = 2 and finds
    // no comma, so q is npos, the rest "50" is read and the loop ends. An empty item between two
    // commas is not skipped but handed to NumberIn.
    for (std::size_t p = 0, q = 0; q != std::string::npos; p = q + 1) {
        q = text->find(',', p);
        levels.push_back(NumberIn("percentiles", "the percentile",
                                  text->substr(p, q == std::string::npos ? q : q - p)));
    }
    return levels;
}

}  // namespace

// The defaults here are display text. The values used when an option is absent come from the
// fallbacks in MonteCarloOptionsOf and its helpers.
const OptionGroup MonteCarloGroup{
    "Monte Carlo",
    {
        {"samples", 0, "N", "1000", "samples of the study, 1..1000000000 (deterministic: 1)"},
        {"seed", 0, "S", "1", "seed of the study, 0..18446744073709551615"},
        {"spread", 0, "NAME=SIGMA", nullptr,
         "a selected element's own spread instead of V (e.g. Gm_MA1=0.002); repeat for more"},
        {"distribution", 0, "normal|uniform", "normal",
         "of the variates (statistic): uniform has the same standard deviation"},
        {"percentiles", 0, "LIST", "0.135,2.275,50,97.725,99.865",
         "percentiles of gain and phase, in percent, separated by commas; they keep every "
         "sample in memory (16 bytes per sample and point): 'none' keeps none"},
        {"mask", 0, "FILE", nullptr,
         "a gain mask: lines 'fmin fmax lower_db upper_db' ('-' for no limit, '#' comments)"},
        {"worst", 0, "N", "10", "with --mask: the samples of least margin listed, 0..1000000"},
        {"worst-file", 0, "FILE", nullptr,
         "with --mask: the table of the worst samples in FILE (CSV, or JSON with --json) "
         "instead of after the statistics"},
    }};

const OptionGroup RunGroup{
    "Run",
    {
        {"threads", 0, "N", "every core", "worker threads, 1..1024, or 0 for every core"},
    }};

bliv::MonteCarloOptions MonteCarloOptionsOf(const Arguments& args) {
    bliv::MonteCarloOptions o;
    o.analysis = AnalysisOptionsOf(args);
    o.numerator = NumeratorOptionsOf(args);
    o.sweep = SweepOptionsOf(args);
    o.deviation = DeviationSettingsOf(args);
    o.distribution = ChoiceField<bliv::Distribution>(
        args, "distribution",
        {{"normal", bliv::Distribution::Normal}, {"uniform", bliv::Distribution::Uniform}},
        bliv::Distribution::Normal);
    o.spreads = SpreadsOf(args);
    // The field's present value is passed as the fallback, so the engine's default stands when
    // --samples is absent; --percentiles and --worst work the same way.
    o.samples = IntegerField(args, "samples", "samples", o.samples, 1, SampleLimit);
    o.seed = SeedOf(args);
    o.percentiles = PercentilesOf(args, o.percentiles);
    // The mask file is read while the options are gathered, before any sample is computed. Without
    // --mask the field stays unset.
    if (const std::string* mask = args.Value("mask")) o.mask = bliv::ReadGainMask(*mask);
    o.worstSamples =
        static_cast<int>(IntegerField(args, "worst", "worst", o.worstSamples, 0, 1000000));
    return o;
}

int ThreadsOf(const Arguments& args) {
    return static_cast<int>(IntegerField(args, "threads", "threads", 0, 0, 1024));
}

}  // namespace cli
