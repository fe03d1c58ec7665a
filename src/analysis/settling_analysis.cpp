// The finite-settling analysis: per-phase maps, their block-cyclic system, its samples.
#include "analysis/settling_analysis.h"

#include <cmath>
#include <complex>
#include <cstdio>

#include "base/number_text.h"

namespace {

using Eigen::MatrixXcd;
using Eigen::MatrixXd;
using Eigen::VectorXcd;
using Cx = std::complex<double>;

// A number of a settling message: six significant digits.
std::string Short(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The sign is written before the j and the magnitude after it: -3 - 4j becomes -3-j4.
std::string ModeText(Cx s) {
    if (s.imag() == 0) return Short(s.real());
    return Short(s.real()) + (s.imag() < 0 ? "-j" : "+j") + Short(std::abs(s.imag()));
}

// A polynomial with real coefficients takes conjugate values at conjugate points, so one solve
// fills two samples: with N = 8, k = 3 also sets 5. For k = 0 and k = N/2 the mirror is k itself
// and the second pair of writes stands.
void StoreSample(Polynomial& p, int k, int N, Cx x) {
    const int mirror = (N - k) % N;
    p.coefficients[k] = x.real();
    p.imaginary[k] = x.imag();
    p.coefficients[mirror] = x.real();
    p.imaginary[mirror] = -x.imag();
}

// z^e on the circle, r^e e^(j theta e).
Cx CirclePower(Extended radius, Extended theta, Extended e) {
    const Extended g = Power(radius, e);
    return {static_cast<double>(g * std::cos(theta * e)),
            static_cast<double>(g * std::sin(theta * e))};
}

}  // namespace

std::string SettlingParameterProblem(const SettlingParameters& settling) {
    if (!settling.finite) return {};
    // The comparisons are negated so that a NaN is reported as well.
    if (!(settling.switchOnResistance >= 0)) return "Switch on-resistance must not be negative";
    if (!(settling.samplingFrequencyHz > 0)) return "Sampling frequency must be positive";
    return {};
}

// Two phases at 100 kHz give 5e-6 s. The division is done in Extended and rounded to double once.
double PhaseLengthOf(const SettlingParameters& settling, int phases) {
    return static_cast<double>(1 / (phases * settling.samplingFrequencyHz));
}

// On a singular phase the result holds only the maps of the phases before it and degree stays 0,
// so callers test singularPhase before using the rest.
SettlingSystem BuildSettlingSystem(const Netlist& circuit, const SettlingParameters& settling) {
    SettlingSystem system;
    const int P = circuit.phaseCount;
    system.phaseLength = PhaseLengthOf(settling, P);
    system.onResistance = static_cast<double>(settling.switchOnResistance);
    const std::vector<int> rowPhase = PhaseOfIndex(circuit, circuit.rowMap);
    for (int k = 1; k <= P; ++k) {
        const PhaseNetwork network = BuildPhaseNetwork(circuit, k, system.onResistance);
        PhaseMap map;
        PhaseModes modes;
        if (BuildPhaseMap(network, system.phaseLength, system.onResistance, map, modes) !=
            PhaseMapFailure::None) {
            system.singularPhase = k;
            return system;
        }
        // BuildPhaseMap sees only the network; the ideal model's charge rows are counted here for
        // the comparison in SettlingNotices.
        for (int e = 1; e <= circuit.equationCount; ++e)
            if (circuit.isChargeRow[e] && rowPhase[e] == k) ++modes.chargeRows;
        system.stateCount += modes.finite;
        system.maps.push_back(std::move(map));
        system.phases.push_back(std::move(modes));
    }
    // Rounds up: 5 states over 2 phases give degree 3.
    system.degree = (system.stateCount + P - 1) / P;
    return system;
}

std::vector<std::string> SettlingNotices(const SettlingSystem& system) {
    std::vector<std::string> notices;
    const double h = system.phaseLength;
    bool switchCurrent = false;
    for (const PhaseModes& m : system.phases) {
        const std::string phase = "Phase " + IntToText(m.phase);
        const double x = h / std::max(m.tauMax, 1e-300);  // never 1/0: the desktop traps it
        // A tauMax of 0 means there is no non-conserved mode to wait for, hence no notice. Tph = 5
        // us with tau = 2 us gives x = 2.5 and a remainder of 0.082085; from x = 5 on, e^-x is
        // below 0.7 % and goes unreported.
        if (m.tauMax > 0 && x < 5) {
            notices.push_back(phase + " settles to e^-x = " + Short(std::exp(-x)) +
                              " (Tph/tau = " + Short(x) + ")");
        }
        if (m.conserved != m.chargeRows)
            notices.push_back(phase + ": " + IntToText(m.conserved) + " conserved charges, " +
                              IntToText(m.chargeRows) + " charge rows: the ideal limit differs");
        if (m.unstable) notices.push_back(phase + " is unstable (s = " + ModeText(m.growing) + ")");
        if (m.neverSettles) notices.push_back(phase + " never settles");
        switchCurrent = switchCurrent || m.switchCurrent;
    }
    // The message log's fonts have no middle dot: "I*Ron".
    if (switchCurrent)
        notices.push_back("Ron > 0: the ideal limit differs by the switches' I*Ron drops");
    return notices;
}

std::string SettlingStartLine(const SettlingParameters& settling, int phases) {
    return "Finite settling: Tph = " + Short(PhaseLengthOf(settling, phases)) +
           " s, Ron = " + Short(static_cast<double>(settling.switchOnResistance)) + " ohm";
}

std::vector<std::string> SettlingLines(const SettlingSystem& system) {
    std::vector<std::string> lines;
    for (const PhaseModes& m : system.phases)
        lines.push_back("Phase " + IntToText(m.phase) + ": " + IntToText(m.finite) +
                        " finite modes, " + IntToText(m.conserved) +
                        " conserved, tau max = " + Short(m.tauMax) + " s");
    for (const std::string& notice : SettlingNotices(system)) lines.push_back("* " + notice);
    return lines;
}

// With xi the stacked start coordinates, (wI - C) xi = input is solved at points on a circle, w
// being a P-th root of z. Each unknown's value times the determinant is its numerator sample; the
// store holds samples, not coefficients, until InterpolateStore has run.
AnalysisFailure RunSettlingSampling(const Netlist& circuit, const AnalysisParameters& parameters,
                                    const SettlingSystem& system, PolynomialStore& store,
                                    MessageSink& sink) {
    const int E = circuit.equationCount;
    const int P = circuit.phaseCount;
    sink.writeLine("Settling degree (in z): " + IntToText(system.degree));
    // At least degree + 1 points are needed; refusing here leaves the store as it was.
    if (system.degree > MaxSamplePoints - 1) return AnalysisFailure::DegreeTooHigh;
    int m = 0;
    const int N = SamplePointCount(system.degree, m);
    sink.writeLine("Interpolation degree (in z): " + IntToText(N));
    FreeStore(store);
    if (!AllocateStore(store, N, m, E, P, parameters.account))
        return AnalysisFailure::NoMemoryForPolynomials;
    sink.writeLine("Allocated " + IntToText(static_cast<long>(store.block.bytes())) +
                   " bytes (polynomials)");

    // The stacked start coordinates of the phases; the block of phase k + 1 takes phase k's
    // end state, Ex_(k+1) M_k, and its input Ex_(k+1) Gamma_k.
    const int n = system.stateCount;
    // Finite counts 2, 3 and 1 give offsets 0, 2, 5, 6; the last equals stateCount.
    std::vector<int> offset(P + 1, 0);
    for (int k = 1; k <= P; ++k) offset[k] = offset[k - 1] + system.phases[k - 1].finite;
    // Phase P is followed by phase 1, which closes the cycle; with one phase the block lies on the
    // diagonal.
    auto next = [P](int k) { return k % P + 1; };
    MatrixXd cyclic = MatrixXd::Zero(n, n);
    std::vector<Eigen::VectorXd> input(P + 1, Eigen::VectorXd::Zero(n));
    for (int k = 1; k <= P; ++k) {
        const int q = next(k);
        const PhaseMap& from = system.maps[k - 1];
        const PhaseMap& to = system.maps[q - 1];
        const int rows = system.phases[q - 1].finite, cols = system.phases[k - 1].finite;
        if (rows > 0 && cols > 0)
            cyclic.block(offset[q - 1], offset[k - 1], rows, cols) = to.Ex * from.M;
        // input[k] is the excitation by an input present in phase k alone: it reaches the next
        // phase's coordinates through the end state.
        if (rows > 0) input[k].segment(offset[q - 1], rows) = to.Ex * from.Gamma;
    }

    // Each unknown of the ideal model reads one node of its phase: the output node for
    // sensitivity where it is among the merged nodes, else the lowest of them.
    const std::vector<int> phaseOf = PhaseOfIndex(circuit, circuit.columnMap);
    // 0 means that the unknown reads no node; its numerators are then stored as zero.
    std::vector<int> nodeOf(E + 1, 0);
    for (int i = 1; i <= E; ++i) {
        const int q = phaseOf[i];
        if (q == 0) continue;
        const int o = parameters.outputNode;
        // Nodes merged in the ideal model can differ in voltage here, for instance by the drop
        // across a closed switch with Ron > 0, so the choice of node affects the result.
        if (o >= 1 && o <= circuit.nodeCount && circuit.columnMap[q][o] == i) {
            nodeOf[i] = o;
            continue;
        }
        for (int v = 1; v <= circuit.nodeCount; ++v) {
            if (circuit.columnMap[q][v] == i) {
                nodeOf[i] = v;
                break;
            }
        }
    }

    sink.append("Analyzing...");
    const int rem = n % P;
    // The powers of w in det(wI - C) all differ from n by multiples of P. Multiplying by w^((P -
    // rem) % P) makes them whole powers of z: with n = 5 and P = 2 the factor is w = z^(1/2), and
    // degree 6 in w is degree 3 in z, as system.degree says.
    const Extended completion = static_cast<Extended>((P - rem) % P) / P;
    for (int k = 0; k <= N / 2; ++k) {
        sink.append(IntToText(N / 2 - k) + " ");
        const SamplePoint point = MakeSamplePoint(k, N, P, parameters.radius);
        const Cx w(point.zRootRe, point.zRootIm);
        MatrixXcd a = -cyclic.cast<Cx>();
        a.diagonal().array() += w;
        Cx det(1, 0);
        Eigen::PartialPivLU<MatrixXcd> lu;
        // Without states the determinant is 1 and the outputs come from Gamma alone.
        if (n > 0) {
            lu.compute(a);
            det = lu.determinant();
        }
        // This must be taken from the same root of z as w, or the product is no polynomial in z.
        if (completion != 0) det *= CirclePower(parameters.radius, point.theta, completion);
        // det(wI - C) is monic, the product of w - lambda: small beside the nodal system's
        // determinant where poles crowd near z = 1, which the interpolation's normalisation
        // takes. Only a singular one (a pole on the circle) is refused.
        const double size = std::abs(det.real()) + std::abs(det.imag());
        if (!(size > 0) || !std::isfinite(size)) return AnalysisFailure::DeterminantTooSmall;
        StoreSample(store.denominator, k, N, det);
        store.denominator.shift = 0;
        for (int j = 1; j <= P; ++j) {
            VectorXcd xi;
            if (n > 0) xi = lu.solve(input[j].cast<Cx>());
            for (int i = 1; i <= E; ++i) {
                const int q = phaseOf[i] != 0 ? phaseOf[i] : j;
                // For P = 3, input phase 1 and output phase 3, shift is 1. The same number is
                // stored with the polynomial below.
                const int shift = (j - q + P) % P;
                Cx x(0, 0);
                if (nodeOf[i] != 0) {
                    const int row = nodeOf[i] - 1;
                    const PhaseMap& map = system.maps[q - 1];
                    const int rows = system.phases[q - 1].finite;
                    // Gamma acts directly only in the phase that has the input; in the others its
                    // effect arrives through xi.
                    Cx y = q == j ? Cx(map.Gamma(row), 0) : Cx(0, 0);
                    // Eigen's dot conjugates its left operand, so the real row has to stand there;
                    // xi in that place would enter conjugated.
                    if (rows > 0)
                        y += map.M.row(row).cast<Cx>().dot(xi.segment(offset[q - 1], rows));
                    // Multiplying by det turns the value into a sample of the numerator over the
                    // common denominator stored above.
                    x = det * y;
                    if (q != j)
                        x *= Cx(static_cast<double>(point.shiftFactor[shift].re),
                                static_cast<double>(point.shiftFactor[shift].im));
                }
                Polynomial& p = store.Normal(i, j);
                StoreSample(p, k, N, x);
                p.shift = static_cast<std::int16_t>(shift);
                // The adjoint network has no finite-settling counterpart: zero.
                Polynomial& adjoint = store.Adjoint(i, j);
                StoreSample(adjoint, k, N, Cx(0, 0));
                adjoint.shift = static_cast<std::int16_t>((q - j + P) % P);
            }
        }
    }
    sink.append("\r\n");
    return AnalysisFailure::None;
}

AnalysisFailure AnalyseSettling(const Netlist& circuit, const AnalysisParameters& parameters,
                                PolynomialStore& store, MessageSink& sink, SettlingSystem& system) {
    sink.writeLine(SettlingStartLine(parameters.settling, circuit.phaseCount));
    system = BuildSettlingSystem(circuit, parameters.settling);
    // The system is assigned before this test, so a caller can still read singularPhase after the
    // failure.
    if (system.singularPhase != 0) return AnalysisFailure::PhaseNetworkSingular;
    for (const std::string& line : SettlingLines(system)) sink.writeLine(line);
    const AnalysisFailure failure = RunSettlingSampling(circuit, parameters, system, store, sink);
    if (failure != AnalysisFailure::None) return failure;
    InterpolateStore(store, CleanUpOf(parameters), sink);
    return AnalysisFailure::None;
}
