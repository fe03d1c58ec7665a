// Double-precision values of several circuits side by side: one lane per circuit, every
// operation applied to all lanes alike. Only additions, subtractions, multiplications and
// divisions are used, never a fused multiply-add, so a lane's result does not depend on the
// lane it is computed in, on its neighbours, or on the instruction set the compiler chose.
#pragma once

#include <cstddef>

// The compilers warn that a four-double vector passed by value without AVX is passed
// differently than with it. Lanes only pass between inline functions of one build: no
// function that takes or returns one by value is called across files.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Circuits per vector.
constexpr int LaneCount = 4;

// The compiler's vector extension: four doubles, operations lane by lane. A comparison gives
// a mask: all bits set in the lanes where it holds.
using Lane = double __attribute__((vector_size(LaneCount * sizeof(double))));
using LaneMask = decltype(Lane{} < Lane{});

// x in every lane (x - +0 keeps the sign of a zero, which x + +0 would lose).
inline Lane Broadcast(double x) {
    return x - Lane{};
}

// The sign bits cleared.
inline Lane Abs(Lane x) {
    return reinterpret_cast<Lane>(reinterpret_cast<LaneMask>(x) &
                                  ~reinterpret_cast<LaneMask>(Broadcast(-0.0)));
}

// The larger in each lane; where b is not a number, a.
inline Lane Max(Lane a, Lane b) {
    const LaneMask takeB = b > a;
    return reinterpret_cast<Lane>((reinterpret_cast<LaneMask>(b) & takeB) |
                                  (reinterpret_cast<LaneMask>(a) & ~takeB));
}

// Lanes where x < floor or x is not a number.
inline LaneMask Below(Lane x, double floor) {
    return (x < floor) | (x != x);
}
// Lanes where x > ceiling or x is not a number.
inline LaneMask Above(Lane x, double ceiling) {
    return (x > ceiling) | (x != x);
}

// True in any lane.
inline bool Any(const LaneMask& m) {
    for (int l = 0; l < LaneCount; ++l)
        if (m[l] != 0) return true;
    return false;
}

// A complex number in every lane.
struct LaneComplex {
    Lane re{}, im{};
};

inline LaneComplex operator+(const LaneComplex& a, const LaneComplex& b) {
    return {a.re + b.re, a.im + b.im};
}
inline LaneComplex operator-(const LaneComplex& a, const LaneComplex& b) {
    return {a.re - b.re, a.im - b.im};
}
inline LaneComplex operator*(const LaneComplex& a, const LaneComplex& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
// Times a complex constant shared by all lanes.
inline LaneComplex Times(const LaneComplex& a, double re, double im) {
    return {a.re * re - a.im * im, a.re * im + a.im * re};
}
// 1 / a through the conjugate.
inline LaneComplex Reciprocal(const LaneComplex& a) {
    const Lane norm = a.re * a.re + a.im * a.im;
    return {a.re / norm, -a.im / norm};
}
// |re| + |im|, the magnitude of the pivot decisions.
inline Lane Magnitude(const LaneComplex& a) {
    return Abs(a.re) + Abs(a.im);
}
