// The two implementations behind SolveSystem; shared helpers of both.
#pragma once

#include "analysis/complex_solver.h"
#include "analysis/extended_bits.h"

bool SolvePlain(EquationSystem& s, std::span<std::int16_t> permutation, Extended tolerance);
bool SolveSkipping(EquationSystem& s, std::span<std::int16_t> permutation, Extended tolerance);

// Rows j and p of the matrix and of the normal excitation change places; the adjoint
// excitation stays, it is read through the permutation afterwards.
inline void ExchangeRows(EquationSystem& s, int j, int p) {
    if (s.loops == SolverLoops::Plain) {
        std::swap(s.matrixRe[j], s.matrixRe[p]);
        std::swap(s.matrixIm[j], s.matrixIm[p]);
    } else {
        std::swap(s.rows[j], s.rows[p]);
    }
    std::swap(s.normalRe[j], s.normalRe[p]);
    std::swap(s.normalIm[j], s.normalIm[p]);
}

// After rows j and p changed places, the entries of permutation[1..n] naming j name p and
// those naming p name j.
inline void RelabelExchangedRows(std::span<std::int16_t> permutation, int n, int j, int p) {
    for (int k = 1; k <= n; ++k) {
        if (permutation[k] == j) {
            permutation[k] = static_cast<std::int16_t>(p);
        } else if (permutation[k] == p) {
            permutation[k] = static_cast<std::int16_t>(j);
        }
    }
}

// A zero pivot is refused even when the tolerance would let it pass.
inline bool PivotTooSmall(const Complex& pivot, Extended tolerance) {
    return Magnitude(pivot) < tolerance || IsZero(pivot);
}
