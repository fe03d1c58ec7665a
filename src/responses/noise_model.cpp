// Lambda_k per phase, the checks of the white parts, and the periodic variance recursion.
#include "responses/noise_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "responses/noise_phase.h"

namespace noise {

namespace {

// A white intensity below this fraction of the largest DC noise intensity of a node voltage
// is the on-resistance's own (2kT Ron, vanishing in the limit) or rounding.
constexpr double WhiteRatio = 1e-4;
// The spectral radius of the one-period map must stay below 1 by this margin. Nearer to 1, a
// variance would take a huge number of periods to settle, and the map counts as not stable.
constexpr double StableMargin = 1e-9;

// Phases count from 1 and the last is followed by the first: with three phases, 1 gives 2 and 3
// gives 3 % 3 + 1 = 1.
int NextPhase(int k, int phases) {
    return k % phases + 1;
}

std::string Int(long v) {
    return std::to_string(v);
}

std::string PoleText(std::complex<double> s) {
    char buffer[64];
    // A real pole is printed as one number. Otherwise the plus flag writes the sign of the
    // imaginary part, which joins the two parts, as in -2+3j.
    if (s.imag() == 0)
        std::snprintf(buffer, sizeof buffer, "%.4g", s.real());
    else
        std::snprintf(buffer, sizeof buffer, "%.4g%+.4gj", s.real(), s.imag());
    return buffer;
}

// The charge rows of phase k, in increasing order.
std::vector<int> ChargeRowsOf(const Netlist& circuit, int k) {
    // Merged nodes share a row, so the same row can be met more than once and duplicates are
    // removed. The increasing order is a precondition of the binary searches in Readout and in
    // BuildNoiseModel.
    std::vector<int> rows;
    for (int x = 1; x <= circuit.variableCount; ++x) {
        const int r = circuit.rowMap[k][x];
        if (r >= 1 && r <= circuit.equationCount && circuit.isChargeRow[r]) rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// J_k: the charges left on the charge rows of phase k + 1 by the unmerged fluctuation of
// phase k (the -Cp x term of the signal analysis), then the output node's voltage.
Matrix Readout(const Netlist& circuit, const NoiseNetwork& network, int k,
               const std::vector<int>& rows, bool output, int outputNode) {
    // The columns are the unknowns of the unmerged network of phase k, while the rows belong to
    // the merged equations of the phase after it. The extra last row is kept even when phase k is
    // no output phase and then stays zero, so the output's entry is the last one in either case.
    const int next = NextPhase(k, circuit.phaseCount);
    Matrix j = Matrix::Zero(static_cast<Eigen::Index>(rows.size()) + 1, network.size);
    // Gives the position of r in the sorted rows, or -1 for a row that holds no charge, which add
    // then skips.
    auto rowOf = [&](int r) {
        const auto it = std::lower_bound(rows.begin(), rows.end(), r);
        return it != rows.end() && *it == r ? static_cast<int>(it - rows.begin()) : -1;
    };
    for (int i = 1; i <= circuit.elementCount; ++i) {
        const Element& e = circuit.elements[i];
        if (e.kind != ElementKind::Capacitor) continue;
        // Adds the charge C (v(plus) - v(minus)) to the row of the plus terminal. If both
        // terminals fall in one row of the next phase, the two calls cancel: with C = 2 the
        // entries are +2 and -2, then -2 and +2, so a capacitor shorted there leaves nothing.
        auto add = [&](int row, int plus, int minus) {
            if (row < 0) return;
            if (plus > 0) j(row, plus - 1) += e.value;
            if (minus > 0) j(row, minus - 1) -= e.value;
        };
        add(rowOf(circuit.rowMap[next][e.node1]), e.node1, e.node2);
        add(rowOf(circuit.rowMap[next][e.node2]), e.node2, e.node1);
    }
    if (output && outputNode >= 1 && outputNode <= network.nodes)
        j(j.rows() - 1, outputNode - 1) = 1;
    return j;
}

// sqrt(q) per source column.
Vector RootIntensity(const PhaseSolution& s) {
    // Clamping at zero keeps a negative intensity from turning into NaN under the root.
    return s.q.cwiseMax(0).cwiseSqrt();
}

// The largest white DC noise a node voltage of the phase has: the scale below which a white
// part is rounding.
double NodeScale(const PhaseSolution& s, int nodes) {
    // Independent sources add in power, so a node's noise is the root of the sum of q dc^2 over
    // its row. Gains of 3 and 4 from two sources of intensity 1 give 5. Without sources the scale
    // is 0, and the caller then skips its checks.
    double scale = 0;
    const Vector root = RootIntensity(s);
    for (int n = 0; n < nodes && n < s.dc.rows(); ++n)
        scale = std::max(scale, (s.dc.row(n).transpose().cwiseProduct(root)).norm());
    return scale;
}

}  // namespace

// Works in two passes. The first gathers the rows and columns in use and numbers them from 0
// within their phase; the second stamps the elements. The first must be complete for all phases,
// because Cp of a phase takes its columns from the phase before, and for phase 1 that is the last
// one.
std::vector<PhaseMap> BuildPhaseMaps(const Netlist& circuit, int outputNode) {
    const int phases = circuit.phaseCount;
    std::vector<PhaseMap> maps(phases);
    std::vector<std::map<int, int>> rowLocal(phases + 1), columnLocal(phases + 1);
    for (int k = 1; k <= phases; ++k) {
        PhaseMap& p = maps[k - 1];
        for (int x = 1; x <= circuit.variableCount; ++x) {
            if (circuit.rowMap[k][x] > 0) p.rows.push_back(circuit.rowMap[k][x]);
            if (circuit.columnMap[k][x] > 0) p.columns.push_back(circuit.columnMap[k][x]);
        }
        // Merged nodes repeat their row or column number. Rows 3, 1, 3 become 1, 3, so row 3 gets
        // local index 1. The order also serves the binary search for charge rows in
        // BuildNoiseModel.
        for (auto* v : {&p.rows, &p.columns}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            rowLocal[k][p.rows[i]] = static_cast<int>(i);
        for (std::size_t i = 0; i < p.columns.size(); ++i)
            columnLocal[k][p.columns[i]] = static_cast<int>(i);
        // The output keeps its -1 when its node has no positive column in this phase, and its held
        // part is then left out of the variance.
        if (outputNode >= 1 && outputNode <= circuit.variableCount &&
            circuit.columnMap[k][outputNode] > 0)
            p.output = columnLocal[k][circuit.columnMap[k][outputNode]];
    }
    // Ground, an index out of range and a variable without an equation in phase k all give -1,
    // which put ignores. The stamps below therefore need no tests of their own.
    auto row = [&](int k, int x) {
        const int r = x >= 0 && x <= circuit.variableCount ? circuit.rowMap[k][x] : 0;
        return r > 0 ? rowLocal[k][r] : -1;
    };
    auto column = [&](int k, int x) {
        const int c = x >= 0 && x <= circuit.variableCount ? circuit.columnMap[k][x] : 0;
        return c > 0 ? columnLocal[k][c] : -1;
    };
    // The range test comes first, so that isChargeRow is not indexed with a row of 0 or below.
    auto charge = [&](int k, int x) {
        const int r = x >= 0 && x <= circuit.variableCount ? circuit.rowMap[k][x] : 0;
        return r > 0 && circuit.isChargeRow[r];
    };
    for (int k = 1; k <= phases; ++k) {
        PhaseMap& p = maps[k - 1];
        const int previous = k == 1 ? phases : k - 1;
        p.m = Matrix::Zero(static_cast<Eigen::Index>(p.rows.size()),
                           static_cast<Eigen::Index>(p.columns.size()));
        p.cp = Matrix::Zero(static_cast<Eigen::Index>(p.rows.size()),
                            static_cast<Eigen::Index>(maps[previous - 1].columns.size()));
        // Adds rather than assigns, since elements share entries and merged nodes map to the same
        // one. An element with both ends merged cancels itself here.
        auto put = [](Matrix& m, int r, int c, double y) {
            if (r >= 0 && c >= 0) m(r, c) += y;
        };
        // Part of the stamp of y (v(c) - v(d)) leaving a and entering b, with the columns
        // taken in phase columnPhase and, for a capacitor, only the charge rows.
        auto trans = [&](Matrix& m, int a, int b, int c, int d, int columnPhase, double y,
                         bool chargeOnly) {
            // The filter is applied to each terminal on its own: a capacitor between a charge row
            // and another row contributes to the first alone.
            if (!chargeOnly || charge(k, a)) {
                put(m, row(k, a), column(columnPhase, c), y);
                put(m, row(k, a), column(columnPhase, d), -y);
            }
            if (!chargeOnly || charge(k, b)) {
                put(m, row(k, b), column(columnPhase, d), y);
                put(m, row(k, b), column(columnPhase, c), -y);
            }
        };
        for (int i = 1; i <= circuit.elementCount; ++i) {
            const Element& e = circuit.elements[i];
            switch (e.kind) {
                case ElementKind::Resistor:
                    trans(p.m, e.node1, e.node2, e.node1, e.node2, k, 1 / e.value, false);
                    break;
                case ElementKind::Transconductor:
                    trans(p.m, e.node1, e.node2, e.controlPlus, e.controlMinus, k, e.value, false);
                    break;
                case ElementKind::Capacitor:
                    // On a charge row the two stamps together say C v(k) - C v(k-1) = injected
                    // charge. The columns of cp must be looked up in the previous phase, as the
                    // merging of nodes can differ between the two.
                    trans(p.m, e.node1, e.node2, e.node1, e.node2, k, e.value, true);
                    trans(p.cp, e.node1, e.node2, e.node1, e.node2, previous, -e.value, true);
                    break;
                case ElementKind::VoltageSource:
                case ElementKind::VoltageAmplifier: {
                    // The row reads -g (v1 - v2) + (control difference) = 0. A gain of 10 gives g
                    // = 0.1, hence v1 - v2 is ten times the control voltage. A voltage source has
                    // no control part, so its row forces v1 = v2: its own value does not
                    // fluctuate.
                    const int r = row(k, e.branchVariable);
                    const double g = e.kind == ElementKind::VoltageSource ? 1 : 1 / e.value;
                    put(p.m, r, column(k, e.node1), -g);
                    put(p.m, r, column(k, e.node2), g);
                    if (e.kind == ElementKind::VoltageAmplifier) {
                        put(p.m, r, column(k, e.controlPlus), 1);
                        put(p.m, r, column(k, e.controlMinus), -1);
                    }
                    break;
                }
                // An ideal current source has no dependence on the voltages, so it adds nothing to
                // the fluctuation's equations.
                case ElementKind::CurrentSource:
                    break;
            }
        }
    }
    return maps;
}

NoiseModel BuildNoiseModel(const Netlist& circuit, const NoiseNetwork& network,
                           const ModelRequest& request) {
    // A refusal returns at once with the model partly filled, so error must be tested before any
    // other field is used. The phases are solved first, then the white output is judged, and the
    // charge covariances feed the recursion at the end.
    NoiseModel model;
    const int phases = circuit.phaseCount;
    model.phases = phases;
    model.elements = network.elements;
    model.outputPhase.assign(phases, false);
    // Phases of the request outside 1 to P are ignored.
    for (int k = request.outputFirst; k <= request.outputLast; ++k)
        if (k >= 1 && k <= phases) model.outputPhase[k - 1] = true;
    const bool outputIsNode = request.outputNode >= 1 && request.outputNode <= network.nodes;
    const std::size_t elementCount = network.elements.size();
    if (request.contributions) {
        model.lambdaOf.assign(elementCount, std::vector<Matrix>(phases));
        model.whiteFloorOf.assign(elementCount, 0);
    }
    // The first phase in which the output itself carries white noise; 0 while there is none. It is
    // judged after the loop, because the charge checks of the later phases can still refuse the
    // analysis.
    int capacitanceLess = 0;
    for (int k = 1; k <= phases; ++k) {
        const bool out = model.outputPhase[k - 1];
        const PhaseNetwork& phase = network.phases[k - 1];
        const PhaseSolution s = SolvePhase(phase);
        // Both failures must be caught before the matrices of s are read below.
        if (s.status == PhaseStatus::Singular) {
            model.error = "Noise: phase " + Int(k) + " network singular with fixed charges";
            return model;
        }
        if (s.status == PhaseStatus::Unsettled) {
            model.error = "Noise: mode of phase " + Int(k) +
                          " does not settle (s = " + PoleText(s.pole) + ")";
            return model;
        }
        // Phase k hands its charges to the phase after it, so that phase's rows are wanted; after
        // the last phase these are the rows of phase 1.
        std::vector<int> rows = ChargeRowsOf(circuit, NextPhase(k, phases));
        const Matrix j = Readout(circuit, network, k, rows, out, request.outputNode);
        // The white and the derivative parts of nu_k, measured against the white DC noise of
        // the phase's node voltages.
        const Vector root = RootIntensity(s);
        // Columns scaled by the root of their intensity make the norm of a row the root of its
        // total white intensity, in the same measure as scale.
        const double scale = NodeScale(s, network.nodes);
        const Matrix whiteNu = (j * s.white) * root.asDiagonal();
        const Matrix derivativeNu = (j * s.derivative) * root.asDiagonal();
        for (Eigen::Index r = 0; r < j.rows(); ++r) {
            // The noise the row would have if its terms all had the largest node noise and added
            // in phase. A capacitor C between two nodes gives 2 C scale. A zero weight, as in the
            // last row outside the output phases, leaves nothing to compare with.
            const double weight = j.row(r).cwiseAbs().sum() * scale;
            if (weight == 0) continue;
            // Dividing by the time scale gives the derivative part the units of the white part, so
            // that both can be held against the same weight.
            const double derivative =
                s.timeScale > 0 ? derivativeNu.row(r).norm() / s.timeScale : 0;
            // The ratio applies to intensities, hence the squares: 1e-4 in power is a hundredth in
            // amplitude.
            if (derivative * derivative > WhiteRatio * weight * weight) {
                model.error = "Noise: white noise derivative (index > 1) in phase " + Int(k);
                return model;
            }
            const double white = whiteNu.row(r).norm();
            if (white * white <= WhiteRatio * weight * weight) continue;
            // Rows before the last are charges. White noise on one would have infinite variance
            // and be carried on into later phases, so it is refused in every mode; at the output
            // it is just noted, as the unsampled mode accepts it.
            if (r + 1 < j.rows()) {
                model.error = "Noise: capacitor charge of row " +
                              Int(rows[static_cast<std::size_t>(r)]) + " fed by white noise";
                return model;
            }
            if (capacitanceLess == 0) capacitanceLess = k;
        }
        // Appended once per phase, after the checks, so that index k - 1 belongs to phase k in
        // both vectors.
        model.chargeRows.push_back(rows);
        model.lambda.push_back(ReadoutCovariance(s, j));
        // The white floor of the within-phase fluctuation at the output, f << 1/tau.
        if (out && outputIsNode) {
            // Each source adds q dc^2 at the output, weighted by the 1/P share of one phase in the
            // average over the phases. With q = 4, a gain of 3 and two phases the part is 4 * 9 /
            // 2 = 18. The source index sends the same part to its element, so the elements' floors
            // sum to the whole.
            const Eigen::Index o = request.outputNode - 1;
            for (Eigen::Index c = 0; c < s.dc.cols(); ++c) {
                const double part = s.q(c) * s.dc(o, c) * s.dc(o, c) / phases;
                model.whiteFloor += part;
                if (request.contributions)
                    model.whiteFloorOf[static_cast<std::size_t>(phase.source[c])] += part;
            }
        }
        if (request.contributions) {
            // The columns are grouped by element, because an element's column number can change
            // from phase to phase with the switches that are closed. An element without a column
            // gets zeros of the full size, so its matrices have the same shapes as those in
            // lambda.
            std::vector<std::vector<int>> columns(elementCount);
            for (std::size_t c = 0; c < phase.source.size(); ++c)
                columns[static_cast<std::size_t>(phase.source[c])].push_back(static_cast<int>(c));
            for (std::size_t e = 0; e < elementCount; ++e)
                model.lambdaOf[e][k - 1] = columns[e].empty() ? Matrix::Zero(j.rows(), j.rows())
                                                              : ReadoutCovariance(s, j, columns[e]);
        }
    }
    if (capacitanceLess > 0) {
        const std::string head = "output node " + Int(request.outputNode) +
                                 " has no capacitance in phase " + Int(capacitanceLess);
        // A sample of white noise has no finite variance, so sampled requests are refused.
        // Otherwise the analysis goes on with a notice.
        if (request.sampled) {
            model.error = head + ": sampled noise unbounded";
            return model;
        }
        model.notices.push_back(head + ": white floor S_w, integrated noise grows with fmax");
    }

    // The periodic recursion X_k = A_k X_(k-1) A_k^T + M_k^-1 Lq_(k-1) M_k^-T, from the
    // one-period map's fixed point at phase P.
    model.maps = BuildPhaseMaps(circuit, request.outputNode);
    // Phases outside the requested output keep this 0; no value at all stands for an infinite or
    // unobtainable variance.
    model.variances.assign(phases, 0.0);
    std::vector<Matrix> a(phases), injected(phases);
    // The factorisation below needs as many equations as unknowns. One phase that fails this rules
    // out the recursion for all of them.
    bool square = true;
    for (int k = 1; k <= phases; ++k) {
        const PhaseMap& p = model.maps[k - 1];
        if (p.m.rows() != p.m.cols()) square = false;
    }
    if (square) {
        for (int k = 1; k <= phases; ++k) {
            const PhaseMap& p = model.maps[k - 1];
            const int previous = k == 1 ? phases : k - 1;
            const Eigen::PartialPivLU<Matrix> lu(p.m);
            // Eigen's solve reads the first entry even of a right-hand side without columns.
            const auto solve = [&lu](const Matrix& b) {
                return b.cols() == 0 ? Matrix(lu.rows(), 0) : Matrix(lu.solve(b));
            };
            // Without injection M x(k) = -Cp x(k-1), so this matrix carries the solution of the
            // previous phase into this one. It has the rows of phase k and the columns of phase k
            // - 1.
            a[k - 1] = -solve(p.cp);
            // The charges phase k - 1 leaves on the charge rows of phase k, on their equations.
            const std::vector<int>& rows = model.chargeRows[previous - 1];
            // Selects the equations that receive the charges. With p.rows 1, 3, 4 and charge row
            // 3, the 1 goes into local row 1. The search cannot miss: the charge rows were taken
            // from the same row map as p.rows.
            Matrix embed = Matrix::Zero(p.m.rows(), static_cast<Eigen::Index>(rows.size()));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto it = std::lower_bound(p.rows.begin(), p.rows.end(), rows[i]);
                embed(it - p.rows.begin(), static_cast<Eigen::Index>(i)) = 1;
            }
            const Matrix g = solve(embed);
            const Eigen::Index nq = static_cast<Eigen::Index>(rows.size());
            // The corner leaves out the last row and column of lambda, the output's own
            // fluctuation, which is not carried into the next phase.
            injected[k - 1] = g * model.lambda[previous - 1].topLeftCorner(nq, nq) * g.transpose();
        }
        // The period starts and ends at the last phase, so phi and accumulated are square in its
        // unknowns, though their row counts may change on the way.
        const Eigen::Index n = model.maps[phases - 1].m.rows();
        Matrix phi = Matrix::Identity(n, n), accumulated = Matrix::Zero(n, n);
        for (int k = 1; k <= phases; ++k) {
            // Later phases multiply from the left. Scalar example with two phases, a = 0.5 and an
            // injected variance of 1 in both: phi is 0.25 and accumulated goes 1, then 0.25 + 1 =
            // 1.25. The fixed point is 1.25 / (1 - 0.0625) = 4/3, which one more step, 0.25 * 4/3
            // + 1, reproduces.
            phi = (a[k - 1] * phi).eval();
            accumulated = (a[k - 1] * accumulated * a[k - 1].transpose() + injected[k - 1]).eval();
        }
        double radius = 0;
        // An empty system has no eigenvalues to take a maximum of, so its radius stays 0 and it
        // counts as stable.
        if (n > 0) radius = phi.eigenvalues().cwiseAbs().maxCoeff();
        model.stable = radius < 1 - StableMargin;
        bool solved = model.stable;
        Matrix x;
        if (model.stable) x = SolveStein(phi, accumulated, solved);
        for (int k = 1; k <= phases; ++k) {
            // x starts as the covariance at the end of the last phase, so the first step yields
            // phase 1. It must advance before the test for output phases: skipping a phase would
            // break the chain for those after it.
            if (solved) x = (a[k - 1] * x * a[k - 1].transpose() + injected[k - 1]).eval();
            if (!model.outputPhase[k - 1]) continue;
            if (!solved) {
                model.variances[k - 1] = std::nullopt;
                continue;
            }
            const PhaseMap& p = model.maps[k - 1];
            // The sample's variance has two parts: the fluctuation within the phase, in the last
            // corner of lambda, and the charge noise held from earlier phases, in x. A grounded
            // output has no second part.
            double v =
                model.lambda[k - 1](model.lambda[k - 1].rows() - 1, model.lambda[k - 1].cols() - 1);
            if (p.output >= 0) v += x(p.output, p.output);
            model.variances[k - 1] = v;
        }
        if (!model.stable)
            model.notices.push_back("Noise: one-period map not stable: variances infinite");
    } else {
        // Without the recursion the output phases get no value, the same mark as for an infinite
        // variance; the other phases keep their 0.
        for (int k = 1; k <= phases; ++k)
            if (model.outputPhase[k - 1]) model.variances[k - 1] = std::nullopt;
    }
    return model;
}

}  // namespace noise
