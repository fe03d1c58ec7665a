// Storage of the nodal system: row-handle tables charged to the system's account.
#include <algorithm>
#include <bit>
#include <cstring>

#include "analysis/complex_solver.h"

namespace {

// +0 is all bits clear. Written through memory, not the floating-point unit, whose
// extended stores cost several times an integer store.
inline void SetToZero(Extended& x) {
    std::memset(&x, 0, sizeof(Extended));
}

// One table of row handles with its rows, or nothing.
template <typename T>
T** AllocateRows(int rows, int length, MemoryAccount* account, std::size_t& bytes) {
    auto** table = static_cast<T**>(AllocateCharged(sizeof(T*) * rows, account));
    if (table == nullptr) return nullptr;
    for (int i = 0; i < rows; ++i) {
        table[i] = static_cast<T*>(AllocateCharged(sizeof(T) * length, account));
        if (table[i] == nullptr) {
            while (--i >= 0) ReleaseCharged(table[i], sizeof(T) * length, account);
            ReleaseCharged(table, sizeof(T*) * rows, account);
            return nullptr;
        }
    }
    bytes += sizeof(T*) * rows + sizeof(T) * length * rows;
    return table;
}

template <typename T>
void ReleaseRows(T**& table, int rows, int length, MemoryAccount* account) {
    if (table == nullptr) return;
    for (int i = rows - 1; i >= 0; --i) ReleaseCharged(table[i], sizeof(T) * length, account);
    ReleaseCharged(table, sizeof(T*) * rows, account);
    table = nullptr;
}

}  // namespace

bool AllocateSystem(EquationSystem& s, int E, int P, MemoryAccount* account) {
    FreeSystem(s);
    s.E = E;
    s.P = P;
    s.account = account;
    s.bytes = 0;
    const int rows = E + 1;
    // Order: matrix, normal and adjoint excitations (real then imaginary), then the pattern.
    // A refusal releases everything obtained so far: the caller ends the program anyway.
    s.matrixRe = AllocateRows<Extended>(rows, E + 1, account, s.bytes);
    if (s.matrixRe) s.matrixIm = AllocateRows<Extended>(rows, E + 1, account, s.bytes);
    if (s.matrixIm) s.normalRe = AllocateRows<Extended>(rows, P + 1, account, s.bytes);
    if (s.normalRe) s.normalIm = AllocateRows<Extended>(rows, P + 1, account, s.bytes);
    if (s.normalIm) s.adjointRe = AllocateRows<Extended>(rows, P + 1, account, s.bytes);
    if (s.adjointRe) s.adjointIm = AllocateRows<Extended>(rows, P + 1, account, s.bytes);
    if (s.adjointIm) s.pattern = AllocateRows<std::uint64_t>(rows, PatternWords, account, s.bytes);
    if (s.pattern) s.columnPattern = AllocateRows<std::uint64_t>(rows, PatternWords, account, s.bytes);
    s.allocated = true;
    if (s.columnPattern == nullptr) {
        FreeSystem(s);
        return false;
    }
    s.patternValid = true;  // all zero, all bits clear
    // Callers may write the excitations before the first clear.
    s.normalColumnUsed.assign(P + 1, 1);
    s.adjointColumnUsed.assign(P + 1, 1);
    s.determinant = {1, 0};
    return true;
}

void FreeSystem(EquationSystem& s) {
    if (!s.allocated) return;
    const int rows = s.E + 1;
    ReleaseRows(s.columnPattern, rows, PatternWords, s.account);
    ReleaseRows(s.pattern, rows, PatternWords, s.account);
    ReleaseRows(s.adjointIm, rows, s.P + 1, s.account);
    ReleaseRows(s.adjointRe, rows, s.P + 1, s.account);
    ReleaseRows(s.normalIm, rows, s.P + 1, s.account);
    ReleaseRows(s.normalRe, rows, s.P + 1, s.account);
    ReleaseRows(s.matrixIm, rows, s.E + 1, s.account);
    ReleaseRows(s.matrixRe, rows, s.E + 1, s.account);
    s.allocated = false;
    s.patternValid = false;
    s.lists = FactorLists{};
}

void ClearSystem(EquationSystem& s, SolverLoops loops) {
    const int rows = s.E + 1;
    if (loops == SolverLoops::Skipping && s.patternValid) {
        // Only the entries the pattern admits can be non-zero.
        for (int i = 0; i < rows; ++i) {
            std::uint64_t* bits = s.pattern[i];
            for (int w = 0; w < PatternWords; ++w) {
                for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
                    const int k = w * 64 + std::countr_zero(word);
                    SetToZero(s.matrixRe[i][k]);
                    SetToZero(s.matrixIm[i][k]);
                }
                bits[w] = 0;
            }
        }
    } else {
        for (int i = 0; i < rows; ++i) {
            std::memset(s.matrixRe[i], 0, sizeof(Extended) * (s.E + 1));
            std::memset(s.matrixIm[i], 0, sizeof(Extended) * (s.E + 1));
            for (int w = 0; w < PatternWords; ++w) s.pattern[i][w] = 0;
        }
    }
    for (int k = 0; k < rows; ++k) {
        for (int w = 0; w < PatternWords; ++w) s.columnPattern[k][w] = 0;
    }
    const bool skipping = loops == SolverLoops::Skipping && s.patternValid;
    for (int i = 0; i < rows; ++i) {
        // Row 0, the sink, is written whatever the marks say.
        const bool all = !skipping || i == 0;
        for (int c = 0; c <= s.P; ++c) {
            if (all || s.normalColumnUsed[c]) {
                SetToZero(s.normalRe[i][c]);
                SetToZero(s.normalIm[i][c]);
            }
            if (all || s.adjointColumnUsed[c]) {
                SetToZero(s.adjointRe[i][c]);
                SetToZero(s.adjointIm[i][c]);
            }
        }
    }
    // After the plain loops the callers may write anywhere.
    const std::uint8_t mark = skipping ? 0 : 1;
    std::fill(s.normalColumnUsed.begin(), s.normalColumnUsed.end(), mark);
    std::fill(s.adjointColumnUsed.begin(), s.adjointColumnUsed.end(), mark);
    s.patternValid = true;
}
