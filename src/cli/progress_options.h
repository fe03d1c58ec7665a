// Whether progress text goes to standard error: on a terminal unless --quiet, on a file only
// with --progress. Data never depends on it.
#pragma once

#include "cli/arguments.h"
#include "cli/option_groups.h"
#include "engine/engine.h"

namespace cli {

extern const OptionGroup ProgressGroup;  // --progress, --quiet

// --progress and --quiet together are a usage error.
bool ProgressShown(const Arguments& args);

// The engine's progress text, written to standard error when ProgressShown, else dropped.
class ProgressText {
  public:
    explicit ProgressText(const Arguments& args);
    const bliv::Progress& progress() const { return progress_; }
    // Ends the line the pieces of a search were appended to (when shown).
    void EndLine() const;

  private:
    bool shown_;
    bliv::Progress progress_;
};

}  // namespace cli
