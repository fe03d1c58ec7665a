// The trap mask of one scope, on the calling thread's floating-point environment.
#include "base/float_traps.h"

namespace base {

MaskedTraps::MaskedTraps() : saved_(fedisableexcept(FE_ALL_EXCEPT)) {
    fegetexceptflag(&before_, FE_ALL_EXCEPT);
}

// Flags raised while masked are cleared first: an x87 flag left pending would trap at the
// next floating-point instruction once the traps are back. The flags from before the scope
// come back without raising anything; with traps on, none of the trapped ones can be among
// them.
MaskedTraps::~MaskedTraps() {
    feclearexcept(FE_ALL_EXCEPT);
    fesetexceptflag(&before_, FE_ALL_EXCEPT);
    if (saved_ > 0) feenableexcept(saved_);
}

}  // namespace base
