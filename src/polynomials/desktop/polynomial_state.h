// The desktop's results of the analysis: the polynomial store of the last "Analyze", the
// transfer numerator of the Numerator Parameters form and the root lists.
#pragma once

#include "polynomials/polynomial_store.h"
#include "polynomials/root_finder.h"

struct PolynomialState {
    PolynomialStore store;
    TransferNumerator transfer;
    RootList poles;  // roots of the denominator
    RootList zeros;  // roots of the selected numerator
};

PolynomialState& PolynomialSubsystem();
// Releases the store and resets the poles-and-zeros plot, the zoom and the grid flag.
void ResetPolynomialState();

inline PolynomialStore& Store() {
    return PolynomialSubsystem().store;
}
inline TransferNumerator& Transfer() {
    return PolynomialSubsystem().transfer;
}
inline RootList& Poles() {
    return PolynomialSubsystem().poles;
}
inline RootList& Zeros() {
    return PolynomialSubsystem().zeros;
}
