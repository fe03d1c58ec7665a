// Storage of the nodal system: dense row tables for the plain loops, compact rows for the
// skipping ones, charged to the system's account at the dense tables' size.
#include <algorithm>
#include <cstring>

#include "analysis/complex_solver.h"

namespace {

// +0 is all bits clear. Written through memory, not the floating-point unit, whose
// extended stores cost several times an integer store.
inline void SetToZero(Extended& x) {
    std::memset(&x, 0, sizeof(Extended));
}

// What one table of row handles with its rows takes in the dense layout.
template <typename T>
std::size_t TableBytes(int rows, int length) {
    return sizeof(T*) * rows + sizeof(T) * length * rows;
}

// One table of row handles with its zero-filled rows, or nothing.
template <typename T>
T** AllocateRows(int rows, int length) {
    auto** table = static_cast<T**>(std::calloc(rows, sizeof(T*)));
    if (table == nullptr) return nullptr;
    for (int i = 0; i < rows; ++i) {
        table[i] = static_cast<T*>(std::calloc(length, sizeof(T)));
        if (table[i] == nullptr) {
            while (--i >= 0) std::free(table[i]);
            std::free(table);
            return nullptr;
        }
    }
    return table;
}

template <typename T>
void ReleaseRows(T**& table, int rows) {
    if (table == nullptr) return;
    for (int i = 0; i < rows; ++i) std::free(table[i]);
    std::free(table);
    table = nullptr;
}

// Entries a compact row has room for from the start: most rows of a nodal system hold a
// handful, so few rows ever grow.
constexpr std::size_t RowRoom = 8;

}  // namespace

std::size_t DenseSystemBytes(int E, int P) {
    const int rows = E + 1;
    // The matrix and the normal and adjoint excitations (real and imaginary), then a row and
    // a column pattern.
    return 2 * TableBytes<Extended>(rows, E + 1) + 4 * TableBytes<Extended>(rows, P + 1) +
           2 * TableBytes<std::uint64_t>(rows, PatternWords);
}

bool AllocateSystem(EquationSystem& s, int E, int P, SolverLoops loops, MemoryAccount* account) {
    FreeSystem(s);
    const std::size_t bytes = DenseSystemBytes(E, P);
    if (account != nullptr && !account->Take(bytes)) return false;
    s.E = E;
    s.P = P;
    s.loops = loops;
    s.account = account;
    s.bytes = bytes;
    s.allocated = true;
    const int rows = E + 1;
    bool complete = true;
    if (loops == SolverLoops::Plain) {
        s.matrixRe = AllocateRows<Extended>(rows, E + 1);
        s.matrixIm = AllocateRows<Extended>(rows, E + 1);
        complete = s.matrixRe != nullptr && s.matrixIm != nullptr;
    } else {
        s.rows.resize(rows);
        for (CompactRow& row : s.rows) row.entries.reserve(RowRoom);
        s.columnMarks.assign(static_cast<std::size_t>(rows) * PatternWords, 0);
    }
    s.normalRe = AllocateRows<Extended>(rows, P + 1);
    s.normalIm = AllocateRows<Extended>(rows, P + 1);
    s.adjointRe = AllocateRows<Extended>(rows, P + 1);
    s.adjointIm = AllocateRows<Extended>(rows, P + 1);
    complete = complete && s.normalRe && s.normalIm && s.adjointRe && s.adjointIm;
    if (!complete) {
        FreeSystem(s);
        return false;
    }
    // Callers may write the excitations before the first clear.
    s.normalColumnUsed.assign(P + 1, 1);
    s.adjointColumnUsed.assign(P + 1, 1);
    s.determinant = {1, 0};
    return true;
}

void FreeSystem(EquationSystem& s) {
    if (!s.allocated) return;
    const int rows = s.E + 1;
    ReleaseRows(s.adjointIm, rows);
    ReleaseRows(s.adjointRe, rows);
    ReleaseRows(s.normalIm, rows);
    ReleaseRows(s.normalRe, rows);
    ReleaseRows(s.matrixIm, rows);
    ReleaseRows(s.matrixRe, rows);
    s.rows = {};
    s.columnMarks = {};
    if (s.account != nullptr) s.account->Give(s.bytes);
    s.allocated = false;
    s.lists = FactorLists{};
}

void ClearSystem(EquationSystem& s) {
    const int rows = s.E + 1;
    const bool skipping = s.loops == SolverLoops::Skipping;
    if (skipping) {
        for (CompactRow& row : s.rows) {
            row.entries.clear();
            row.active = 0;
        }
        std::fill(s.columnMarks.begin(), s.columnMarks.end(), 0);
    } else {
        for (int i = 0; i < rows; ++i) {
            std::memset(s.matrixRe[i], 0, sizeof(Extended) * (s.E + 1));
            std::memset(s.matrixIm[i], 0, sizeof(Extended) * (s.E + 1));
        }
    }
    ClearExcitations(s);
}

void ClearExcitations(EquationSystem& s) {
    const int rows = s.E + 1;
    const bool skipping = s.loops == SolverLoops::Skipping;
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
}

void AddToCompactRow(EquationSystem& s, int row, int column, Extended re, Extended im) {
    std::vector<RowEntry>& entries = s.rows[row].entries;
    auto at = entries.end();
    // Stamps mostly come in ascending order: look from the back.
    while (at != entries.begin() && (at - 1)->column >= column) --at;
    if (at == entries.end() || at->column != column) {
        at = entries.insert(at, RowEntry{{0, 0}, column});
        MarkColumn(ColumnMarks(s, column), row);
    }
    at->value.re += re;
    at->value.im += im;
}

Complex MatrixValue(const EquationSystem& s, int i, int k) {
    if (s.loops == SolverLoops::Plain) return {s.matrixRe[i][k], s.matrixIm[i][k]};
    if (i == 0 || k == 0) return {};
    for (const RowEntry& e : s.rows[i].entries) {
        if (e.column == k) return e.value;
    }
    return {};
}
