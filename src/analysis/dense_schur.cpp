// The LAPACK calls behind the ordered Schur form and the Sylvester solve.
#include "analysis/dense_schur.h"

#include <lapacke.h>

#include <algorithm>

// Wraps two LAPACK jobs for Eigen's column-major matrices. The first factors M without any
// ordering, asks keep about each eigenvalue, then lets dtrsen move the chosen ones to the front of
// T while it updates Q to match. The second solves the Sylvester equation for triangular blocks
// such as these forms supply. LAPACK failures come back as flags, so a caller has to test them
// before using the matrices.
OrderedSchur OrderedRealSchur(const Eigen::MatrixXd& M,
                              const std::function<bool(std::complex<double>, double)>& keep) {
    OrderedSchur s;
    const lapack_int n = static_cast<lapack_int>(M.rows());
    s.T = M;
    s.Q = Eigen::MatrixXd::Identity(n, n);
    if (n == 0) return s;
    std::vector<double> wr(n), wi(n);
    lapack_int sdim = 0;
    lapack_int info = LAPACKE_dgees(LAPACK_COL_MAJOR, 'V', 'N', nullptr, n, s.T.data(), n, &sdim,
                                    wr.data(), wi.data(), s.Q.data(), n);
    if (info != 0) {
        s.ok = false;
        return s;
    }
    std::vector<lapack_logical> select(n);
    // Needs its own pass, because keep receives the largest magnitude together with the very first
    // eigenvalue.
    double largest = 0;
    for (lapack_int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(std::complex<double>(wr[i], wi[i])));
    for (lapack_int i = 0; i < n; ++i) select[i] = keep({wr[i], wi[i]}, largest) ? 1 : 0;
    // A complex pair is selected as a whole.
    for (lapack_int i = 0; i + 1 < n; ++i) {
        if (wi[i] != 0 && wi[i + 1] == -wi[i] && select[i] != select[i + 1]) {
            select[i] = select[i + 1] = 1;
            ++i;
        }
    }
    lapack_int m = 0;
    double condition = 0, separation = 0;
    std::vector<double> work(static_cast<std::size_t>(n));
    lapack_int iwork = 0;
    const lapack_int lwork = n, liwork = 1;
    // LAPACK's routine itself: Debian's LAPACKE wrapper of it faults without the condition
    // estimates (job 'N'); the workspace is given here.
    LAPACK_dtrsen("N", "V", select.data(), &n, s.T.data(), &n, s.Q.data(), &n, wr.data(), wi.data(),
                  &m, &condition, &separation, work.data(), &lwork, &iwork, &liwork, &info);
    if (info != 0) s.ok = false;
    s.leading = static_cast<int>(m);
    s.eigenvalues.resize(n);
    // dtrsen has rewritten wr and wi in the new order, so they are copied only after it.
    for (lapack_int i = 0; i < n; ++i) s.eigenvalues[i] = {wr[i], wi[i]};
    return s;
}

// Works in place: X starts as C and dtrsyl overwrites it, the sign argument -1 choosing A X - X B.
// With an empty A or B, X is just C.
bool SolveSylvester(const Eigen::MatrixXd& A, const Eigen::MatrixXd& B, const Eigen::MatrixXd& C,
                    Eigen::MatrixXd& X) {
    const lapack_int m = static_cast<lapack_int>(A.rows());
    const lapack_int n = static_cast<lapack_int>(B.rows());
    X = C;
    if (m == 0 || n == 0) return true;
    Eigen::MatrixXd a = A, b = B;
    double scale = 1;
    const lapack_int info = LAPACKE_dtrsyl(LAPACK_COL_MAJOR, 'N', 'N', -1, m, n, a.data(), m,
                                           b.data(), n, X.data(), m, &scale);
    if (info < 0) return false;
    // dtrsyl may shrink the right-hand side to keep X from overflowing; a scale of 0.5 means X
    // must be doubled here.
    if (scale != 1) X /= scale;
    return info == 0 || scale > 0;
}
