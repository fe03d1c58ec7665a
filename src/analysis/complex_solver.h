// The complex nodal system of one sample point and its solver: factorisation with row
// pivoting, the determinant, and the solutions of the network and of its transpose.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "base/budget_buffer.h"
#include "base/complex_arith.h"

// Which loops the solver and the clearing run. Both give bit-identical results; the plain
// loops are the reference, the skipping ones pass over exactly-zero entries.
enum class SolverLoops : std::uint8_t { Plain, Skipping };

constexpr int PatternWords = 8;  // 512 bits: one per row position 0..500

// Room for complex values that are written before they are read, left uninitialised:
// zero-filling the right-hand sides of a large system costs more than solving them. Complex
// is an aggregate, so its objects begin in the block as they are written.
class ComplexScratch {
  public:
    // Room for count values; earlier contents are lost when it grows.
    Complex* Resize(std::size_t count) {
        if (count > capacity_) {
            block_.reset(static_cast<Complex*>(std::malloc(sizeof(Complex) * count)));
            if (!block_) throw std::bad_alloc();
            capacity_ = count;
        }
        return block_.get();
    }

  private:
    struct FreeBlock {
        void operator()(Complex* block) const { std::free(block); }
    };
    std::unique_ptr<Complex, FreeBlock> block_;
    std::size_t capacity_ = 0;
};

// One right-hand side under substitution: its entries, and the first that is not +0.
struct SubstitutionSweep {
    Complex* x;
    int first;
};

// One stored entry of a compact matrix row.
struct RowEntry {
    Complex value;
    int column = 0;
};

// A matrix row of the skipping loops: its stored entries by ascending column, every other
// entry being +0. While the matrix is factorised, `active` is the first entry at or right of
// the column being eliminated; afterwards it is the diagonal's place.
struct CompactRow {
    std::vector<RowEntry> entries;
    int active = 0;
};

// Compact copies of the factors that the skipping substitutions walk. The lists only grow:
// of each, the entries below its start[n + 1] are in use.
struct FactorLists {
    std::vector<int> rowStart, rowColumn;  // strictly lower (L) part, by rows
    std::vector<Complex> rowValue;
    std::vector<int> upperStart, upperColumn;  // strictly upper (U) part, by rows
    std::vector<Complex> upperValue;
    std::vector<int> lowerColStart, lowerColRow;  // L by columns, rows ascending
    std::vector<Complex> lowerColValue;
    std::vector<int> upperColStart, upperColRow;  // U by columns, rows ascending
    std::vector<Complex> upperColValue;
    std::vector<Complex> diagonal;
    std::vector<Extended> diagonalNorm;  // re^2 + im^2 of each pivot, as the division forms it
    ComplexScratch b, d;                 // the right-hand sides, column after column
    // Per column 1..P: the substitution ran (0: the column was +0 throughout, and so is its
    // solution).
    std::vector<std::uint8_t> solvedNormal, solvedAdjoint;
    std::vector<int> normalColumns, adjointColumns;              // the marked ones
    std::vector<SubstitutionSweep> normalSweeps, adjointSweeps;  // the columns to substitute
    std::vector<int> inverse;       // position -> original row, while factorising
    std::vector<int> pivotColumns;  // non-zero entries of the current pivot row
    std::vector<Complex> pivotValues;
    std::vector<RowEntry> merged;  // a row's entries right of the pivot, with fill-in
};

// The nodal system of one sample point. Rows move by exchanging handles; row 0 and column 0
// are the ground sinks, written by the stamps and never read by the solver.
//  - The plain loops keep the matrix as dense rows of E+1 entries.
//  - The skipping loops keep only the entries stamps and fill-in create, in compact rows,
//    with per column the row positions that hold an entry; the sinks are not kept.
// The memory account is charged what the dense tables take whichever form is kept, so the
// reported size and the refusals do not depend on the loops.
struct EquationSystem {
    int E = 0;
    int P = 0;
    SolverLoops loops = SolverLoops::Skipping;
    bool allocated = false;
    Extended** matrixRe = nullptr;  // plain loops: rows of E+1 entries
    Extended** matrixIm = nullptr;
    std::vector<CompactRow> rows;  // skipping loops: rows 0..E (row 0 unused)
    // Skipping loops, per column (fixed): the row positions holding an entry, PatternWords
    // words each.
    std::vector<std::uint64_t> columnMarks;
    Extended** normalRe = nullptr;  // rows of P+1 entries (column 0 unused)
    Extended** normalIm = nullptr;
    Extended** adjointRe = nullptr;
    Extended** adjointIm = nullptr;
    // Per excitation column 0..P: may hold a non-zero entry in rows 1..E. A clear column is
    // +0 in those rows; only the skipping loops rely on it, and the plain loops mark every
    // column, since their callers may write anywhere.
    std::vector<std::uint8_t> normalColumnUsed, adjointColumnUsed;
    Complex determinant{1, 0};
    FactorLists lists;
    MemoryAccount* account = nullptr;  // the tables are charged to it
    std::size_t bytes = 0;             // what the dense tables take
};

// What the dense tables of a system take: the figure charged and reported for it.
std::size_t DenseSystemBytes(int E, int P);

// Allocates the system for the given loops, charged to the account (none: not charged);
// false (with nothing left allocated) when it refuses them.
[[nodiscard]] bool AllocateSystem(EquationSystem& system, int E, int P,
                                  SolverLoops loops = SolverLoops::Skipping,
                                  MemoryAccount* account = nullptr);
void FreeSystem(EquationSystem& system);

// Sets the matrix and both excitations to zero.
void ClearSystem(EquationSystem& system);
// Sets both excitations to zero.
void ClearExcitations(EquationSystem& system);

// The marks of one column in a table laid out as the system's columnMarks.
inline std::uint64_t* ColumnMarks(std::vector<std::uint64_t>& marks, int column) {
    return marks.data() + static_cast<std::size_t>(column) * PatternWords;
}
inline std::uint64_t* ColumnMarks(EquationSystem& s, int column) {
    return ColumnMarks(s.columnMarks, column);
}

inline void MarkColumn(std::uint64_t* pattern, int column) {
    pattern[column >> 6] |= std::uint64_t{1} << (column & 63);
}

// Adds to the entry of a compact row, creating it (+0 before the addition) when missing.
void AddToCompactRow(EquationSystem& s, int row, int column, Extended re, Extended im);

// The only way stamps enter the matrix.
inline void AddToMatrix(EquationSystem& s, int row, int column, Extended re, Extended im) {
    if (s.loops == SolverLoops::Plain) {
        s.matrixRe[row][column] += re;
        s.matrixIm[row][column] += im;
    } else if (row != 0 && column != 0) {
        AddToCompactRow(s, row, column, re, im);
    }
}

// The entry at row position i, column k (+0 where nothing is stored).
Complex MatrixValue(const EquationSystem& s, int i, int k);

// The only ways stamps enter the excitations: keep the column marks a superset of the
// non-zeros in rows 1..E (row 0, the sink, is cleared whatever the marks).
inline void AddToNormal(EquationSystem& s, int row, int column, Extended re) {
    s.normalRe[row][column] += re;
    if (row != 0) s.normalColumnUsed[column] = 1;
}
inline void SetAdjoint(EquationSystem& s, int row, int column, Extended re, Extended im) {
    s.adjointRe[row][column] = re;
    s.adjointIm[row][column] = im;
    if (row != 0) s.adjointColumnUsed[column] = 1;
}

// Factorises rows and columns 1..E in place (M = L U, L lower with the pivots on its
// diagonal, U unit upper) and solves every right-hand side. On return:
//  - normal column c holds x with M x = (column c as built), x[k] in row k;
//  - adjoint column c holds u; the solution y of M^T y = (column c as built) is
//    y[i] = u[permutation[i]];
//  - determinant holds det M (rows and columns 1..E).
// permutation[k] (k = 0..E) must be the identity on entry; it ends as the position of the
// row that was row k. False when a pivot or the determinant has |re| + |im| below the
// tolerance, or is exactly zero (never divided by). With E = 0 the determinant is 1 and
// nothing is substituted. The loops are those the system was allocated for.
[[nodiscard]] bool SolveSystem(EquationSystem& system, std::span<std::int16_t> permutation,
                               Extended tolerance);
