// The transient input file: any text parses into pairs, and the interpolation between them
// meets the malformed number only past the last good pair and is 0 past the last time.
#include <cmath>

#include "fuzz_input.h"
#include "responses/transient_signal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SignalFile file = ParseSignalFile(Text(data, size));
    Extended last = 0;
    for (const SignalPoint& p : file.points)
        if (p.timeSeconds > last) last = p.timeSeconds;
    for (const SignalPoint& p : file.points) {
        if (std::isnan(static_cast<double>(p.timeSeconds))) continue;
        Extended value = 1;
        FUZZ_CHECK(InterpolateSignal(file, p.timeSeconds, value) == SignalStatus::Ok);
    }
    if (std::isfinite(static_cast<double>(last))) {
        Extended value = 1;
        const SignalStatus beyond = InterpolateSignal(file, last * 2 + 1, value);
        FUZZ_CHECK(value == 0);
        FUZZ_CHECK((beyond == SignalStatus::Malformed) == file.malformed);
    }
    return 0;
}
