// The options of the subcommands, grouped as the desktop's forms group the fields, and their
// conversion into the engine's option structs (defaults: the forms' defaults).
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "engine/engine.h"
#include "engine/types.h"

namespace cli {

struct OptionGroup {
    const char* title;  // the help's heading
    std::vector<OptionDefinition> options;
};

extern const OptionGroup GeneralGroup;        // --json, --help
extern const OptionGroup CircuitGroup;        // Netlist File and MOSFET Parameters
extern const OptionGroup AnalysisGroup;       // Analysis and Sampling Parameters (analysis)
extern const OptionGroup SettlingGroup;       // Analysis and Sampling Parameters (settling)
extern const OptionGroup ClockGroup;          // --fs alone, for commands without sampling
extern const OptionGroup NumeratorGroup;      // Numerator Parameters
extern const OptionGroup ListingGroup;        // --listing
extern const OptionGroup ElementsGroup;       // --elements
extern const OptionGroup RootGroup;           // Poles and Zeros Parameters
extern const OptionGroup SweepGroup;          // Frequency Response Parameters
extern const OptionGroup SamplingGroup;       // Analysis and Sampling Parameters (sampling)
extern const OptionGroup DeviationGroup;      // --deviation
extern const OptionGroup SelectionGroup;      // Sensitivity Analysis Parameters
extern const OptionGroup SensFrequencyGroup;  // --freq
extern const OptionGroup SpectrumGroup;       // Spectrum Parameters
extern const OptionGroup TransientGroup;      // Transient Response Parameters

OptionTable TableOf(const std::vector<const OptionGroup*>& groups);

bliv::ReadOptions ReadOptionsOf(const Arguments& args);
bliv::AnalysisOptions AnalysisOptionsOf(const Arguments& args);
// "Settling", "Switch on-resistance" and --fs, the clock of a finite-settling analysis.
bliv::SettlingOptions SettlingOptionsOf(const Arguments& args);
bliv::NumeratorOptions NumeratorOptionsOf(const Arguments& args);
bliv::RootOptions RootOptionsOf(const Arguments& args);
// The sweep grid fields and the sampling fields.
bliv::SweepOptions SweepOptionsOf(const Arguments& args);
bliv::DeviationSettings DeviationSettingsOf(const Arguments& args);
// The circuit with the selection of --select or --group-file (both: a usage error); the
// circuit as read when neither is given.
bliv::Circuit SelectionOf(const bliv::Circuit& circuit, const Arguments& args);
bliv::TransientOptions TransientOptionsOf(const Arguments& args);

// Texts of the choices, for the description lines.
std::string SamplingText(SamplingMode mode);
std::string UnitText(FrequencyUnit unit);

}  // namespace cli
