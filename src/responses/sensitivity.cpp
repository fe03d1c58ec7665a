// The sensitivity kernel: the node numerators of one point, the adjoint products of each
// element kind, and the statistic or deterministic combination with correlated groups.
#include "responses/sensitivity.h"

#include <algorithm>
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

// At least one phase, so that an empty store still gives usable array sizes and exponents.
int PhaseCount(const PolynomialStore& store) {
    return store.P > 0 ? store.P : 1;
}

// The triple sums over output phase i, input phase j and phase k factor: the voltage
// differences summed over j times the adjoint differences summed over i, per phase k.

// sum_k [Vn(r,k) - Vn(s,k)] [Va(p,k) - Va(q,k)]
Complex Pair(NumeratorValues& v, int p, int q, int r, int s) {
    // The first node pair selects adjoint values, the second normal ones. Both are already summed
    // over their phase ranges, so the triple sum needs just this one pass over k. A grounded
    // terminal reads as zero.
    Complex sum;
    for (int k = 1; k <= v.Phases(); ++k) {
        const Complex normal = Sub(v.Normal(r, k), v.Normal(s, k));
        const Complex adjoint = Sub(v.Adjoint(p, k), v.Adjoint(q, k));
        AddTo(sum, ComplexMul(normal, adjoint));
    }
    return sum;
}

// The charge a capacitor moves in its charge rows: its voltage in phase k against its
// voltage at the end of the previous phase, delayed by one phase interval (1/w).
Complex Charge(NumeratorValues& v, Complex w, int a, int b) {
    Complex sum;
    const int phases = v.Phases();
    for (int k = 1; k <= phases; ++k) {
        const Complex ak = Sub(v.AdjointCharge(a, k), v.AdjointCharge(b, k));
        // Without an adjoint difference the whole term vanishes, so the two normal lookups and the
        // complex division are skipped.
        if (IsZero(ak)) continue;
        // The phases are cyclic: with two phases, phase 1 looks back to phase 2 and phase 2 to
        // phase 1. With a single phase the previous one is the phase itself, which leaves its
        // voltage times (1 - 1/w).
        const int previous = k == 1 ? phases : k - 1;
        const Complex now = ComplexMul(Sub(v.Normal(a, k), v.Normal(b, k)), ak);
        const Complex before =
            ComplexDiv(ComplexMul(Sub(v.Normal(a, previous), v.Normal(b, previous)), ak), w);
        AddTo(sum, Sub(now, before));
    }
    return sum;
}

// sum_j [Va(p,j) - Va(q,j)]: a source acts in its input phase j.
Complex Source(NumeratorValues& v, int p, int q) {
    Complex sum;
    const PhaseRanges& ranges = v.Ranges();
    // No normal values are read: the source's own excitation takes their place, so the adjoint
    // differences are added over the input phases alone.
    for (int j = ranges.inputFirst; j <= ranges.inputLast; ++j)
        AddTo(sum, Sub(v.Adjoint(p, j), v.Adjoint(q, j)));
    return sum;
}

Complex Scale(Extended x, Complex c) {
    return {x * c.re, x * c.im};
}

int GroupIndex(char group) {
    // 'a' gives 0 and 'z' gives 25, matching the 26 slots in DeviationStep; -1 marks an element
    // without a group and must not be used as an index.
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

// Because z = w^P, this agrees with the exponents Gather forms: with P = 2, shift = 1 and
// coefficients c0, c1 the value is c0 w + c1 w^3. Rounding to double comes only after the last
// multiplication.
ComplexValue EvaluatePolynomial(const Polynomial& p, ComplexValue z, ComplexValue w) {
    ComplexValue v = EvaluateHorner(p.coefficients, p.degree, z);
    for (int m = 0; m < p.shift; ++m) v = ToValue(ComplexMul(ToComplex(v), ToComplex(w)));
    return {static_cast<double>(v.re), static_cast<double>(v.im)};
}

NumeratorValues::NumeratorValues(const Netlist& circuit, const PolynomialStore& store,
                                 const PhaseRanges& ranges)
    : circuit_(circuit), store_(store), ranges_(ranges), phases_(PhaseCount(store)) {
    // Indices run from 1 to E and are used directly, so slot 0 exists but stays unused. The stamps
    // start at 0, as point_ does, so MoveTo has to run before the first read or the unfilled sums
    // would look current.
    const std::size_t indices = static_cast<std::size_t>(std::max(store.E, 0)) + 1;
    normal_.resize(indices);
    adjoint_.resize(indices);
    normalAt_.assign(indices, 0);
    adjointAt_.assign(indices, 0);
    // Sum indexes this table unchecked, so it relies on degree < N and shift < P. With N = 3 and P
    // = 2 the highest exponent is 2 * 2 + 1 = 5, the last of the six entries.
    powers_.resize(static_cast<std::size_t>(std::max(store.N, 1)) * phases_);
    for (Terms* terms : {&normalTerms_, &adjointTerms_}) {
        // -1 means not gathered yet. Gather stores a start of 0 or more even when it finds no
        // terms, so an empty index is not searched again.
        terms->start.assign(indices, -1);
        terms->end.assign(indices, -1);
    }
}

void NumeratorValues::MoveTo(ComplexValue w) {
    w_ = w;
    // Advancing the stamp outdates all kept sums at once without touching them; the gathered terms
    // remain, as they do not depend on w.
    ++point_;
    if (point_ == 0) {  // the counter wrapped: no stale value may look current
        std::fill(normalAt_.begin(), normalAt_.end(), 0);
        std::fill(adjointAt_.begin(), adjointAt_.end(), 0);
        point_ = 1;
    }
    const Complex step = ToComplex(w);
    // Each entry is the previous one times w, starting at w^0 = 1, so the powers are formed once
    // per point and shared by all sums.
    Complex power{1, 0};
    for (Complex& p : powers_) {
        p = power;
        power = ComplexMul(power, step);
    }
}

void NumeratorValues::Gather(Terms& terms, int index, bool adjoint) const {
    // Terms of one index lie together; an index gathered later goes to the end.
    const int first = adjoint ? ranges_.outputFirst : ranges_.inputFirst;
    const int last = adjoint ? ranges_.outputLast : ranges_.inputLast;
    const int begin = static_cast<int>(terms.exponent.size());
    // Clamped to phases 1..P; a range wholly outside leaves the index without terms, and its sum
    // is zero.
    for (int j = std::max(first, 1); j <= std::min(last, store_.P); ++j) {
        const Polynomial& p = adjoint ? store_.Adjoint(index, j) : store_.Normal(index, j);
        for (int k = 0; k <= p.degree; ++k) {
            if (p.coefficients[k] == 0) continue;
            // z^k w^shift becomes a single power of w: with P = 2, k = 3 and shift = 1 the
            // exponent is 7.
            terms.exponent.push_back(k * phases_ + p.shift);
            terms.coefficient.push_back(p.coefficients[k]);
        }
    }
    terms.start[index] = begin;
    terms.end[index] = static_cast<int>(terms.exponent.size());
}

// Needs Gather to have run for this index. The coefficients are real, so each term takes two real
// multiplications, added up in Extended.
Complex NumeratorValues::Sum(const Terms& terms, int index) const {
    Extended re = 0, im = 0;
    for (int t = terms.start[index]; t < terms.end[index]; ++t) {
        const Complex& power = powers_[terms.exponent[t]];
        const double c = terms.coefficient[t];
        re += c * power.re;
        im += c * power.im;
    }
    return {re, im};
}

// Normal calls this only when the stamp of v is out of date. The reference stays valid because
// normal_ is not resized after construction, but its content changes when v is summed again at a
// later point.
const Complex& NumeratorValues::NormalSum(int v) {
    if (normalTerms_.start[v] < 0) Gather(normalTerms_, v, false);
    normal_[v] = Sum(normalTerms_, v);
    normalAt_[v] = point_;
    return normal_[v];
}

const Complex& NumeratorValues::AdjointSum(int r) {
    if (adjointTerms_.start[r] < 0) Gather(adjointTerms_, r, true);
    adjoint_[r] = Sum(adjointTerms_, r);
    adjointAt_[r] = point_;
    return adjoint_[r];
}

namespace {

// 1/(D N) and 1/N of a point, formed once for all its elements.
struct Divisors {
    Complex overDN, overN;
    // N and D must be non-zero; DeviationStep returns before forming this when either is exactly
    // zero. Dividing in two steps avoids the product D N, which could overflow or underflow.
    explicit Divisors(const SensitivityPoint& point) {
        overN = ComplexDiv({1, 0}, ToComplex(point.n));
        overDN = ComplexDiv(ComplexDiv({1, 0}, ToComplex(point.d)), ToComplex(point.n));
    }
};

ComplexValue Sensitivity(NumeratorValues& v, const Element& element, const SensitivityPoint& point,
                         const Divisors& divisors, bool& known) {
    known = true;
    const int a = element.node1, b = element.node2;
    // With T = N/D, both numerators in an adjoint product carry a 1/D, so dT has 1/D^2; dividing
    // by T leaves 1/(D N).
    const auto overDN = [&](Extended x, Complex product) {
        return ToValue(ComplexMul(Scale(x, product), divisors.overDN));
    };
    // A source product holds only one numerator, so dT has a single 1/D, which cancels against the
    // one in T and leaves 1/N.
    const auto overN = [&](Extended x, Complex product) {
        return ToValue(ComplexMul(Scale(x, product), divisors.overN));
    };
    switch (element.kind) {
        case ElementKind::Resistor:
            // The resistance acts through 1/R, whose logarithmic derivative is -1: a value of 1000
            // gives the factor -0.001.
            return overDN(-1.0L / element.value, Pair(v, a, b, a, b));
        case ElementKind::Transconductor:
            return overDN(element.value, Pair(v, a, b, element.controlPlus, element.controlMinus));
        case ElementKind::VoltageAmplifier:
            // Index 0 reads as zero, so the adjoint difference is minus the branch value. That
            // sign cancels the leading minus.
            return overDN(-1.0L / element.value, Pair(v, 0, element.branchVariable, a, b));
        case ElementKind::Capacitor:
            return overDN(element.value, Charge(v, ToComplex(point.w), a, b));
        case ElementKind::CurrentSource:
            return overN(element.value, Source(v, a, b));
        case ElementKind::VoltageSource:
            return overN(element.value, Source(v, element.branchVariable, 0));
    }
    // Reached only by a kind without a case above. The zero returned is no sensitivity, so callers
    // test known first.
    known = false;
    return {};
}

}  // namespace

ComplexValue ElementSensitivity(NumeratorValues& v, const Element& element,
                                const SensitivityPoint& point, bool& known) {
    return Sensitivity(v, element, point, Divisors(point), known);
}

// Gathers its terms afresh on each call; for several elements or points, one NumeratorValues
// passed to the other overload keeps them.
ComplexValue ElementSensitivity(const Netlist& circuit, const PolynomialStore& store,
                                const Element& element, const SensitivityPoint& point,
                                const PhaseRanges& ranges, bool& known) {
    NumeratorValues values(circuit, store, ranges);
    values.MoveTo(point.w);
    return ElementSensitivity(values, element, point, known);
}

Deviations DeviationStep(const Netlist& circuit, NumeratorValues& values,
                         const SensitivityPoint& point, const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write, bool& unknownKind) {
    unknownKind = false;
    Deviations result;
    const bool statistic = options.combination == Combination::Statistic;
    Extended sumRe = 0, sumIm = 0;
    std::array<Complex, 26> groups{};
    std::array<bool, 26> used{};
    values.MoveTo(point.w);
    // Every rule divides by N, most also by D: the sensitivities do not exist there.
    const bool zero = (point.n.re == 0 && point.n.im == 0) || (point.d.re == 0 && point.d.im == 0);
    if (zero) {
        // Returns with both deviations 0, nothing listed and no line written; defined tells this
        // apart from a true zero deviation.
        result.defined = false;
        return result;
    }
    const Divisors divisors(point);
    for (int e = 1; e <= circuit.elementCount; ++e) {
        const Element& element = circuit.elements[e];
        if (!element.inSensitivity) continue;
        bool known = true;
        ComplexValue s = Sensitivity(values, element, point, divisors, known);
        if (!known) {
            // Stops with both deviations still 0, though lines already written and entries already
            // listed for earlier elements stay. The caller has to look at unknownKind before using
            // the result.
            unknownKind = true;
            return result;
        }
        if (options.list) {
            if (write)
                write(ElementSensitivityLine(element.name, static_cast<double>(s.re),
                                             static_cast<double>(s.im)));
            // Stored before the discount is taken off, so the list and the written lines show the
            // plain sensitivity.
            result.listed.push_back({e, s});
        }
        // Only the real part, the gain, is discounted: 0.8 with a discount of 0.5 counts as 0.3.
        // Elements beyond the end of the span are left as they are.
        if (static_cast<std::size_t>(e) < options.discount.size()) s.re -= options.discount[e];
        const int g = GroupIndex(element.group);
        // The deterministic sum keeps signs and ignores groups, so opposite sensitivities cancel.
        if (!statistic) {
            sumRe += s.re;
            sumIm += s.im;
        } else if (g < 0) {
            // Real and imaginary parts are squared separately, since they end up as gain and phase
            // deviations. Independent values of 0.3 and 0.4 combine to 0.5.
            sumRe += s.re * s.re;
            sumIm += s.im * s.im;
        } else {
            // Signs are kept inside a group, so members of 0.3 and -0.3 cancel. Squaring has to
            // wait until all elements have been seen.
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
    // Real sums of 0.1 give about 0.869 dB, imaginary sums of 0.1 about 5.73 degrees.
    result.gainDb = static_cast<double>(8.685889638L * sumRe);
    result.phaseDegrees = static_cast<double>(57.29577951L * sumIm);
    // Only the written line is scaled by the variability: at 0.05, 0.869 dB is listed as about
    // 0.043 dB, while the returned result stays per unit change.
    if (options.list && write)
        write(DeviationLine(options.variability * result.gainDb,
                            options.variability * result.phaseDegrees));
    return result;
}

Deviations DeviationStep(const Netlist& circuit, const PolynomialStore& store,
                         const SensitivityPoint& point, const PhaseRanges& ranges,
                         const DeviationOptions& options,
                         const std::function<void(const std::string&)>& write, bool& unknownKind) {
    // These values last for one call, so a sweep that reuses its own NumeratorValues saves
    // gathering the terms at every point.
    NumeratorValues values(circuit, store, ranges);
    return DeviationStep(circuit, values, point, options, write, unknownKind);
}

std::string ElementSensitivityLine(const std::string& name, double re, double im) {
    // Name and number share 18 characters to keep the columns aligned: a name of five leaves a
    // width of 13, one of eight leaves 10.
    const int width = 18 - static_cast<int>(name.size());
    return name + ":" + RealToText(re, width, 6) + " " + RealToText(im, 9, 6) + "j";
}

std::string GroupSensitivityLine(char group, double re, double im) {
    return std::string("Group ") + group + ":  " + RealToText(re, 9, 6) + " " +
           RealToText(im, 9, 6) + "j";
}

// Expects deviations already multiplied by the variability, as DeviationStep passes them.
std::string DeviationLine(double gainDb, double phaseDegrees) {
    return "Deviation: " + RealToText(gainDb, 9, 6) + " dB, " + RealToText(phaseDegrees, 9, 6) +
           " deg";
}
