// The range keys of the transient-response plot.
#include "responses/desktop/transient_keys.h"

#include "platform/input.h"

// Applies one key to the ranges and reports how much must be redone. Time-window keys ask for
// cleared points, voltage keys only for a new drawing, and any other key leaves the ranges
// untouched. No limits are applied here; CorrectStepFields later brings the steps into range.
TransientKeyEffect ApplyTransientRangeKey(int key, int scan, TransientRanges& r) {
    if (key == 0) {
        const Extended quarter = (r.vmax - r.vmin) / 4;
        if (scan == platform::scan::Up) {
            r.vmin += quarter;
            r.vmax += quarter;
            return TransientKeyEffect::Simulate;
        }
        if (scan == platform::scan::Down) {
            r.vmin -= quarter;
            r.vmax -= quarter;
            return TransientKeyEffect::Simulate;
        }
        return TransientKeyEffect::NotARangeKey;
    }
    switch (key) {
        case '<':
        case ',':
            // Integer division: 79 steps move the window by 19, and fewer than 4 steps do not move
            // it.
            r.firstStep -= r.steps / 4;
            return TransientKeyEffect::ClearAndSimulate;
        case '>':
        case '.':
            r.firstStep += r.steps / 4;
            return TransientKeyEffect::ClearAndSimulate;
        case 'R':
            r.steps *= 2;
            return TransientKeyEffect::ClearAndSimulate;
        case 'A':
            r.steps /= 2;
            return TransientKeyEffect::ClearAndSimulate;
        case '+':
            r.vmax = (r.vmax + r.vmin) / 2;
            return TransientKeyEffect::Simulate;
        case '-':
            // Doubles the span with vmin fixed: -1..3 becomes -1..7.
            r.vmax = 2 * r.vmax - r.vmin;
            return TransientKeyEffect::Simulate;
        default:
            return TransientKeyEffect::NotARangeKey;
    }
}
