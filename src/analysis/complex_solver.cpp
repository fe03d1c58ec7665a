// The solver in its reference form: every loop runs over the full index ranges.
#include "analysis/complex_solver.h"

#include "analysis/solver_loops.h"

namespace {

Complex MatrixEntry(const EquationSystem& s, int i, int k) {
    return {s.matrixRe[i][k], s.matrixIm[i][k]};
}

void SetMatrixEntry(EquationSystem& s, int i, int k, const Complex& v) {
    s.matrixRe[i][k] = v.re;
    s.matrixIm[i][k] = v.im;
}

}  // namespace

bool SolveSystem(EquationSystem& s, std::span<std::int16_t> permutation, Extended tolerance) {
    if (s.loops == SolverLoops::Skipping) return SolveSkipping(s, permutation, tolerance);
    return SolvePlain(s, permutation, tolerance);
}

// Step j picks a pivot in column j, divides the rest of row j by it to form U, and subtracts
// multiples of that row from those below. Column j itself is left alone and becomes L, so the
// factors share the matrix's storage.
bool SolvePlain(EquationSystem& s, std::span<std::int16_t> permutation, Extended tolerance) {
    const int n = s.E;
    s.determinant = {1, 0};
    // The last column has no rows below it to choose from or eliminate, so its pivot is tested
    // only through the determinant.
    for (int j = 1; j <= n - 1; ++j) {
        Complex pivot = MatrixEntry(s, j, j);
        int p = j;
        for (int i = j + 1; i <= n; ++i) {
            const Complex x = MatrixEntry(s, i, j);
            // The strict comparison keeps the upper row on a tie, so equal magnitudes cause no
            // exchange.
            if (Magnitude(x) > Magnitude(pivot)) {
                pivot = x;
                p = i;
            }
        }
        if (p != j) {
            // Each row exchange flips the determinant's sign.
            s.determinant = {-s.determinant.re, -s.determinant.im};
            ExchangeRows(s, j, p);
            // Keeps permutation[k] as the present position of original row k. Exchanging 1 and 3,
            // then 2 and 3, ends with original row 1 at position 2, row 2 at 3 and row 3 at 1.
            RelabelExchangedRows(permutation, n, j, p);
        }
        if (PivotTooSmall(pivot, tolerance)) return false;
        for (int k = j + 1; k <= n; ++k) {
            SetMatrixEntry(s, j, k, ComplexDiv(MatrixEntry(s, j, k), pivot));
        }
        for (int i = j + 1; i <= n; ++i) {
            const Complex l = MatrixEntry(s, i, j);
            if (IsZero(l)) continue;
            for (int k = j + 1; k <= n; ++k) {
                const Complex t = ComplexMul(l, MatrixEntry(s, j, k));
                s.matrixRe[i][k] -= t.re;
                s.matrixIm[i][k] -= t.im;
            }
        }
    }
    // U has a unit diagonal, so the determinant is the collected sign times the pivots of L.
    for (int j = 1; j <= n; ++j) s.determinant = ComplexMul(s.determinant, MatrixEntry(s, j, j));
    // Can fail although every pivot passed: at tolerance 1e-10, two pivots of 1e-6 give 1e-12.
    if (PivotTooSmall(s.determinant, tolerance)) return false;
    if (n == 0) return true;  // no unknowns: nothing to substitute

    for (int c = 1; c <= s.P; ++c) {
        // Solutions replace the right-hand sides in place, so each sweep reads only entries it has
        // already finished.
        auto b = [&](int a) { return Complex{s.normalRe[a][c], s.normalIm[a][c]}; };
        auto d = [&](int a) { return Complex{s.adjointRe[a][c], s.adjointIm[a][c]}; };
        auto setB = [&](int a, const Complex& v) {
            s.normalRe[a][c] = v.re;
            s.normalIm[a][c] = v.im;
        };
        auto setD = [&](int a, const Complex& v) {
            s.adjointRe[a][c] = v.re;
            s.adjointIm[a][c] = v.im;
        };
        // Forward: L for the network, U transposed for the adjoint.
        setB(1, ComplexDiv(b(1), MatrixEntry(s, 1, 1)));
        for (int a = 2; a <= n; ++a) {
            Complex sum;
            for (int g = 1; g <= a - 1; ++g) {
                const Complex t = ComplexMul(MatrixEntry(s, a, g), b(g));
                sum.re += t.re;
                sum.im += t.im;
            }
            const Complex ba = b(a);
            setB(a, ComplexDiv({ba.re - sum.re, ba.im - sum.im}, MatrixEntry(s, a, a)));
            sum = {};
            for (int g = 1; g <= a - 1; ++g) {
                // Row and column are swapped to read U transposed.
                const Complex t = ComplexMul(MatrixEntry(s, g, a), d(g));
                sum.re += t.re;
                sum.im += t.im;
            }
            const Complex da = d(a);
            setD(a, {da.re - sum.re, da.im - sum.im});
        }
        // Backward: L transposed for the adjoint, U for the network.
        setD(n, ComplexDiv(d(n), MatrixEntry(s, n, n)));
        for (int a = n - 1; a >= 1; --a) {
            Complex sum;
            for (int g = a + 1; g <= n; ++g) {
                const Complex t = ComplexMul(MatrixEntry(s, g, a), d(g));
                sum.re += t.re;
                sum.im += t.im;
            }
            const Complex da = d(a);
            setD(a, ComplexDiv({da.re - sum.re, da.im - sum.im}, MatrixEntry(s, a, a)));
            sum = {};
            for (int g = a + 1; g <= n; ++g) {
                const Complex t = ComplexMul(MatrixEntry(s, a, g), b(g));
                sum.re += t.re;
                sum.im += t.im;
            }
            const Complex ba = b(a);
            setB(a, {ba.re - sum.re, ba.im - sum.im});
        }
    }
    return true;
}
