// Writing the current sweep to a comma-separated file.
#include "platform/files.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/sweep_table.h"
#include "shell/program.h"
#include "shell/validity.h"

bool WriteSweepTable(const std::string& path) {
    const int validCount = FrequencyPlot().sweep.validCount;
    if (!Validity().frequencyValid || validCount < 0) return false;
    const ProgramState& program = Program();
    platform::TextWriter writer;
    if (!writer.Create(path)) return false;
    writer.Write(SweepTableText(FrequencyPlot().frequency.data(), FrequencyPlot().gain.data(), FrequencyPlot().phase.data(),
                                FrequencyPlot().delay.data(), validCount + 1));
    writer.Close();
    return true;
}
