// The desktop's one set of analysis results.
#include "polynomials/desktop/polynomial_state.h"

PolynomialState& PolynomialSubsystem() {
    static PolynomialState state;
    return state;
}

void ResetPolynomialState() { PolynomialSubsystem() = PolynomialState{}; }
