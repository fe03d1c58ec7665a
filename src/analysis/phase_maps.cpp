// The pencil split, the conserved modes and the exponentials of one phase map.
#include "analysis/phase_maps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unsupported/Eigen/MatrixFunctions>

#include "analysis/dense_schur.h"

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr double FiniteModeSplit = 1e-5;     // |mu| against the largest, in K = F_sigma^-1 E
constexpr double ConservedSplit = 1e-11;     // |s| against sigma
constexpr double SemisimpleBound = 1e-8;     // |S11| against sigma
constexpr double GrowthBound = 1e-9;         // Re s Tph of a growing mode
constexpr double DrivenBound = 1e-9;         // b0 against the bound of its rounding
constexpr double SwitchCurrentBound = 1e-9;  // Ron J against the node voltages

double MaxAbs(const MatrixXd& m) {
    return m.size() == 0 ? 0 : m.cwiseAbs().maxCoeff();
}

// F + sigma E is nonsingular once its rows are brought to one scale.
bool Regular(const MatrixXd& F) {
    const Eigen::Index n = F.rows();
    if (n == 0) return true;
    MatrixXd scaled = F;
    for (Eigen::Index i = 0; i < n; ++i) {
        const double m = scaled.row(i).cwiseAbs().maxCoeff();
        if (m == 0) return false;
        scaled.row(i) /= m;
    }
    Eigen::FullPivLU<MatrixXd> lu(scaled);
    lu.setThreshold(1e-13);
    return lu.rank() == n;
}

// The pencil at one shift: K = F_sigma^-1 E in ordered Schur form, its finite modes first and
// the blocks decoupled.
struct PencilSplit {
    double sigma = 0;
    int n1 = 0;
    MatrixXd V1, V2, W1, W2, T11inv, T22;
    MatrixXd FE;                              // F_sigma^-1 E
    VectorXd FL;                              // F_sigma^-1 L
    std::vector<std::complex<double>> modes;  // s = sigma - 1/mu of the finite modes
    bool ok = false;
};

PencilSplit SplitPencil(const PhaseNetwork& net, double sigma) {
    PencilSplit p;
    p.sigma = sigma;
    const MatrixXd Fs = net.F + sigma * net.E;
    if (!Regular(Fs)) return p;
    const Eigen::PartialPivLU<MatrixXd> lu(Fs);
    p.FE = lu.solve(net.E);
    p.FL = lu.solve(net.L);
    const OrderedSchur schur = OrderedRealSchur(p.FE, [](std::complex<double> mu, double largest) {
        return largest > 0 && std::abs(mu) > FiniteModeSplit * largest;
    });
    if (!schur.ok) return p;
    const int n = static_cast<int>(net.F.rows());
    const int n1 = schur.leading;
    const int n2 = n - n1;
    p.n1 = n1;
    const MatrixXd T11 = schur.T.topLeftCorner(n1, n1);
    const MatrixXd T12 = schur.T.topRightCorner(n1, n2);
    p.T22 = schur.T.bottomRightCorner(n2, n2);
    MatrixXd X;
    if (!SolveSylvester(T11, p.T22, -T12, X)) return p;
    const MatrixXd Q1 = schur.Q.leftCols(n1);
    const MatrixXd Q2 = schur.Q.rightCols(n2);
    p.V1 = Q1;
    p.V2 = Q1 * X + Q2;
    p.W1 = Q1.transpose() - X * Q2.transpose();
    p.W2 = Q2.transpose();
    p.T11inv = n1 > 0 ? MatrixXd(T11.partialPivLu().inverse()) : MatrixXd(0, 0);
    for (int i = 0; i < n1; ++i) p.modes.push_back(sigma - 1.0 / schur.eigenvalues[i]);
    p.ok = true;
    return p;
}

// A's conserved modes (|s| < 1e-11 sigma) first, decoupled from the others by a second
// Sylvester solve: A = U diag(S11, S22) U^-1, U = [U0 U2], U^-1 = [Ui0; Ui2]. A semisimple
// conserved block is set to exactly 0, so that the charges are carried without drift.
struct ModeSplit {
    int n0 = 0;
    MatrixXd S11, S22, U0, U2, Ui0, Ui2;
    bool semisimple = true;
    std::vector<std::complex<double>> modes;  // s = -eig(A), conserved ones first
};

ModeSplit SplitConserved(const MatrixXd& A, double sigma) {
    ModeSplit c;
    const OrderedSchur sa = OrderedRealSchur(A, [sigma](std::complex<double> s, double) {
        return std::abs(s) < ConservedSplit * sigma;
    });
    const int n1 = static_cast<int>(A.rows());
    const int n0 = sa.leading;
    const int n2 = n1 - n0;
    c.n0 = n0;
    c.S11 = sa.T.topLeftCorner(n0, n0);
    c.S22 = sa.T.bottomRightCorner(n2, n2);
    MatrixXd Y;
    SolveSylvester(c.S11, c.S22, -MatrixXd(sa.T.topRightCorner(n0, n2)), Y);
    c.U0 = sa.Q.leftCols(n0);
    c.U2 = sa.Q.leftCols(n0) * Y + sa.Q.rightCols(n2);
    c.Ui0 = sa.Q.leftCols(n0).transpose() - Y * sa.Q.rightCols(n2).transpose();
    c.Ui2 = sa.Q.rightCols(n2).transpose();
    c.semisimple = MaxAbs(c.S11) < SemisimpleBound * sigma;
    if (c.semisimple) c.S11.setZero();
    for (int i = 0; i < n1; ++i)
        c.modes.push_back(i < n0 && c.semisimple ? std::complex<double>() : -sa.eigenvalues[i]);
    return c;
}

// The slowest time constant and the growing modes: of the second pass's non-conserved modes,
// and of the first pass's modes too fast for the second to keep.
void ClassifyModes(const std::vector<std::complex<double>>& all, int conserved, double h,
                   const std::vector<std::complex<double>>& fast, double sigma1,
                   PhaseModes& modes) {
    modes.modes = all;
    modes.tauMax = 0;
    modes.unstable = false;
    auto grows = [&](std::complex<double> s) {
        if (!modes.unstable || s.real() > modes.growing.real()) modes.growing = s;
        modes.unstable = true;
    };
    for (std::size_t i = static_cast<std::size_t>(conserved); i < all.size(); ++i) {
        const std::complex<double> s = all[i];
        if (s.real() * h > GrowthBound) grows(s);
        // The divisor is never 0, not even ahead of the test: the desktop traps 1/0.
        if (s.real() < 0) modes.tauMax = std::max(modes.tauMax, -1 / std::min(s.real(), -1e-300));
    }
    for (const std::complex<double> s : fast)
        if (s.real() * h > 1e4 && s.real() > SemisimpleBound * sigma1) grows(s);
}

// Whether a closed switch carries a current in the static solution (phiLimit, gammaLimit):
// it then drops I Ron, against the node voltages' scale.
bool SwitchCarriesCurrent(const PhaseNetwork& net, double onResistance, const MatrixXd& phiLimit,
                          const VectorXd& gammaLimit) {
    const int nodes = net.unknowns.nodes;
    if (net.closedSwitches.empty() || nodes == 0) return false;
    const double phiScale = MaxAbs(phiLimit.topRows(nodes));
    const double gammaScale = gammaLimit.head(nodes).cwiseAbs().maxCoeff();
    for (const int k : net.closedSwitches) {
        const int j = net.unknowns.switchesFrom + k;
        const double phiJ = onResistance * phiLimit.row(j).head(nodes).cwiseAbs().maxCoeff();
        const double gammaJ = onResistance * std::abs(gammaLimit(j));
        if (phiJ > SwitchCurrentBound * std::max(phiScale, 1e-300) ||
            gammaJ > SwitchCurrentBound * std::max(gammaScale, 1e-300))
            return true;
    }
    return false;
}

}  // namespace

PhaseMapFailure BuildPhaseMap(const PhaseNetwork& net, double h, double onResistance, PhaseMap& map,
                              PhaseModes& modes) {
    modes.phase = net.phase;
    const int n = static_cast<int>(net.F.rows());
    double cmin = std::numeric_limits<double>::infinity();
    for (Eigen::Index i = 0; i < net.E.size(); ++i)
        if (net.E.data()[i] != 0) cmin = std::min(cmin, std::abs(net.E.data()[i]));
    const double maxF = MaxAbs(net.F);

    // First pass: a shift above every finite mode, where modes too fast for the second pass
    // to keep still show whether they grow.
    const double sigma1 = std::isfinite(cmin) && maxF > 0 ? maxF / cmin : 1 / h;
    PencilSplit first = SplitPencil(net, sigma1);
    // Second pass: the shift of the phase length; decaying modes much faster than the phase
    // become algebraic, which is exact.
    PencilSplit p = SplitPencil(net, 10 / h);
    if (!p.ok) p = SplitPencil(net, 13.7 / h);
    if (!p.ok) return PhaseMapFailure::Singular;
    const double sigma = p.sigma;
    const int n1 = p.n1;
    const int n2a = n - n1;

    const MatrixXd W1FE = p.W1 * p.FE;
    const VectorXd W1FL = p.W1 * p.FL;
    const MatrixXd Ex = n1 > 0 ? MatrixXd(p.T11inv * W1FE) : MatrixXd(0, n);
    const VectorXd Bxi = n1 > 0 ? VectorXd(p.T11inv * W1FL) : VectorXd(0);
    const MatrixXd A = p.T11inv - sigma * MatrixXd::Identity(n1, n1);
    // The algebraic part follows the input at once.
    const VectorXd direct =
        n2a > 0
            ? VectorXd(
                  p.V2 *
                  (MatrixXd::Identity(n2a, n2a) - sigma * p.T22).partialPivLu().solve(p.W2 * p.FL))
            : VectorXd::Zero(n);

    const ModeSplit c = SplitConserved(A, sigma);
    const int n0 = c.n0;
    const int n2 = n1 - n0;
    const MatrixXd& S11 = c.S11;
    const MatrixXd& S22 = c.S22;
    const MatrixXd &U0 = c.U0, &U2 = c.U2, &Ui0 = c.Ui0, &Ui2 = c.Ui2;
    const bool semisimple = c.semisimple;
    VectorXd b0 = Ui0 * Bxi;
    const VectorXd b2 = Ui2 * Bxi;
    // b0 against what the input's largest static response would give it without
    // cancellation: below that by far, it is rounding.
    bool driven = false;
    if (n0 > 0) {
        const double input = p.FL.size() > 0 ? p.FL.cwiseAbs().maxCoeff() : 0;
        const VectorXd bound =
            (Ui0 * p.T11inv * p.W1).cwiseAbs().rowwise().sum() * std::max(input, 1e-300);
        for (int i = 0; i < n0; ++i)
            if (std::abs(b0(i)) > DrivenBound * bound(i) && b0(i) != 0) driven = true;
        if (!driven) b0.setZero();
    }

    // Exponentials over h: the conserved block with its input integral in one block
    // exponential, the other block by expm and S22^-1 (I - e^(-S22 h)) b2.
    MatrixXd E0 = MatrixXd::Identity(n0, n0);
    VectorXd I0 = h * b0;
    if (!semisimple) {
        MatrixXd block = MatrixXd::Zero(n0 + 1, n0 + 1);
        block.topLeftCorner(n0, n0) = -S11 * h;
        block.topRightCorner(n0, 1) = b0 * h;
        const MatrixXd e = block.exp();
        E0 = e.topLeftCorner(n0, n0);
        I0 = e.topRightCorner(n0, 1);
    }
    MatrixXd E2(n2, n2);
    VectorXd I2(n2);
    if (n2 > 0) {
        E2 = (-S22 * h).exp();
        I2 = S22.partialPivLu().solve(b2 - E2 * b2);
    }
    const MatrixXd expAh = U0 * E0 * Ui0 + U2 * E2 * Ui2;
    map.M = p.V1 * expAh;
    map.Ex = Ex;
    map.Gamma = p.V1 * (U0 * I0 + U2 * I2) + direct;

    modes.finite = n1;
    modes.conserved = n0;
    modes.neverSettles = n0 > 0 && (driven || !semisimple);
    ClassifyModes(c.modes, n0, h, first.ok ? first.modes : std::vector<std::complex<double>>{},
                  sigma1, modes);

    // With Ron > 0, the limit of an infinite phase, where only the conserved charges remain.
    modes.switchCurrent = false;
    if (onResistance > 0) {
        const MatrixXd phiLimit = p.V1 * U0 * Ui0 * Ex;
        VectorXd gammaLimit = direct;
        if (n2 > 0) gammaLimit += p.V1 * U2 * S22.partialPivLu().solve(b2);
        modes.switchCurrent = SwitchCarriesCurrent(net, onResistance, phiLimit, gammaLimit);
    }
    return PhaseMapFailure::None;
}
