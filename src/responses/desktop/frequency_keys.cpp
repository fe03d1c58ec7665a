// The range keys of the frequency-response plot.
#include "responses/desktop/frequency_keys.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/input.h"

namespace {

// The sweep and the frame keep the ranges as 64-bit reals.
bool FitsDoubles(const FrequencyRanges& r) {
    const Extended largest = std::numeric_limits<double>::max();
    // The comparison is negated on purpose: a NaN fails every `<=`, so it is rejected along with
    // infinities and values that are too large.
    for (const Extended v : {r.fmin, r.fmax, r.gmin, r.gmax})
        if (!(std::fabs(v) <= largest)) return false;
    return true;
}

// Edits the ranges and the scale in place and returns what the plot then needs. A change of
// frequencies or scale asks for new points, while a change of gains only redraws the stored ones.
RangeKeyEffect ChangeRanges(const RangeKeyInput& input, FrequencyRanges& r, bool& logScale) {
    Extended& fmin = r.fmin;
    Extended& fmax = r.fmax;
    if (input.key == 0) {
        // Up and Down shift the window by a quarter of its height: 0 to 40 dB becomes 10 to 50 on
        // Up.
        const Extended quarter = (r.gmax - r.gmin) / 4;
        if (input.scan == platform::scan::Up) {
            r.gmin += quarter;
            r.gmax += quarter;
            return RangeKeyEffect::Redraw;
        }
        if (input.scan == platform::scan::Down) {
            r.gmin -= quarter;
            r.gmax -= quarter;
            return RangeKeyEffect::Redraw;
        }
        return RangeKeyEffect::NotARangeKey;
    }
    switch (input.key) {
        case 'L':
            logScale = !logScale;
            return RangeKeyEffect::Recompute;
        case 'R':
            // Doubles the width while fmin stays. From 10 to 100, a log scale squares the ratio
            // and ends at 1000; a linear one ends at 190.
            if (logScale)
                fmax = fmin * (fmax / fmin) * (fmax / fmin);
            else
                fmax = fmin + 2 * (fmax - fmin);
            return RangeKeyEffect::Recompute;
        case 'A':
            // The reverse of "R": 10 to 1000 on a log scale, or 10 to 190 on a linear one, goes
            // back to 100.
            if (logScale)
                fmax = fmin * std::sqrt(fmax / fmin);
            else
                fmax = fmin + (fmax - fmin) / 2;
            return RangeKeyEffect::Recompute;
        case '>':
        case '.':
        case '<':
        case ',': {
            const bool up = input.key == '>' || input.key == '.';
            if (logScale) {
                // The fourth root of the ratio is a quarter of the width on a log scale: 1 to
                // 10000 gives a factor of 10, so moving up yields 10 to 100000.
                const Extended factor = std::pow(fmax / fmin, 0.25L);
                fmin = up ? fmin * factor : fmin / factor;
                fmax = up ? fmax * factor : fmax / factor;
            } else {
                const Extended quarter = (fmax - fmin) / 4;
                fmin = up ? fmin + quarter : fmin - quarter;
                fmax = up ? fmax + quarter : fmax - quarter;
            }
            return RangeKeyEffect::Recompute;
        }
        case '+':
            // Halves the gain window with gmin fixed: -60 to 20 dB becomes -60 to -20, and "-"
            // doubles it back to 20.
            r.gmax = (r.gmax + r.gmin) / 2;
            return RangeKeyEffect::Redraw;
        case '-':
            r.gmax = 2 * r.gmax - r.gmin;
            return RangeKeyEffect::Redraw;
        default:
            return RangeKeyEffect::NotARangeKey;
    }
}

}  // namespace

RangeKeyEffect ApplyRangeKey(const RangeKeyInput& input, FrequencyRanges& ranges, bool& logScale) {
    // A range widened beyond the 64-bit reals (a few "R" on a log scale square the ratio each
    // time) would overflow when it is stored: such a key leaves the ranges as they were.
    const FrequencyRanges before = ranges;
    const RangeKeyEffect effect = ChangeRanges(input, ranges, logScale);
    // Only the ranges are restored. The effect is still returned, so the plot runs again with the
    // old ranges.
    if (!FitsDoubles(ranges)) ranges = before;
    return effect;
}
