// The trap mask of one scope, on the calling thread's floating-point environment.
#include "base/float_traps.h"

#include <cfenv>

namespace base {

MaskedTraps::MaskedTraps() : saved_(fedisableexcept(FE_ALL_EXCEPT)) {}

// Flags raised while masked are cleared first: an x87 flag left pending would trap at the
// next floating-point instruction once the traps are back.
MaskedTraps::~MaskedTraps() {
    feclearexcept(FE_ALL_EXCEPT);
    if (saved_ > 0) feenableexcept(saved_);
}

}  // namespace base
