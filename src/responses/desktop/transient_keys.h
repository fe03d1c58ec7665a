// The range keys of the transient-response plot as a pure table over its ranges: what each
// key does to the time window and to the voltage range.
#pragma once

#include "base/extended.h"

struct TransientRanges {
    long firstStep = 0;  // F
    long steps = 79;     // S
    Extended vmin = -1, vmax = 3;
};

enum class TransientKeyEffect {
    NotARangeKey,
    ClearAndSimulate,  // the stored steps change: the old points are no longer valid
    Simulate,          // only the voltage range changed
};

//   < ,      F := F - S div 4            clear, simulate
//   > .      F := F + S div 4            clear, simulate
//   R        S := 2 S                    clear, simulate
//   A        S := S div 2                clear, simulate
//   +        Vmax := (Vmax + Vmin)/2     simulate
//   -        Vmax := 2 Vmax - Vmin       simulate
//   Up/Down  Vmin and Vmax up/down by (Vmax - Vmin)/4   simulate
// key is the upper-case character, 0 for an extended key whose scan code is `scan`.
TransientKeyEffect ApplyTransientRangeKey(int key, int scan, TransientRanges& ranges);
