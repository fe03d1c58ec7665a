// The current sweep as a comma-separated table.
#include "responses/sweep_table.h"

#include <cstdio>


// Formats the table in memory row by row; a count of 0 gives only the header.
std::string SweepTableText(const double* frequency, const double* gain, const double* phase,
                           const double* delay, int count) {
    std::string text = "frequency,gain_db,phase_deg,delay_s\n";
    // A %.17g field takes at most 24 characters, so a row needs at most 101 with its terminator.
    char line[128];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%.17g\n", frequency[i], gain[i],
                      phase[i], delay[i]);
        text += line;
    }
    return text;
}
