// Newton polishing of found roots against the original coefficients.
#include "polynomials/root_polish.h"

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

using Value = std::complex<long double>;

constexpr int MaxSteps = 40;

// |v|^2: the comparisons below need no square root.
long double Norm(Value v) {
    return v.real() * v.real() + v.imag() * v.imag();
}

struct Evaluation {
    Value p, derivative;
};

Evaluation Evaluate(const double* c, int degree, Value x) {
    long double pr = c[degree], pi = 0, dr = 0, di = 0;
    const long double xr = x.real(), xi = x.imag();
    for (int i = degree - 1; i >= 0; --i) {
        const long double nextDr = dr * xr - di * xi + pr, nextDi = dr * xi + di * xr + pi;
        dr = nextDr;
        di = nextDi;
        const long double nextPr = pr * xr - pi * xi + c[i];
        pi = pr * xi + pi * xr;
        pr = nextPr;
    }
    return {{pr, pi}, {dr, di}};
}

// p/p' through the conjugate (p' != 0).
Value Step(const Evaluation& at) {
    const long double m = Norm(at.derivative);
    const Value p = at.p, d = at.derivative;
    return {(p.real() * d.real() + p.imag() * d.imag()) / m,
            (p.imag() * d.real() - p.real() * d.imag()) / m};
}

Value Polish(const double* c, int degree, Value x) {
    Evaluation at = Evaluate(c, degree, x);
    constexpr long double Settled = 16 * std::numeric_limits<long double>::epsilon() *
                                    std::numeric_limits<long double>::epsilon();
    for (int step = 0; step < MaxSteps && Norm(at.p) != 0; ++step) {
        if (at.derivative == Value(0)) break;
        const Value next = x - Step(at);
        const Evaluation there = Evaluate(c, degree, next);
        if (!(Norm(there.p) < Norm(at.p))) break;  // rounding level reached
        const bool settled = Norm(next - x) <= Settled * Norm(next);
        x = next;
        at = there;
        if (settled) break;
    }
    return x;
}

// Whether some other root lies nearer to found[i] than twice the move (squared): then the
// polished value may have run to that neighbour, and the found one is kept. Of equal roots
// stored one after the other (those at the origin, a multiple root) the first stands for all.
bool NeighbourNearer(const std::vector<Value>& found, int i, long double move) {
    const long double limit = 4 * move;  // (2 |move|)^2
    for (int j = 1; j < static_cast<int>(found.size()); ++j) {
        if (j > 1 && found[j] == found[j - 1]) continue;
        if (found[j] != found[i] && Norm(found[j] - found[i]) < limit) return true;
    }
    return false;
}

}  // namespace

void PolishRoots(std::span<const double> coefficients, int degree, RootList& roots) {
    const int count = roots.count;
    if (degree < 1 || count < 1 || static_cast<int>(coefficients.size()) <= degree) return;
    // The roots at the origin are exact: z^low divides the polynomial. They stay as they are,
    // and the others are polished on the quotient, low degrees fewer.
    int low = 0;
    while (low < degree && coefficients[low] == 0) ++low;
    const double* reduced = coefficients.data() + low;
    const int reducedDegree = degree - low;
    std::vector<Value> found(count + 1), polished(count + 1);
    for (int i = 1; i <= count; ++i) found[i] = Value(roots.re[i], roots.im[i]);
    for (int i = 1; i <= count; ++i) {
        if (low > 0 && found[i] == Value(0)) {
            polished[i] = found[i];
        } else if (i > 1 && found[i] == found[i - 1]) {
            polished[i] = polished[i - 1];  // a multiple root, stored k + 1 times in a row
        } else {
            polished[i] = Polish(reduced, reducedDegree, found[i]);
        }
    }
    for (int i = 1; i <= count; ++i) {
        if (polished[i] == found[i]) continue;
        if (NeighbourNearer(found, i, Norm(polished[i] - found[i]))) continue;
        roots.re[i] = static_cast<double>(polished[i].real());
        roots.im[i] = static_cast<double>(polished[i].imag());
    }
}
