// The range keys of the frequency-response plot.
#include "responses/frequency_keys.h"

#include <cmath>

// Changes the frequency or gain range for one key and tells the caller what follows. Changes to
// the frequency range or scale need a recomputation, while gain changes only need a redraw because
// the computed points still hold. On a logarithmic scale the frequency keys work on the ratio
// fmax/fmin, on a linear one on the difference, so a key has the same visible effect on both.
RangeKeyEffect ApplyRangeKey(const RangeKeyInput& input, FrequencyRanges& r, bool& logScale) {
    Extended& fmin = r.fmin;
    Extended& fmax = r.fmax;
    if (input.key == 0) {
        const Extended quarter = (r.gmax - r.gmin) / 4;
        if (input.scan == ScanUp) {
            r.gmin += quarter;
            r.gmax += quarter;
            return RangeKeyEffect::Redraw;
        }
        if (input.scan == ScanDown) {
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
            // Squares the ratio, which doubles the width on a logarithmic axis: 10..1000 becomes
            // 10..100000, while the linear branch gives 10..1990.
            if (logScale) fmax = fmin * (fmax / fmin) * (fmax / fmin);
            else fmax = fmin + 2 * (fmax - fmin);
            return RangeKeyEffect::Recompute;
        case 'A':
            // The square root halves the logarithmic width: 10..1000 becomes 10..100.
            if (logScale) fmax = fmin * std::sqrt(fmax / fmin);
            else fmax = fmin + (fmax - fmin) / 2;
            return RangeKeyEffect::Recompute;
        case '>':
        case '.':
        case '<':
        case ',': {
            const bool up = input.key == '>' || input.key == '.';
            if (logScale) {
                // A quarter of the logarithmic width: for 10..1000 the factor is about 3.16, so
                // moving up gives about 31.6..3162 with the ratio unchanged.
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
            // Only the upper limit moves: -40..40 becomes -40..0.
            r.gmax = (r.gmax + r.gmin) / 2;
            return RangeKeyEffect::Redraw;
        case '-':
            r.gmax = 2 * r.gmax - r.gmin;
            return RangeKeyEffect::Redraw;
        default:
            return RangeKeyEffect::NotARangeKey;
    }
}
