// Floating-point traps held off for one scope: a conversion or computation that may overflow
// or divide by zero inside the C library runs with the traps masked, whoever enabled them.
#pragma once

namespace base {

class MaskedTraps {
  public:
    MaskedTraps();
    ~MaskedTraps();  // clears the flags raised inside, then restores the traps
    MaskedTraps(const MaskedTraps&) = delete;
    MaskedTraps& operator=(const MaskedTraps&) = delete;

  private:
    int saved_;
};

}  // namespace base
