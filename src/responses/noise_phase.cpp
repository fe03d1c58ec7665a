// One phase's Lyapunov problem, group by group.
#include "responses/noise_phase.h"

#include <cmath>
#include <limits>

namespace noise {

namespace {

constexpr double SplitRatio = 1e-8;      // |mu| below this times max |mu| counts as 0
constexpr double SingularRcond = 1e-14;  // of the row-equilibrated F

}  // namespace

std::vector<std::vector<Eigen::Index>> UnknownGroups(const PhaseNetwork& phase) {
    const Eigen::Index n = phase.f.rows();
    std::vector<Eigen::Index> parent(static_cast<std::size_t>(n));
    for (Eigen::Index i = 0; i < n; ++i) parent[static_cast<std::size_t>(i)] = i;
    const auto root = [&parent](Eigen::Index i) {
        while (parent[static_cast<std::size_t>(i)] != i)
            i = parent[static_cast<std::size_t>(i)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        return i;
    };
    const auto join = [&](Eigen::Index a, Eigen::Index b) {
        a = root(a);
        b = root(b);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };
    for (Eigen::Index c = 0; c < n; ++c)
        for (Eigen::Index r = 0; r < n; ++r)
            if (phase.f(r, c) != 0 || phase.e(r, c) != 0) join(r, c);
    // A source joins the equations it enters: its share of two groups would be correlated.
    for (Eigen::Index c = 0; c < phase.l.cols(); ++c) {
        Eigen::Index first = -1;
        for (Eigen::Index r = 0; r < n; ++r)
            if (phase.l(r, c) != 0) {
                if (first < 0)
                    first = r;
                else
                    join(first, r);
            }
    }
    std::vector<std::vector<Eigen::Index>> groups;
    std::vector<int> groupOf(static_cast<std::size_t>(n), -1);
    for (Eigen::Index i = 0; i < n; ++i) {
        int& g = groupOf[static_cast<std::size_t>(root(i))];
        if (g < 0) {
            g = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(g)].push_back(i);
    }
    return groups;
}

namespace {

// One group's equations, rows scaled to a largest entry of 1 (charge rows (C) and
// conductance rows (1/Ron) meet in one matrix; the scaling changes no solution), factored.
struct GroupProblem {
    std::vector<Eigen::Index> index;
    Matrix k, b;                       // F^-1 E, F^-1 L on the group
    double norm = 0, inverseNorm = 0;  // |F|_1 and the estimate of |F^-1|_1
    bool algebraic = false;            // E = 0: K = 0, the Schur form not formed
    OrderedSchur schur;
};

GroupProblem GroupOf(const PhaseNetwork& phase, std::vector<Eigen::Index> index) {
    GroupProblem g;
    const Eigen::Index n = static_cast<Eigen::Index>(index.size());
    const Eigen::Index sources = phase.l.cols();
    Matrix f(n, n), e(n, n), l(n, sources);
    for (Eigen::Index r = 0; r < n; ++r) {
        for (Eigen::Index c = 0; c < n; ++c) {
            f(r, c) = phase.f(index[r], index[c]);
            e(r, c) = phase.e(index[r], index[c]);
        }
        for (Eigen::Index c = 0; c < sources; ++c) l(r, c) = phase.l(index[r], c);
        const double m = f.row(r).cwiseAbs().maxCoeff();
        if (m > 0) {
            f.row(r) /= m;
            e.row(r) /= m;
            l.row(r) /= m;
        }
    }
    g.index = std::move(index);
    g.algebraic = (e.array() == 0).all();
    if (n == 1) {
        // One unknown: the scaled F is +-1 or 0, its LU itself.
        g.norm = std::abs(f(0, 0));
        g.inverseNorm = g.norm > 0 ? 1 : std::numeric_limits<double>::infinity();
        if (g.norm == 0) return g;
        g.k = e / f(0, 0);
        g.b = l / f(0, 0);
    } else {
        const Eigen::PartialPivLU<Matrix> lu(f);
        g.norm = f.cwiseAbs().colwise().sum().maxCoeff();
        const double rcond = lu.rcond();
        g.inverseNorm = rcond > 0 && g.norm > 0 ? 1 / (rcond * g.norm)
                                                : std::numeric_limits<double>::infinity();
        if (!std::isfinite(g.inverseNorm)) return g;
        g.k = lu.solve(e);
        // Eigen's solve reads the first entry even of a right-hand side without columns.
        g.b = sources > 0 ? Matrix(lu.solve(l)) : Matrix(n, 0);
    }
    if (!g.algebraic) {
        g.schur = SchurOf(g.k);
        return g;
    }
    // No capacitor in the group's equations (an isolated node holding its charge): K = 0,
    // all algebraic, its Schur form known and its white part F^-1 L.
    g.schur.eigenvalues = Eigen::VectorXcd::Zero(n);
    return g;
}

// The whole phase as one problem.
PhaseSolution SolveWhole(const PhaseNetwork& phase) {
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
    if (m > 0) s.blocks.push_back({0, m});
    return s;
}

}  // namespace

PhaseSolution SolvePhase(const PhaseNetwork& phase) {
    PhaseSolution s;
    const Eigen::Index n = phase.f.rows();
    const Eigen::Index sources = phase.l.cols();
    s.q = phase.q;
    std::vector<std::vector<Eigen::Index>> indices = UnknownGroups(phase);
    if (indices.size() <= 1) return SolveWhole(phase);
    std::vector<GroupProblem> groups;
    double norm = 0, inverseNorm = 0, largest = 0, timeScale = 0;
    for (std::vector<Eigen::Index>& index : indices) {
        groups.push_back(GroupOf(phase, std::move(index)));
        const GroupProblem& g = groups.back();
        // The condition of the whole block-diagonal F: its norms are the largest of the
        // groups'.
        norm = std::max(norm, g.norm);
        inverseNorm = std::max(inverseNorm, g.inverseNorm);
        if (!std::isfinite(g.inverseNorm)) break;
        if (!g.schur.ok) {
            s.status = PhaseStatus::Singular;
            return s;
        }
        largest = std::max(largest, LargestModulus(g.schur));
        timeScale += g.k.squaredNorm();
    }
    if (n > 0 && !(1 / (norm * inverseNorm) > SingularRcond)) {
        s.status = PhaseStatus::Singular;
        return s;
    }
    s.timeScale = std::sqrt(timeScale);
    s.dc = Matrix::Zero(n, sources);
    s.white = Matrix::Zero(n, sources);
    s.derivative = Matrix::Zero(n, sources);
    // The split is the whole phase's: |mu| against the largest of every group.
    Eigen::Index lead = 0;
    for (GroupProblem& g : groups) {
        if (largest > 0) OrderLarge(g.schur, SplitRatio * largest);
        if (!g.schur.ok) {
            s.status = PhaseStatus::Singular;
            return s;
        }
        for (int i = 0; i < g.schur.lead; ++i) {
            const std::complex<double> pole = -1.0 / g.schur.eigenvalues(i);
            // The split lies near the rounding of a double zero eigenvalue (its square
            // root): where a group's rounding puts one above it, the whole phase decides.
            if (pole.real() >= -1e-12 * std::abs(pole)) return SolveWhole(phase);
        }
        lead += g.schur.lead;
    }
    s.z1 = Matrix::Zero(n, lead);
    s.t11 = Matrix::Zero(lead, lead);
    s.b1 = Matrix::Zero(lead, sources);
    Eigen::Index offset = 0;
    for (const GroupProblem& g : groups) {
        const Eigen::Index size = static_cast<Eigen::Index>(g.index.size());
        if (g.algebraic) {
            for (Eigen::Index i = 0; i < size && sources > 0; ++i) {
                const Eigen::Index u = g.index[static_cast<std::size_t>(i)];
                s.dc.row(u) = s.white.row(u) = g.b.row(i);
            }
            continue;
        }
        const Eigen::Index m = g.schur.lead, rest = size - m;
        const OrderedSchur& schur = g.schur;
        const Matrix t11 = schur.t.topLeftCorner(m, m);
        const Matrix t12 = schur.t.topRightCorner(m, rest);
        const Matrix t22 = schur.t.bottomRightCorner(rest, rest);
        const Matrix z1 = schur.z.leftCols(m);
        const Matrix z2 = schur.z.rightCols(rest);
        // T11 X - X T22 = -T12 makes [I X; 0 I] block-diagonalise T.
        const Matrix x = SolveTriangularSylvester(t11, t22, -t12);
        const Matrix zb = schur.z.transpose() * g.b;
        const Matrix b2 = zb.bottomRows(rest);
        const Matrix w2 = z1 * x + z2;
        const Matrix white = w2 * b2;
        const Matrix derivative = w2 * (t22 * b2);
        // Rows and blocks of matrices without entries are not formed: their data is null.
        for (Eigen::Index i = 0; i < size; ++i) {
            const Eigen::Index u = g.index[static_cast<std::size_t>(i)];
            if (sources > 0) {
                s.dc.row(u) = g.b.row(i);
                s.white.row(u) = white.row(i);
                s.derivative.row(u) = derivative.row(i);
            }
            if (m > 0) s.z1.row(u).segment(offset, m) = z1.row(i);
        }
        if (m == 0) continue;
        s.t11.block(offset, offset, m, m) = t11;
        if (sources > 0) s.b1.middleRows(offset, m) = zb.topRows(m) - x * b2;
        s.blocks.push_back({offset, m});
        offset += m;
    }
    return s;
}

Matrix ReadoutCovariance(const PhaseSolution& solution, const Matrix& readout,
                         const std::vector<int>& columns) {
    Matrix covariance = Matrix::Zero(readout.rows(), readout.rows());
    if (solution.t11.rows() == 0) return covariance;
    const Matrix rz = readout * solution.z1;
    // The groups are independent: a source drives one only, and the covariance is the
    // block-diagonal of the groups' own Lyapunov solutions.
    for (const PhaseSolution::Block& block : solution.blocks) {
        const auto b1 = solution.b1.middleRows(block.offset, block.size);
        Matrix c = Matrix::Zero(block.size, block.size);
        bool driven = false;
        auto add = [&](Eigen::Index j) {
            if ((b1.col(j).array() == 0).all()) return;
            driven = true;
            c.noalias() += solution.q(j) * b1.col(j) * b1.col(j).transpose();
        };
        if (columns.empty()) {
            for (Eigen::Index j = 0; j < b1.cols(); ++j) add(j);
        } else {
            for (int j : columns) add(j);
        }
        if (!driven) continue;
        const Matrix sigma = SolveTriangularLyapunov(
            solution.t11.block(block.offset, block.offset, block.size, block.size), c);
        const auto part = rz.middleCols(block.offset, block.size);
        covariance.noalias() += part * sigma * part.transpose();
    }
    return covariance;
}

}  // namespace noise
