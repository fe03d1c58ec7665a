// Newton steps on the undeflated polynomial from the roots a deflating search found: the
// rounding that deflation carries from root to root is taken out again.
#pragma once

#include <span>

#include "polynomials/root_finder.h"

// Polishes roots 1..roots.count of sum c_i x^i, i = 0..degree, in extended precision. Each
// root takes Newton steps while they lower |p| (at most a few dozen); a root that would move
// further than half the way to its nearest neighbour keeps its value, so that two roots of a
// cluster never end on the same one. Roots exactly at the origin, where c_0 = 0, are exact
// and stay; the others are polished on p(x)/x^t, t the number of zero low-order
// coefficients. Equal roots stored one after the other (a multiple root) are polished once.
void PolishRoots(std::span<const double> coefficients, int degree, RootList& roots);
