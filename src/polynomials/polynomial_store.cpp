// The program's polynomial store and transfer numerator, and the store's memory.
#include "polynomials/polynomial_store.h"

#include <cstring>

#include "platform/memory_budget.h"

PolynomialStore& Store() {
    static PolynomialStore store;
    return store;
}

TransferNumerator& Transfer() {
    static TransferNumerator transfer;
    return transfer;
}

void FreeStore(PolynomialStore& store) {
    if (store.block != nullptr) platform::BudgetRelease(store.block, store.blockBytes);
    store.block = nullptr;
    store.blockBytes = 0;
    store.normal.clear();
    store.adjoint.clear();
    store.denominator = Polynomial{};
    store.exists = false;
}

bool AllocateStore(PolynomialStore& store, int N, int m, int E, int P) {
    FreeStore(store);
    const std::size_t length = static_cast<std::size_t>(N) + 1;
    const std::size_t polynomials = 1 + 2 * static_cast<std::size_t>(E) * P;
    const std::size_t bytes = polynomials * 2 * length * sizeof(double);
    auto* block = static_cast<double*>(platform::BudgetAllocate(bytes));
    if (block == nullptr) return false;
    std::memset(block, 0, bytes);
    store.block = block;
    store.blockBytes = bytes;
    store.N = N;
    store.m = m;
    store.arrayLength = static_cast<int>(length);
    store.E = E;
    store.P = P;
    double* next = block;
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
