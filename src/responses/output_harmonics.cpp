// The output spectrum: the harmonic lines of a sampled sinusoid, computed from the normal
// numerators of the output node.
#include "responses/output_harmonics.h"

#include <algorithm>
#include <cmath>

#include "base/complex_arith.h"
#include "base/nearest_pixel.h"
#include "base/number_text.h"
#include "polynomials/numerator.h"

namespace {

// M_PI is only a double; the L suffix keeps the digits a wider Extended can hold.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

Complex ToComplex(ComplexValue v) {
    return {v.re, v.im};
}
ComplexValue ToValue(Complex c) {
    return {c.re, c.im};
}
Complex Exp(Extended phi) {
    return {std::cos(phi), std::sin(phi)};
}
void AddTo(Complex& sum, Complex a) {
    sum.re += a.re;
    sum.im += a.im;
}

// The hold of one phase interval at x' (sign -1) and the same taken one interval later
// (sign +1: F* = F e^(jx')), both divided by P.
Complex Hold(Extended x, int phases, int sign) {
    // The limit for x towards 0, where the formula below would divide 0 by 0. Elsewhere the result
    // is (1 - e^(-jx))/(jx P) for sign -1 and its conjugate for +1: x = pi with two phases and
    // sign -1 gives about -0.318j.
    if (x == 0) return {1.0L / phases, 0};
    return {std::sin(x) / (x * phases), sign * (1 - std::cos(x)) / (x * phases)};
}

}  // namespace

Extended SwitchingFrequency(const SweepUnits& units) {
    return units.hertz ? units.samplingFrequencyHz : 2 * Pi * units.samplingFrequencyHz;
}

HarmonicLine ComputeHarmonicLine(const HarmonicsInputs& inputs, int i, int s, Extended fin) {
    const Netlist& circuit = *inputs.circuit;
    const PolynomialStore& store = *inputs.store;
    const int phases = store.P > 0 ? store.P : 1;
    const Extended fs = inputs.units.samplingFrequencyHz;
    HarmonicLine line;
    line.harmonic = i;
    line.sign = s;
    line.frequency = i * SwitchingFrequency(inputs.units) + s * fin;

    // The harmonic index is left out because i whole turns do not change z. It enters through phi1
    // and phi2 instead. In rad/s units fin / fs is an angle already.
    Extended theta = s * fin / fs;
    if (inputs.units.hertz) theta *= 2 * Pi;
    const ComplexValue z{std::cos(theta), std::sin(theta)};
    const ComplexValue w{std::cos(theta / phases), std::sin(theta / phases)};
    const int denominatorDegree = store.denominator.degree;

    NumeratorSelection normal;
    normal.network = Network::Normal;
    Complex a, c, e;
    for (int k = inputs.ranges.outputFirst; k <= inputs.ranges.outputLast; ++k) {
        Complex b;
        // The harmonic's angles at the start and the end of phase k: with two phases, i = 1 and k
        // = 2 they are -pi and -2 pi.
        const Extended phi1 = -2 * Pi * i * (k - 1) / phases;
        const Extended phi2 = -2 * Pi * i * k / phases;
        const int v = NumeratorIndex(circuit, normal, inputs.outputNode, k);
        // An index v of 0 skips the inputs altogether, so b stays 0 and the phase adds nothing.
        for (int l = inputs.ranges.inputFirst; v != 0 && l <= inputs.ranges.inputLast; ++l) {
            if (l < 1 || l > store.P || v > store.E) continue;
            const Polynomial& p = store.Normal(v, l);
            AddTo(b, ToComplex(EvaluatePolynomial(p, z, w)));
            if (l != k || p.degree != denominatorDegree) continue;
            // The output phase's own direct feed-through, which reaches the output unheld.
            const Extended lead = p.coefficients[denominatorDegree];
            AddTo(c, {lead * std::cos(phi2), lead * std::sin(phi2)});
            // e collects the integral of e^(-j 2 pi i t) over phase k's part of a unit period,
            // times lead. For i = 0 that is the part's width 1/P, and the general form would
            // divide by zero. For i = 1, k = 1 and two phases it is -j lead / pi.
            if (i == 0) {
                AddTo(e, {lead / phases, 0});
            } else {
                const Extended q = lead / (2 * Pi * i);
                AddTo(e, {q * (std::sin(phi1) - std::sin(phi2)),
                          -q * (std::cos(phi1) - std::cos(phi2))});
            }
        }
        // The angle must match the hold used below: the +1 form refers to the end of the interval,
        // so None takes phi2 and the other modes phi1.
        const bool unsampled = inputs.samplingMode == SamplingMode::None;
        AddTo(a, ComplexMul(b, Exp(unsampled ? phi2 : phi1)));
    }
    const ComplexValue d = EvaluatePolynomial(store.denominator, z, w);
    const Complex h = ToComplex(DivideResponse(ToValue(a), d));

    // The angle the line's frequency turns through in one phase: a line at fs with two phases
    // gives pi.
    Extended x = line.frequency / (fs * phases);
    if (inputs.units.hertz) x *= 2 * Pi;
    Complex g;
    switch (inputs.samplingMode) {
        case SamplingMode::SampleHold:
            g = ComplexMul(h, Hold(x, phases, -1));
            break;
        case SamplingMode::Impulse:
            g = {h.re / phases, h.im / phases};
            break;
        case SamplingMode::None:
            // The direct part c is taken out before the hold and comes back through e, so it is
            // not counted twice.
            g = ComplexMul({h.re - c.re, h.im - c.im}, Hold(x, phases, +1));
            AddTo(g, e);
            break;
    }
    line.value = GuardResponse(ToValue(g));
    GainAndPhaseOf(line.value, line.gainDb, line.phaseDegrees);
    return line;
}

std::vector<HarmonicLine> OutputHarmonics(const HarmonicsInputs& inputs, Extended fin,
                                          Extended fmin, Extended fmax) {
    std::vector<HarmonicLine> lines;
    const Extended fs = SwitchingFrequency(inputs.units);
    // Both signs are tried at each end so that no index is missed, and the test in the loop drops
    // the surplus. With fs = 1000, fin = 100 and a range of 950 to 2050, indices 1 and 2 give 900,
    // 1100, 1900 and 2100, of which 1100 and 1900 remain.
    const int low = std::min(NearestPixel((fmin + fin) / fs), NearestPixel((fmin - fin) / fs));
    const int high = std::max(NearestPixel((fmax + fin) / fs), NearestPixel((fmax - fin) / fs));
    for (int i = low; i <= high; ++i) {
        // Taking the lower sideband first lists the lines in rising frequency while fin lies
        // between 0 and fs / 2.
        for (int s = -1; s <= 1; s += 2) {
            const Extended f = i * fs + s * fin;
            if (f < fmin || f > fmax) continue;
            lines.push_back(ComputeHarmonicLine(inputs, i, s, fin));
        }
    }
    return lines;
}

// The unit is only printed, not used to convert, so it must name the unit the line was computed
// in.
std::string HarmonicListingLine(const HarmonicLine& line, const char* unit) {
    return "f(" + IntToText(line.harmonic) + "," + RealToText(line.sign, 2, 0) +
           "):" + RealToText(static_cast<double>(line.frequency), 9, 4) + " " + unit +
           RealToText(line.gainDb, 10, 4) + " dB" + RealToText(line.phaseDegrees, 10, 4) + " deg";
}
