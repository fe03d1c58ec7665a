// Complex numbers of extended reals and the two operations all network-function code uses.
#pragma once

#include "base/extended.h"

struct Complex {
    Extended re = 0;
    Extended im = 0;
};

inline bool IsZero(const Complex& a) {
    return a.re == 0 && a.im == 0;
}

// |re| + |im|: the magnitude behind every pivot decision and tolerance test.
inline Extended Magnitude(const Complex& a) {
    return (a.re < 0 ? -a.re : a.re) + (a.im < 0 ? -a.im : a.im);
}

// An operand that is exactly zero gives exactly +0 without forming a product: the solver's
// zero skipping relies on that to stay bit-identical to the full loops.
inline Complex ComplexMul(const Complex& a, const Complex& b) {
    if (IsZero(a) || IsZero(b)) return {0, 0};
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// a / b through the conjugate; the divisor is not tested.
inline Complex ComplexDiv(const Complex& a, const Complex& b) {
    const Extended e = b.re * b.re + b.im * b.im;
    const Complex p = ComplexMul(a, {b.re, -b.im});
    return {p.re / e, p.im / e};
}
