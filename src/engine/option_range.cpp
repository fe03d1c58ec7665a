// Option bounds as the forms' fields hold them.
#include "engine/option_range.h"

#include <string>

#include "engine/engine.h"

namespace bliv {

void CheckRange(const char* label, long value, long lo, long hi) {
    if (value >= lo && value <= hi) return;
    throw Error(ErrorKind::Range, "\"" + std::string(label) + "\" must be within " +
                                      std::to_string(lo) + ".." + std::to_string(hi) + ", not " +
                                      std::to_string(value));
}

}  // namespace bliv
