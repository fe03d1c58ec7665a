// The memory of the polynomial store.
#include "polynomials/polynomial_store.h"

// Keeps the coefficient arrays of a store in one block, into which each polynomial holds two
// pointers. The polynomials own no memory, so freeing the block must also clear them.
void FreeStore(PolynomialStore& store) {
    store.block.Release();
    store.normal.clear();
    store.adjoint.clear();
    store.denominator = Polynomial{};
    store.exists = false;
}

bool AllocateStore(PolynomialStore& store, int N, int m, int E, int P, MemoryAccount* account) {
    FreeStore(store);
    const std::size_t length = static_cast<std::size_t>(N) + 1;
    // One denominator and E * P numerators for each network: E = 4 and P = 2 make 17 polynomials,
    // each with a real and an imaginary array.
    const std::size_t polynomials = 1 + 2 * static_cast<std::size_t>(E) * P;
    store.block = BudgetBuffer<double>::Allocate(polynomials * 2 * length, account);
    // FreeStore has already set exists to false, so a failed allocation leaves an empty store.
    if (store.block.empty()) return false;
    store.N = N;
    store.m = m;
    store.arrayLength = static_cast<int>(length);
    store.E = E;
    store.P = P;
    double* next = store.block.data();
    auto place = [&](Polynomial& p) {
        p = Polynomial{};
        p.coefficients = next;
        p.imaginary = next + length;
        next += 2 * length;
    };
    place(store.denominator);
    store.normal.resize(static_cast<std::size_t>(E) * P);
    store.adjoint.resize(static_cast<std::size_t>(E) * P);
    for (Polynomial& p : store.normal) place(p);
    for (Polynomial& p : store.adjoint) place(p);
    store.normaliser = 1;
    store.exists = true;
    return true;
}
