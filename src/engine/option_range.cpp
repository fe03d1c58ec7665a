// Option bounds as the forms' fields hold them.
#include "engine/option_range.h"

#include "engine/engine.h"

namespace bliv {

// Turns failed option checks into Range errors: bounds are inclusive at both ends, and an empty
// problem text means that nothing is wrong.
void CheckRange(std::string_view label, long value, long lo, long hi) {
    if (value >= lo && value <= hi) return;
    throw Error(ErrorKind::Range, RangeProblem(label, value, lo, hi));
}

void CheckField(const FieldSpec& field, long value) {
    CheckRange(field.label, value, field.lo, field.limit);
}

void ThrowProblem(const std::string& problem) {
    if (!problem.empty()) throw Error(ErrorKind::Range, problem);
}

}  // namespace bliv
