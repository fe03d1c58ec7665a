// The polynomial store filled by an analysis: the denominator and, for every equation index
// and phase, the numerators of the normal and of the adjoint network.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/budget_buffer.h"

// One sampled, then interpolated, network function: z^(shift/P) * sum c_i z^i.
struct Polynomial {
    double* coefficients = nullptr;  // N + 1 reals: samples' real parts, then c_i
    double* imaginary = nullptr;     // N + 1 reals: samples' imaginary parts, then scratch
    std::int16_t degree = 0;
    std::int16_t shift = 0;
};

// Which kind of network function a polynomial of the store is.
enum class PolynomialRole { Denominator, Numerator };

struct PolynomialStore {
    bool exists = false;
    int N = 0;            // sample points, a power of two 1..32
    int m = 0;            // log2 N
    int arrayLength = 0;  // N + 1 of the last allocation
    int E = 0, P = 0;     // equations and phases of the last allocation
    Polynomial denominator;
    std::vector<Polynomial> normal;  // index (v - 1) * P + (j - 1), v = 1..E, j = 1..P
    std::vector<Polynomial> adjoint;
    double normaliser = 1;
    // All sample and coefficient arrays live in one charged block, polynomial after
    // polynomial (coefficients, then imaginary part); the polynomials point into it, so a
    // moved store keeps them valid.
    BudgetBuffer<double> block;

    Polynomial& Normal(int v, int j) { return normal[(v - 1) * P + (j - 1)]; }
    Polynomial& Adjoint(int v, int j) { return adjoint[(v - 1) * P + (j - 1)]; }
    const Polynomial& Normal(int v, int j) const { return normal[(v - 1) * P + (j - 1)]; }
    const Polynomial& Adjoint(int v, int j) const { return adjoint[(v - 1) * P + (j - 1)]; }
};

// Frees the arrays of the previous analysis, if any.
void FreeStore(PolynomialStore& store);
// Arrays of N + 1 reals for the denominator and for E * P normal and adjoint numerators,
// charged to the account (none: not charged); false when it refuses them (the store is then
// empty).
[[nodiscard]] bool AllocateStore(PolynomialStore& store, int N, int m, int E, int P,
                                 MemoryAccount* account = nullptr);

// Coefficients a_k of (z^(1/P))^k.
constexpr int TransferCapacity = 512;
struct TransferNumerator {
    std::array<double, TransferCapacity> a{};
    std::int16_t degree = 0;
    // The phase ranges summed by the last build: one phase each for a partial numerator,
    // 1..P for the global one.
    int outputPhaseFirst = 1, outputPhaseLast = 1;
    int inputPhaseFirst = 1, inputPhaseLast = 1;
};
