// Adapters onto LAPACK's dgees, dtrsen and dtrsyl for column-major Eigen matrices.
#include "responses/noise_dense.h"

#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace noise {

// dgees overwrites its input with T, so it works on a copy of K held in s.t. No selection function
// is passed, so the eigenvalues stay in the order dgees finds them and `lead` stays 0 until
// OrderLarge runs.
OrderedSchur SchurOf(const Matrix& k) {
    OrderedSchur s;
    const lapack_int n = static_cast<lapack_int>(k.rows());
    s.t = k;
    s.z = Matrix::Identity(n, n);
    s.eigenvalues.resize(n);
    // LAPACK demands leading dimensions of at least 1, so an empty matrix returns here, with ok
    // still true.
    if (n == 0) return s;
    std::vector<double> wr(n), wi(n);
    lapack_int sdim = 0;
    if (LAPACKE_dgees(LAPACK_COL_MAJOR, 'V', 'N', nullptr, n, s.t.data(), n, &sdim, wr.data(),
                      wi.data(), s.z.data(), n) != 0) {
        s.ok = false;
        return s;
    }
    for (lapack_int i = 0; i < n; ++i) s.eigenvalues[i] = {wr[i], wi[i]};
    return s;
}

double LargestModulus(const OrderedSchur& s) {
    double largest = 0;
    for (Eigen::Index i = 0; i < s.eigenvalues.size(); ++i)
        largest = std::max(largest, std::abs(s.eigenvalues(i)));
    return largest;
}

// Works in place on the result of SchurOf and updates T, Z and the eigenvalues together, so K = Z
// T Z^T still holds. The split may come from another matrix: if it exceeds every modulus here,
// lead is 0 and nothing moves.
void OrderLarge(OrderedSchur& s, double split) {
    const lapack_int n = static_cast<lapack_int>(s.t.rows());
    s.lead = 0;
    if (n == 0 || !s.ok) return;
    std::vector<lapack_logical> select(n);
    std::vector<double> wr(n), wi(n);
    for (lapack_int i = 0; i < n; ++i) {
        wr[i] = s.eigenvalues(i).real();
        wi[i] = s.eigenvalues(i).imag();
        // Both members of a conjugate pair have the same modulus, so they are selected together
        // and lead never cuts a 2 x 2 block: 3 + 4i and 3 - 4i both pass a split of 4.
        select[i] = std::hypot(wr[i], wi[i]) > split ? 1 : 0;
        s.lead += select[i];
    }
    lapack_int m = 0;
    double conditionS = 0, sep = 0;
    // Reordering alone (no condition numbers) needs a workspace of n reals.
    std::vector<double> work(static_cast<std::size_t>(n));
    std::vector<lapack_int> iwork(1);
    // With none or all selected the order is already right, and wr and wi still hold the values
    // copied above. Otherwise dtrsen rewrites them in the new order.
    if (s.lead > 0 && s.lead < n &&
        LAPACKE_dtrsen_work(LAPACK_COL_MAJOR, 'N', 'V', select.data(), n, s.t.data(), n, s.z.data(),
                            n, wr.data(), wi.data(), &m, &conditionS, &sep, work.data(),
                            static_cast<lapack_int>(work.size()), iwork.data(),
                            static_cast<lapack_int>(iwork.size())) != 0) {
        s.ok = false;
        return;
    }
    for (lapack_int i = 0; i < n; ++i) s.eigenvalues[i] = {wr[i], wi[i]};
}

// The threshold is relative to K's own largest modulus: for moduli 10, 1 and 0.01 and relative =
// 0.05 the split is 0.5 and lead becomes 2.
OrderedSchur SchurSplit(const Matrix& k, double relative) {
    OrderedSchur s = SchurOf(k);
    const double largest = LargestModulus(s);
    if (s.ok && largest > 0) OrderLarge(s, relative * largest);
    return s;
}

// The sign argument -1 selects A X - X B. dtrsyl overwrites the right-hand side with the solution,
// hence the copy of C, which must have A's row count and B's column count.
Matrix SolveTriangularSylvester(const Matrix& a, const Matrix& b, const Matrix& c) {
    Matrix x = c;
    if (x.size() == 0) return x;
    double scale = 1;
    LAPACKE_dtrsyl(LAPACK_COL_MAJOR, 'N', 'N', -1, static_cast<lapack_int>(a.rows()),
                   static_cast<lapack_int>(b.rows()), a.data(), static_cast<lapack_int>(a.rows()),
                   b.data(), static_cast<lapack_int>(b.rows()), x.data(),
                   static_cast<lapack_int>(x.rows()), &scale);
    // dtrsyl may solve for scale * C to avoid overflow; the division undoes that.
    return x / scale;
}

Matrix SolveTriangularLyapunov(const Matrix& t, const Matrix& c) {
    Matrix x = c;
    if (x.size() == 0) return x;
    const lapack_int n = static_cast<lapack_int>(t.rows());
    double scale = 1;
    LAPACKE_dtrsyl(LAPACK_COL_MAJOR, 'N', 'T', 1, n, n, t.data(), n, t.data(), n, x.data(), n,
                   &scale);
    x /= scale;
    // Rounding leaves the two triangles slightly different; averaging with the transpose makes the
    // result exactly symmetric.
    return (x + x.transpose()) / 2;
}

Matrix SolveLyapunov(const Matrix& a, const Matrix& c, bool& ok) {
    ok = true;
    const lapack_int n = static_cast<lapack_int>(a.rows());
    if (n == 0) return Matrix(0, 0);
    Matrix t = a, z(n, n);
    std::vector<double> wr(n), wi(n);
    lapack_int sdim = 0;
    if (LAPACKE_dgees(LAPACK_COL_MAJOR, 'V', 'N', nullptr, n, t.data(), n, &sdim, wr.data(),
                      wi.data(), z.data(), n) != 0) {
        ok = false;
        return Matrix::Zero(n, n);
    }
    // With A = Z T Z^T and X = Z Y Z^T the equation becomes T Y + Y T^T = Z^T C Z, which is solved
    // for Y and rotated back.
    const Matrix x = SolveTriangularLyapunov(t, z.transpose() * c * z);
    const Matrix back = z * x * z.transpose();
    return (back + back.transpose()) / 2;
}

// A scalar check: phi = 0.5 and r = 3 give a = -1/3, g = 2/3 and a right-hand side of -8/3, so 2 a
// X = -8/3 and X = 4, which equals 3 / (1 - 0.25).
Matrix SolveStein(const Matrix& phi, const Matrix& r, bool& ok) {
    const Eigen::Index n = phi.rows();
    if (n == 0) {
        ok = true;
        return Matrix(0, 0);
    }
    // Phi = (I + A)(I - A)^-1 maps X - Phi X Phi^T = R onto A X + X A^T = -(I - A) R (I - A)^T / 2
    // with I - A = 2 (I + Phi)^-1.
    const Matrix identity = Matrix::Identity(n, n);
    // One factorisation serves both solves. I + Phi is invertible because a stable Phi has no
    // eigenvalue -1.
    const Eigen::PartialPivLU<Matrix> plus((phi + identity).eval());
    const Matrix a = plus.solve(phi - identity);  // the two factors commute
    const Matrix g = plus.solve(identity);
    return SolveLyapunov(a, -2 * g * r * g.transpose(), ok);
}

}  // namespace noise
