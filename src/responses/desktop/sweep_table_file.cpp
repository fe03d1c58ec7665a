// Writing the current sweep to a comma-separated file.
#include "responses/desktop/sweep_table_file.h"

#include "platform/whole_file.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/noise_plot.h"
#include "responses/noise_listing.h"
#include "responses/sweep_table.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

SweepTableWrite WriteText(const std::string& path, const std::string& text, std::string& error) {
    return platform::WriteWholeFile(path, text, error) ? SweepTableWrite::Written
                                                       : SweepTableWrite::Failed;
}

}  // namespace

SweepTableWrite WriteSweepTable(const std::string& path, std::string& error) {
    // The noise window is open only while its plot is the current one: the frequency
    // response closes every window above the desktop.
    const Widget* noise = Program().NoiseWindow;
    if (noise != nullptr && noise->isOpen) {
        if (!Validity().noiseValid) return SweepTableWrite::NoSweep;
        return WriteText(path, NoiseTableText(NoisePlot().result), error);
    }
    const int validCount = FrequencyPlot().sweep.validCount;
    if (!Validity().frequencyValid || validCount < 0) return SweepTableWrite::NoSweep;
    const FrequencyResponsePlot& plot = FrequencyPlot();
    return WriteText(path,
                     SweepTableText(plot.frequency.data(), plot.gain.data(), plot.phase.data(),
                                    plot.delay.data(), validCount + 1),
                     error);
}
