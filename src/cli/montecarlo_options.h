// The options of the montecarlo subcommand and the engine's study options they give.
#pragma once

#include <functional>

#include "cli/arguments.h"
#include "cli/document.h"
#include "cli/option_groups.h"
#include "engine/montecarlo.h"

namespace cli {

extern const OptionGroup MonteCarloGroup;  // --samples, --seed, --spread, --mask, ...
extern const OptionGroup RunGroup;         // --threads

// Everything that decides the study's numbers: the analysis, numerator, sweep and sampling
// options as freq reads them, the selection's deviation fields and the group's own.
bliv::MonteCarloOptions MonteCarloOptionsOf(const Arguments& args);
// --threads: 0 (every core) when not given.
int ThreadsOf(const Arguments& args);

// The steps of the montecarlo subcommand, in order.
enum class StudyStage { Planning, Sampling, Combining, Describing };
// The subcommand (RunMonteCarlo), with `entering` called at the start of each step.
Document MonteCarloDocument(const Arguments& args, const std::function<void(StudyStage)>& entering);

}  // namespace cli
