// The current sweep as a comma-separated table.
#include "responses/sweep_table.h"

#include <cstdio>

#include "platform/files.h"
#include "responses/frequency_plot.h"
#include "shell/program.h"
#include "shell/validity.h"

std::string SweepTableText(const double* frequency, const double* gain, const double* phase,
                           const double* delay, int count) {
    std::string text = "frequency,gain_db,phase_deg,delay_s\n";
    char line[128];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%.17g\n", frequency[i], gain[i],
                      phase[i], delay[i]);
        text += line;
    }
    return text;
}

bool WriteSweepTable(const std::string& path) {
    const int validCount = FrequencyPlot().sweep.validCount;
    if (!Validity().frequencyValid || validCount < 0) return false;
    const ProgramState& program = Program();
    platform::TextWriter writer;
    if (!writer.Create(path)) return false;
    writer.Write(SweepTableText(program.frequency.data(), program.gain.data(), program.phase.data(),
                                program.delay.data(), validCount + 1));
    writer.Close();
    return true;
}
