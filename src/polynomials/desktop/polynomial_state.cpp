// The desktop's one set of analysis results.
#include "polynomials/desktop/polynomial_state.h"

#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/poles_zeros_plot.h"

// Keeps the state in a function-local static built on first use; a reset assigns default values
// into it, so references stay valid.
PolynomialState& PolynomialSubsystem() {
    static PolynomialState state;
    return state;
}

void ResetPolynomialState() {
    PolynomialSubsystem() = PolynomialState{};
    ResetPolesZerosPlot();
    PlotZoom() = ZoomRectangle{};
    GridFlag() = true;
}
