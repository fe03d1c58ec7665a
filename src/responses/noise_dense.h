// The dense linear algebra of the noise analysis on Eigen matrices: the real Schur form of a
// matrix with its large eigenvalues ordered first, and the Sylvester and Lyapunov solves on
// it. The factorisations and solves are LAPACK's; these are thin adapters, reentrant.
#pragma once

#include <Eigen/Dense>

namespace noise {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

// K = Z T Z^T with T quasi upper triangular, the eigenvalues |mu| > relative * max |mu| first
// (the leading block of size lead), the rest after; lead = 0 when K has only zero eigenvalues.
struct OrderedSchur {
    Matrix t, z;
    Eigen::VectorXcd eigenvalues;  // in the order of T's diagonal
    int lead = 0;
    bool ok = true;  // false: the factorisation did not converge
};
OrderedSchur SchurSplit(const Matrix& k, double relative);
// The same in steps, for a split shared by several matrices: the unordered form (lead 0), the
// largest |mu| of one, and the reordering with the |mu| > split first.
OrderedSchur SchurOf(const Matrix& k);
double LargestModulus(const OrderedSchur& s);
void OrderLarge(OrderedSchur& s, double split);

// A X - X B = C with A and B quasi upper triangular (Schur forms) of disjoint spectra.
Matrix SolveTriangularSylvester(const Matrix& a, const Matrix& b, const Matrix& c);
// T X + X T^T = C for a quasi upper triangular T; C symmetric, so is X.
Matrix SolveTriangularLyapunov(const Matrix& t, const Matrix& c);
// A X + X A^T = C for any A whose spectrum avoids mu + nu = 0; ok false when the Schur form
// fails.
Matrix SolveLyapunov(const Matrix& a, const Matrix& c, bool& ok);
// X = Phi X Phi^T + R for a stable Phi (all |lambda| < 1), through the Cayley transform onto
// a continuous Lyapunov equation.
Matrix SolveStein(const Matrix& phi, const Matrix& r, bool& ok);

}  // namespace noise
