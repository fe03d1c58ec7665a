// Writing the current sweep to a comma-separated file.
#include "responses/desktop/sweep_table_file.h"

#include "platform/whole_file.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/sweep_table.h"
#include "shell/validity.h"

// Turns the desktop's current sweep into table text and saves it through the whole-file writer,
// refusing with NoSweep when the sweep is out of date or holds no point.
SweepTableWrite WriteSweepTable(const std::string& path, std::string& error) {
    const int validCount = FrequencyPlot().sweep.validCount;
    if (!Validity().frequencyValid || validCount < 0) return SweepTableWrite::NoSweep;
    const FrequencyResponsePlot& plot = FrequencyPlot();
    // The valid count is the index of the last point, so a value of 0 still means one point.
    const std::string text = SweepTableText(plot.frequency.data(), plot.gain.data(),
                                            plot.phase.data(), plot.delay.data(), validCount + 1);
    return platform::WriteWholeFile(path, text, error) ? SweepTableWrite::Written
                                                       : SweepTableWrite::Failed;
}
