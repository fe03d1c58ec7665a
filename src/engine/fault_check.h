// The engine's stand-in for the desktop's floating-point traps: a computation runs with every
// trap masked, and the flags it raised become the error the desktop's exit routine would give.
#pragma once

#include <cfenv>
#include <string>

namespace bliv {

class FaultCheck {
  public:
    FaultCheck();   // holds the caller's environment; flags cleared, traps masked
    ~FaultCheck();  // restores it
    FaultCheck(const FaultCheck&) = delete;
    FaultCheck& operator=(const FaultCheck&) = delete;
    // Throws Error(Numerical, "Division by zero" / "Overflow" / "Invalid numerical
    // operation") for a flag raised since the start, naming the file it was reading if any.
    void Throw(const std::string& path = {}) const;

  private:
    std::fenv_t saved_;
};

}  // namespace bliv
