// Floating-point traps held off for one scope: a conversion or computation that may overflow
// or divide by zero inside the C library runs with the traps masked, whoever enabled them.
#pragma once

#include <cfenv>

namespace base {

class MaskedTraps {
  public:
    MaskedTraps();
    // Clears the flags raised inside, then restores the flags raised before (the engine runs
    // untrapped and reads its faults from them afterwards) and the traps.
    ~MaskedTraps();
    MaskedTraps(const MaskedTraps&) = delete;
    MaskedTraps& operator=(const MaskedTraps&) = delete;

  private:
    int saved_;
    std::fexcept_t before_;
};

}  // namespace base
