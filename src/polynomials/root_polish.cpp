// Newton polishing of found roots against the original coefficients.
#include "polynomials/root_polish.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

using Value = std::complex<long double>;

constexpr int MaxSteps = 40;

struct Evaluation {
    Value p, derivative;
};

Evaluation Evaluate(std::span<const double> c, int degree, Value x) {
    Value p = c[degree], d = 0;
    for (int i = degree - 1; i >= 0; --i) {
        d = d * x + p;
        p = p * x + static_cast<long double>(c[i]);
    }
    return {p, d};
}

Value Polish(std::span<const double> c, int degree, Value x) {
    Evaluation at = Evaluate(c, degree, x);
    for (int step = 0; step < MaxSteps && std::abs(at.p) != 0; ++step) {
        if (at.derivative == Value(0)) break;
        const Value next = x - at.p / at.derivative;
        const Evaluation there = Evaluate(c, degree, next);
        if (!(std::abs(there.p) < std::abs(at.p))) break;  // rounding level reached
        const bool settled =
            std::abs(next - x) <= 4 * std::numeric_limits<long double>::epsilon() * std::abs(next);
        x = next;
        at = there;
        if (settled) break;
    }
    return x;
}

}  // namespace

void PolishRoots(std::span<const double> coefficients, int degree, RootList& roots) {
    const int count = roots.count;
    if (degree < 1 || count < 1 || static_cast<int>(coefficients.size()) <= degree) return;
    std::vector<Value> found(count + 1), polished(count + 1);
    for (int i = 1; i <= count; ++i) found[i] = Value(roots.re[i], roots.im[i]);
    for (int i = 1; i <= count; ++i) polished[i] = Polish(coefficients, degree, found[i]);
    for (int i = 1; i <= count; ++i) {
        long double nearest = std::numeric_limits<long double>::infinity();
        for (int j = 1; j <= count; ++j) {
            if (j != i && found[j] != found[i])
                nearest = std::min(nearest, std::abs(found[j] - found[i]));
        }
        if (std::abs(polished[i] - found[i]) > nearest / 2) continue;
        roots.re[i] = static_cast<double>(polished[i].real());
        roots.im[i] = static_cast<double>(polished[i].imag());
    }
}
