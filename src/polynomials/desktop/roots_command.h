// The commands of the root finder: compute poles and zeros of the current analysis and list
// them in the message log.
#pragma once

#include <string>

#include "polynomials/polynomial_store.h"
#include "polynomials/root_finder.h"
#include "ui/widget.h"

// Searches the roots of a polynomial of the store with the root-finder fields of the Poles and
// Zeros Parameters form; sets the flag of the target (`polesValid` for the poles,
// `zerosValid` otherwise) when the list is complete.
bool FindRoots(const Polynomial& source, RootList& target, PolynomialRole role);
// The same for the transfer numerator, whose roots are already in the z^(1/P) plane.
bool FindRoots(const TransferNumerator& source, RootList& target);

void ComputeRoots();  // whatever of poles and zeros is not valid yet
void ListRoots(const RootList& roots, const std::string& title);
void ListPolesAndZeros(Widget& invoker);  // the "List" button
