// Writing the current sweep to a comma-separated file.
#include "platform/whole_file.h"
#include "responses/frequency_plot.h"
#include "responses/sweep_table.h"
#include "shell/program.h"
#include "shell/validity.h"

// Checks that a valid sweep exists, formats it in memory and only then writes the file, so a
// missing sweep returns NoSweep with path and error untouched.
SweepTableWrite WriteSweepTable(const std::string& path, std::string& error) {
    const int validCount = FrequencyPlot().sweep.validCount;
    // validCount is used as the last valid index: 0 still gives one row, and a negative value
    // means there are no points.
    if (!Validity().frequencyValid || validCount < 0) return SweepTableWrite::NoSweep;
    const ProgramState& program = Program();
    const std::string text = SweepTableText(program.frequency.data(), program.gain.data(),
                                            program.phase.data(), program.delay.data(),
                                            validCount + 1);
    return platform::WriteWholeFile(path, text, error) ? SweepTableWrite::Written
                                                      : SweepTableWrite::Failed;
}
