// The sensitivity kernel: cached polynomial values, the adjoint products of each element
// kind, and the statistic or deterministic combination with correlated groups.
#include "responses/sensitivity.h"

#include <array>
#include <cmath>

#include "base/complex_arith.h"
#include "base/number_text.h"

namespace {

Complex ToComplex(ComplexValue v) {
    return {v.re, v.im};
}
ComplexValue ToValue(Complex c) {
    return {c.re, c.im};
}

Complex Sub(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
void AddTo(Complex& sum, Complex a) {
    sum.re += a.re;
    sum.im += a.im;
}

// The node numerators of one point: Vn of the normal network, Va of the adjoint one and Va'
// (VaCharge) its charge rows only, with every lookup that leaves the maps or the store
// treated as ground (value 0).
class NodeValues {
  public:
    NodeValues(const Netlist& circuit, PolynomialStore& store, const SensitivityPoint& point)
        : circuit_(circuit), store_(store), z_(point.z), w_(point.w) {}

    // Normal entry (columnMap[k][x], j).
    Complex Vn(int x, int k, int j) const {
        return Value(circuit_.columnMap, x, k, j, false, false);
    }
    // Adjoint entry (rowMap[k][x], i).
    Complex Va(int x, int k, int i) const { return Value(circuit_.rowMap, x, k, i, true, false); }
    // The same, also 0 off the charge rows.
    Complex VaCharge(int x, int k, int i) const {
        return Value(circuit_.rowMap, x, k, i, true, true);
    }

  private:
    Complex Value(const IndexMap& map, int x, int k, int phase, bool adjoint,
                  bool chargeRowsOnly) const {
        if (x < 0 || x > MaxVariables || k < 1 || k > MaxPhases) return {};
        const int v = map[k][x];
        if (v < 1 || v > store_.E || phase < 1 || phase > store_.P) return {};
        if (chargeRowsOnly && (v > MaxEquations || !circuit_.isChargeRow[v])) return {};
        Polynomial& p = adjoint ? store_.Adjoint(v, phase) : store_.Normal(v, phase);
        return ToComplex(EvaluatePolynomial(p, z_, w_));
    }

    const Netlist& circuit_;
    PolynomialStore& store_;
    ComplexValue z_, w_;
};

int PhaseCount(const PolynomialStore& store) {
    return store.P > 0 ? store.P : 1;
}

// sum_i sum_j sum_k [Vn(r,k;j) - Vn(s,k;j)] [Va(p,k;i) - Va(q,k;i)]
Complex Pair(const NodeValues& v, const PhaseRanges& ranges, int phases, int p, int q, int r,
             int s) {
    Complex sum;
    for (int i = ranges.outputFirst; i <= ranges.outputLast; ++i)
        for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
            for (int k = 1; k <= phases; ++k) {
                const Complex normal = Sub(v.Vn(r, k, j), v.Vn(s, k, j));
                const Complex adjoint = Sub(v.Va(p, k, i), v.Va(q, k, i));
                AddTo(sum, ComplexMul(normal, adjoint));
            }
    return sum;
}

// The charge a capacitor moves in its charge rows: its voltage in phase k against its
// voltage at the end of the previous phase, delayed by one phase interval (1/w).
Complex Charge(const NodeValues& v, const PhaseRanges& ranges, int phases, Complex w, int a,
               int b) {
    Complex sum;
    for (int i = ranges.outputFirst; i <= ranges.outputLast; ++i)
        for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
            for (int k = 1; k <= phases; ++k) {
                const int previous = k == 1 ? phases : k - 1;
                const Complex ak = Sub(v.VaCharge(a, k, i), v.VaCharge(b, k, i));
                const Complex now = ComplexMul(Sub(v.Vn(a, k, j), v.Vn(b, k, j)), ak);
                const Complex before =
                    ComplexDiv(ComplexMul(Sub(v.Vn(a, previous, j), v.Vn(b, previous, j)), ak), w);
                AddTo(sum, Sub(now, before));
            }
    return sum;
}

// sum_i sum_j [Va(p,j;i) - Va(q,j;i)]: a source acts in its input phase j.
Complex Source(const NodeValues& v, const PhaseRanges& ranges, int p, int q) {
    Complex sum;
    for (int i = ranges.outputFirst; i <= ranges.outputLast; ++i)
        for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
            AddTo(sum, Sub(v.Va(p, j, i), v.Va(q, j, i)));
    return sum;
}

Complex Scale(Extended x, Complex c) {
    return {x * c.re, x * c.im};
}

int GroupIndex(char group) {
    return group >= 'a' && group <= 'z' ? group - 'a' : -1;
}

}  // namespace

PhaseRanges PhaseRangesOf(const TransferNumerator& transfer) {
    PhaseRanges ranges;
    ranges.outputFirst = transfer.outputPhaseFirst;
    ranges.outputLast = transfer.outputPhaseLast;
    ranges.inputFirst = transfer.inputPhaseFirst;
    ranges.inputLast = transfer.inputPhaseLast;
    return ranges;
}

ComplexValue EvaluatePolynomial(Polynomial& p, ComplexValue z, ComplexValue w) {
    if (p.cacheValid) return {p.cachedRe, p.cachedIm};
    ComplexValue v = EvaluateHorner(p.coefficients, p.degree, z);
    for (int m = 0; m < p.shift; ++m) v = ToValue(ComplexMul(ToComplex(v), ToComplex(w)));
    p.cachedRe = static_cast<double>(v.re);
    p.cachedIm = static_cast<double>(v.im);
    p.cacheValid = true;
    return {p.cachedRe, p.cachedIm};
}

void ClearPolynomialCaches(PolynomialStore& store) {
    store.denominator.cacheValid = false;
    for (Polynomial& p : store.normal) p.cacheValid = false;
    for (Polynomial& p : store.adjoint) p.cacheValid = false;
}

ComplexValue ElementSensitivity(const Netlist& circuit, PolynomialStore& store,
                                const Element& element, const SensitivityPoint& point,
                                const PhaseRanges& ranges, bool& known) {
    known = true;
    const NodeValues v(circuit, store, point);
    const int phases = PhaseCount(store);
    const Complex d = ToComplex(point.d), n = ToComplex(point.n);
    const int a = element.node1, b = element.node2;
    const auto overDN = [&](Extended x, Complex product) {
        return ToValue(ComplexDiv(ComplexDiv(Scale(x, product), d), n));
    };
    switch (element.kind) {
        case ElementKind::Resistor:
            return overDN(-1.0L / element.value, Pair(v, ranges, phases, a, b, a, b));
        case ElementKind::Transconductor:
            return overDN(element.value,
                          Pair(v, ranges, phases, a, b, element.controlPlus, element.controlMinus));
        case ElementKind::VoltageAmplifier:
            return overDN(-1.0L / element.value,
                          Pair(v, ranges, phases, 0, element.branchVariable, a, b));
        case ElementKind::Capacitor:
            return overDN(element.value, Charge(v, ranges, phases, ToComplex(point.w), a, b));
        case ElementKind::CurrentSource:
            return ToValue(ComplexDiv(Scale(element.value, Source(v, ranges, a, b)), n));
        case ElementKind::VoltageSource:
            return ToValue(
                ComplexDiv(Scale(element.value, Source(v, ranges, element.branchVariable, 0)), n));
    }
    known = false;
    return {};
}

Deviations DeviationStep(Netlist& circuit, PolynomialStore& store, const SensitivityPoint& point,
                         const PhaseRanges& ranges, const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write, bool& unknownKind) {
    unknownKind = false;
    Deviations result;
    const bool statistic = options.combination == Combination::Statistic;
    Extended sumRe = 0, sumIm = 0;
    std::array<Complex, 26> groups{};
    std::array<bool, 26> used{};
    ClearPolynomialCaches(store);
    // Every rule divides by N, most also by D: the sensitivities do not exist there.
    const bool zero = (point.n.re == 0 && point.n.im == 0) || (point.d.re == 0 && point.d.im == 0);
    if (zero) {
        result.defined = false;
        return result;
    }
    for (int e = 1; e <= circuit.elementCount; ++e) {
        Element& element = circuit.elements[e];
        if (!element.inSensitivity) continue;
        bool known = true;
        ComplexValue s = ElementSensitivity(circuit, store, element, point, ranges, known);
        if (!known) {
            unknownKind = true;
            return result;
        }
        if (options.list) {
            if (write)
                write(ElementSensitivityLine(element.name, static_cast<double>(s.re),
                                             static_cast<double>(s.im)));
            element.sensitivity = static_cast<double>(s.re);
        }
        if (options.discount) s.re -= element.sensitivity;
        const int g = GroupIndex(element.group);
        if (!statistic) {
            sumRe += s.re;
            sumIm += s.im;
        } else if (g < 0) {
            sumRe += s.re * s.re;
            sumIm += s.im * s.im;
        } else {
            used[g] = true;
            groups[g].re += s.re;
            groups[g].im += s.im;
        }
    }
    if (statistic) {
        for (int g = 0; g < 26; ++g) {
            if (!used[g]) continue;
            sumRe += groups[g].re * groups[g].re;
            sumIm += groups[g].im * groups[g].im;
            if (options.list && write)
                write(GroupSensitivityLine(static_cast<char>('a' + g),
                                           static_cast<double>(groups[g].re),
                                           static_cast<double>(groups[g].im)));
        }
        sumRe = std::sqrt(sumRe);
        sumIm = std::sqrt(sumIm);
    }
    result.gainDb = static_cast<double>(8.685889638L * sumRe);
    result.phaseDegrees = static_cast<double>(57.29577951L * sumIm);
    if (options.list && write)
        write(DeviationLine(options.variability * result.gainDb,
                            options.variability * result.phaseDegrees));
    return result;
}

std::string ElementSensitivityLine(const std::string& name, double re, double im) {
    const int width = 18 - static_cast<int>(name.size());
    return name + ":" + RealToText(re, width, 6) + " " + RealToText(im, 9, 6) + "j";
}

std::string GroupSensitivityLine(char group, double re, double im) {
    return std::string("Group ") + group + ":  " + RealToText(re, 9, 6) + " " +
           RealToText(im, 9, 6) + "j";
}

std::string DeviationLine(double gainDb, double phaseDegrees) {
    return "Deviation: " + RealToText(gainDb, 9, 6) + " dB, " + RealToText(phaseDegrees, 9, 6) +
           " deg";
}
