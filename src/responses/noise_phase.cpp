// One phase's Lyapunov problem.
#include "responses/noise_phase.h"

#include <cmath>

namespace noise {

namespace {

constexpr double SplitRatio = 1e-8;      // |mu| below this times max |mu| counts as 0
constexpr double SingularRcond = 1e-14;  // of the row-equilibrated F

}  // namespace

PhaseSolution SolvePhase(const PhaseNetwork& phase) {
    PhaseSolution s;
    const Eigen::Index n = phase.f.rows();
    s.q = phase.q;
    // Rows scaled to a largest entry of 1: charge rows (C) and conductance rows (1/Ron) meet
    // in one matrix, and the scaling changes no solution.
    Matrix f = phase.f, e = phase.e, l = phase.l;
    for (Eigen::Index r = 0; r < n; ++r) {
        const double m = f.row(r).cwiseAbs().maxCoeff();
        if (m > 0) {
            f.row(r) /= m;
            e.row(r) /= m;
            l.row(r) /= m;
        }
    }
    const Eigen::PartialPivLU<Matrix> lu(f);
    if (n > 0 && !(lu.rcond() > SingularRcond)) {
        s.status = PhaseStatus::Singular;
        return s;
    }
    const Matrix k = n > 0 ? Matrix(lu.solve(e)) : Matrix(0, 0);
    const Matrix b = n > 0 ? Matrix(lu.solve(l)) : Matrix(0, l.cols());
    s.dc = b;
    const OrderedSchur schur = SchurSplit(k, SplitRatio);
    if (!schur.ok) {
        s.status = PhaseStatus::Singular;
        return s;
    }
    const int m = schur.lead;
    s.timeScale = k.norm();
    for (int i = 0; i < m; ++i) {
        const std::complex<double> pole = -1.0 / schur.eigenvalues(i);
        if (pole.real() >= -1e-12 * std::abs(pole)) {
            s.status = PhaseStatus::Unsettled;
            s.pole = pole;
            return s;
        }
    }
    const Eigen::Index rest = n - m;
    const Matrix t11 = schur.t.topLeftCorner(m, m);
    const Matrix t12 = schur.t.topRightCorner(m, rest);
    const Matrix t22 = schur.t.bottomRightCorner(rest, rest);
    const Matrix z1 = schur.z.leftCols(m);
    const Matrix z2 = schur.z.rightCols(rest);
    // T11 X - X T22 = -T12 makes [I X; 0 I] block-diagonalise T.
    const Matrix x = SolveTriangularSylvester(t11, t22, -t12);
    const Matrix zb = schur.z.transpose() * b;
    const Matrix b2 = zb.bottomRows(rest);
    s.b1 = zb.topRows(m) - x * b2;
    const Matrix w2 = z1 * x + z2;
    s.white = w2 * b2;
    s.derivative = w2 * (t22 * b2);
    s.z1 = z1;
    s.t11 = t11;
    return s;
}

Matrix ReadoutCovariance(const PhaseSolution& solution, const Matrix& readout,
                         const std::vector<int>& columns) {
    const Eigen::Index m = solution.t11.rows();
    if (m == 0) return Matrix::Zero(readout.rows(), readout.rows());
    Matrix c = Matrix::Zero(m, m);
    auto add = [&](Eigen::Index j) {
        c.noalias() += solution.q(j) * solution.b1.col(j) * solution.b1.col(j).transpose();
    };
    if (columns.empty()) {
        for (Eigen::Index j = 0; j < solution.b1.cols(); ++j) add(j);
    } else {
        for (int j : columns) add(j);
    }
    const Matrix sigma = SolveTriangularLyapunov(solution.t11, c);
    const Matrix rz = readout * solution.z1;
    return rz * sigma * rz.transpose();
}

}  // namespace noise
