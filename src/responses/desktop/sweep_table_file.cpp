// Writing the current sweep to a comma-separated file.
#include "responses/desktop/sweep_table_file.h"

#include "platform/files.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/sweep_table.h"
#include "shell/validity.h"

bool WriteSweepTable(const std::string& path) {
    const int validCount = FrequencyPlot().sweep.validCount;
    if (!Validity().frequencyValid || validCount < 0) return false;
    const FrequencyResponsePlot& plot = FrequencyPlot();
    platform::TextWriter writer;
    if (!writer.Create(path)) return false;
    writer.Write(SweepTableText(plot.frequency.data(), plot.gain.data(), plot.phase.data(),
                                plot.delay.data(), validCount + 1));
    writer.Close();
    return true;
}
