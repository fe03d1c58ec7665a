// The solver with zero skipping: the same operations as the reference loops, in the same
// order, leaving out only products with an exactly-zero factor. Such a product is +0, and
// adding or subtracting +0 changes no bit (a running sum that starts at +0 is never -0), so
// every result is bit-identical to the reference. Memory is walked row by row; the
// transposed substitutions read compact column copies of the factors.
#include <algorithm>
#include <bit>
#include <cmath>

#include "analysis/solver_loops.h"

namespace {

// ComplexMul when a is known to be non-zero: only b can make the product an exact zero. b is
// tested through its bits, before the floating-point unit loads it.
inline Complex MulNonZero(const Complex& a, const Complex& b) {
    if (IsZeroBits(b.re) && IsZeroBits(b.im)) return {0, 0};
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The positions above j whose bit is set, in increasing order.
template <typename Visit>
void ForEachPositionAbove(const std::uint64_t* bits, int j, Visit visit) {
    const int first = j + 1;
    for (int w = first >> 6; w < PatternWords; ++w) {
        std::uint64_t word = bits[w];
        if (w == (first >> 6)) word &= ~std::uint64_t{0} << (first & 63);
        for (; word != 0; word &= word - 1) visit(w * 64 + std::countr_zero(word));
    }
}

// The entry of column j in a row whose entries left of j are all behind its active one.
inline Complex EntryAtActive(const CompactRow& row, int j) {
    const std::size_t a = static_cast<std::size_t>(row.active);
    if (a < row.entries.size() && row.entries[a].column == j) return row.entries[a].value;
    return {0, 0};
}

// After the rows at positions j and p changed places, their marks change places in every
// column from j on that either holds; columns left of j are not read again.
void SwapColumnMarks(EquationSystem& s, int j, int p) {
    const std::uint64_t bitJ = std::uint64_t{1} << (j & 63), bitP = std::uint64_t{1} << (p & 63);
    auto swapIn = [&](const CompactRow& row) {
        for (std::size_t e = row.active; e < row.entries.size(); ++e) {
            std::uint64_t* column = ColumnMarks(s, row.entries[e].column);
            const bool atJ = (column[j >> 6] & bitJ) != 0, atP = (column[p >> 6] & bitP) != 0;
            if (atJ != atP) {
                column[j >> 6] ^= bitJ;
                column[p >> 6] ^= bitP;
            }
        }
    };
    swapIn(s.rows[j]);
    swapIn(s.rows[p]);
}

// Row i (at position i) less l times the normalised pivot row, whose non-zero entries right
// of the pivot are given. Each entry receives its one subtraction, as in the dense loops; an
// entry the row does not hold yet is created as +0 first (fill-in).
void EliminateRow(EquationSystem& s, int i, const Complex& l, const std::vector<int>& columns,
                  const std::vector<Complex>& values, std::vector<RowEntry>& merged) {
    std::vector<RowEntry>& entries = s.rows[i].entries;
    const std::size_t first = static_cast<std::size_t>(s.rows[i].active);
    const int count = static_cast<int>(columns.size());
    auto subtract = [&](RowEntry& to, int e) {
        // Both factors are non-zero: ComplexMul's product formula.
        const Complex& u = values[e];
        const Complex t{l.re * u.re - l.im * u.im, l.re * u.im + l.im * u.re};
        to.value.re -= t.re;
        to.value.im -= t.im;
    };
    // Without fill-in the row is updated where it stands.
    bool fills = false;
    for (std::size_t at = first, e = 0; e < static_cast<std::size_t>(count) && !fills; ++e) {
        while (at < entries.size() && entries[at].column < columns[e]) ++at;
        fills = at == entries.size() || entries[at].column != columns[e];
    }
    if (!fills) {
        std::size_t at = first;
        for (int e = 0; e < count; ++e) {
            while (entries[at].column < columns[e]) ++at;
            subtract(entries[at], e);
        }
        return;
    }
    merged.clear();
    std::size_t at = first;
    for (int e = 0; e < count; ++e) {
        const int k = columns[e];
        while (at < entries.size() && entries[at].column < k) merged.push_back(entries[at++]);
        if (at < entries.size() && entries[at].column == k) {
            merged.push_back(entries[at++]);
        } else {
            merged.push_back(RowEntry{{0, 0}, k});
            MarkColumn(ColumnMarks(s, k), i);
        }
        subtract(merged.back(), e);
    }
    merged.insert(merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(at), entries.end());
    entries.resize(first);
    entries.insert(entries.end(), merged.begin(), merged.end());
}

// Factorisation with row pivoting; false on a pivot below the tolerance. Each row's active
// entry moves right past the column just eliminated.
bool Factorise(EquationSystem& s, std::span<std::int16_t> permutation, Extended tolerance,
               std::vector<int>& columns, std::vector<Complex>& values) {
    const int n = s.E;
    std::vector<int>& inverse = s.lists.inverse;
    inverse.assign(n + 1, 0);
    bool isPermutation = true;
    for (int k = 1; k <= n && isPermutation; ++k) {
        const int v = permutation[k];
        if (v < 1 || v > n || inverse[v] != 0) {
            isPermutation = false;
        } else {
            inverse[v] = k;
        }
    }
    for (int j = 1; j <= n - 1; ++j) {
        Complex pivot = EntryAtActive(s.rows[j], j);
        Extended largest = Magnitude(pivot);
        int p = j;
        // Rows without an entry in column j hold +0 there, which never wins; the others come
        // in increasing order, so ties still keep the earlier row.
        ForEachPositionAbove(ColumnMarks(s, j), j, [&](int i) {
            const Complex x = EntryAtActive(s.rows[i], j);
            const Extended size = Magnitude(x);
            if (size > largest) {
                pivot = x;
                largest = size;
                p = i;
            }
        });
        if (p != j) {
            s.determinant = {-s.determinant.re, -s.determinant.im};
            ExchangeRows(s, j, p);
            SwapColumnMarks(s, j, p);
            if (isPermutation) {
                const int rowAtJ = inverse[j], rowAtP = inverse[p];
                permutation[rowAtJ] = static_cast<std::int16_t>(p);
                permutation[rowAtP] = static_cast<std::int16_t>(j);
                std::swap(inverse[j], inverse[p]);
            } else {
                RelabelExchangedRows(permutation, n, j, p);
            }
        }
        if (PivotTooSmall(pivot, tolerance)) return false;

        // Normalise the pivot row right of the pivot; +0 entries stay +0.
        columns.clear();
        values.clear();
        CompactRow& pivotRow = s.rows[j];
        std::size_t right = static_cast<std::size_t>(pivotRow.active);
        if (right < pivotRow.entries.size() && pivotRow.entries[right].column == j) ++right;
        for (std::size_t e = right; e < pivotRow.entries.size(); ++e) {
            RowEntry& entry = pivotRow.entries[e];
            entry.value = ComplexDiv(entry.value, pivot);
            if (!IsZero(entry.value)) {
                columns.push_back(entry.column);
                values.push_back(entry.value);
            }
        }
        ForEachPositionAbove(ColumnMarks(s, j), j, [&](int i) {
            CompactRow& row = s.rows[i];
            const std::size_t a = static_cast<std::size_t>(row.active);
            if (a >= row.entries.size() || row.entries[a].column != j) return;
            const Complex l = row.entries[a].value;
            ++row.active;
            if (IsZero(l) || columns.empty()) return;
            EliminateRow(s, i, l, columns, values, s.lists.merged);
        });
    }
    for (int j = 1; j <= n; ++j) {
        s.determinant = ComplexMul(s.determinant, EntryAtActive(s.rows[j], j));
    }
    return true;
}

// Compact row and column copies of the non-zero factor entries.
void CollectFactors(EquationSystem& s) {
    const int n = s.E;
    FactorLists& f = s.lists;
    f.rowStart.assign(n + 2, 0);
    f.upperStart.assign(n + 2, 0);
    // The lists only grow, and start[n + 1] says how much of them is in use. Values are
    // moved and tested as bits: no arithmetic happens here.
    auto makeRoom = [](std::vector<int>& column, std::vector<Complex>& value, int used) {
        if (static_cast<std::size_t>(used) < value.size()) return;
        const std::size_t size = std::max<std::size_t>(64, 2 * value.size());
        column.resize(size);
        value.resize(size);
    };
    f.diagonal.resize(n + 1);
    int lowerCount = 0, upperCount = 0;
    for (int a = 1; a <= n; ++a) {
        f.rowStart[a] = lowerCount;
        f.upperStart[a] = upperCount;
        f.diagonal[a] = {0, 0};
        for (const RowEntry& entry : s.rows[a].entries) {
            const int k = entry.column;
            if (k == a) {
                CopyComplex(f.diagonal[a], entry.value);
                continue;
            }
            if (IsZeroBits(entry.value.re) && IsZeroBits(entry.value.im)) continue;
            Complex* to = nullptr;
            if (k < a) {
                makeRoom(f.rowColumn, f.rowValue, lowerCount);
                to = &f.rowValue[lowerCount];
                f.rowColumn[lowerCount++] = k;
            } else {
                makeRoom(f.upperColumn, f.upperValue, upperCount);
                to = &f.upperValue[upperCount];
                f.upperColumn[upperCount++] = k;
            }
            CopyComplex(*to, entry.value);
        }
    }
    f.rowStart[n + 1] = lowerCount;
    f.upperStart[n + 1] = upperCount;

    // Transposes by counting; rows are visited in ascending order, so each column list
    // comes out with its rows ascending.
    auto transpose = [n](const std::vector<int>& start, const std::vector<int>& column,
                         const std::vector<Complex>& value, std::vector<int>& colStart,
                         std::vector<int>& colRow, std::vector<Complex>& colValue) {
        const int count = start[n + 1];
        colStart.assign(n + 2, 0);
        for (int e = 0; e < count; ++e) ++colStart[column[e] + 1];
        for (int a = 1; a <= n; ++a) colStart[a + 1] += colStart[a];
        if (colValue.size() < static_cast<std::size_t>(count)) {
            colRow.resize(count);
            colValue.resize(count);
        }
        std::vector<int> next(colStart.begin(), colStart.end());
        for (int a = 1; a <= n; ++a) {
            for (int e = start[a]; e < start[a + 1]; ++e) {
                const int slot = next[column[e]]++;
                colRow[slot] = a;
                CopyComplex(colValue[slot], value[e]);
            }
        }
    };
    transpose(f.rowStart, f.rowColumn, f.rowValue, f.lowerColStart, f.lowerColRow, f.lowerColValue);
    transpose(f.upperStart, f.upperColumn, f.upperValue, f.upperColStart, f.upperColRow,
              f.upperColValue);
}

// The first position 1..n of a right-hand side that is not +0 (n + 1 when all are). Every
// position before it is +0, so the reference sweeps leave it +0 and add only +0 products
// from it: those positions are skipped.
int FirstNonZero(const Complex* x, int n) {
    for (int a = 1; a <= n; ++a) {
        if (!IsPositiveZeroBits(x[a].re) || !IsPositiveZeroBits(x[a].im)) return a;
    }
    return n + 1;
}

// The four sweeps of the reference loops, one right-hand side at a time, each sum over the
// non-zero factor entries in the same ascending order. A right-hand side that is +0
// throughout has the solution +0 throughout and is left as it is; a forward sweep starts
// at the first entry that is not +0.
void Substitute(EquationSystem& s) {
    const int n = s.E;
    const int P = s.P;
    FactorLists& f = s.lists;
    f.diagonalNorm.resize(n + 1);
    for (int a = 1; a <= n; ++a) {
        const Complex& m = f.diagonal[a];
        f.diagonalNorm[a] = m.re * m.re + m.im * m.im;
    }
    // ComplexDiv by the pivot of row a, with its norm formed once. A zero x gives +0 / norm,
    // which is +0 for any positive norm: the divisions are left out then.
    auto divide = [&](const Complex& x, int a) {
        const Extended norm = f.diagonalNorm[a];
        Complex q;
        if (IsZeroBits(x.re) && IsZeroBits(x.im)) {
            if (norm > 0) return Complex{0, 0};
        } else {
            const Complex& m = f.diagonal[a];
            q = {m.re * x.re + m.im * x.im, m.re * x.im - m.im * x.re};
        }
        return Complex{q.re / norm, q.im / norm};
    };
    auto dot = [](const int* index, const Complex* value, int count, const Complex* x) {
        Complex sum;
        for (int e = 0; e < count; ++e) {
            const Complex t = MulNonZero(value[e], x[index[e]]);
            sum.re += t.re;
            sum.im += t.im;
        }
        return sum;
    };
    // The marked columns at once, row by row: each row of the excitations is one block.
    // A column without a mark is +0 throughout and is not read.
    const std::size_t stride = static_cast<std::size_t>(n) + 1;
    Complex* const bValues = f.b.Resize(stride * P);
    Complex* const dValues = f.d.Resize(stride * P);
    std::vector<int>& normalColumns = f.normalColumns;
    std::vector<int>& adjointColumns = f.adjointColumns;
    normalColumns.clear();
    adjointColumns.clear();
    for (int c = 1; c <= P; ++c) {
        if (s.normalColumnUsed[c]) normalColumns.push_back(c);
        if (s.adjointColumnUsed[c]) adjointColumns.push_back(c);
    }
    for (int a = 1; a <= n; ++a) {
        const Extended* bRe = s.normalRe[a];
        const Extended* bIm = s.normalIm[a];
        const Extended* dRe = s.adjointRe[a];
        const Extended* dIm = s.adjointIm[a];
        for (int c : normalColumns) {
            Complex& to = bValues[(c - 1) * stride + a];
            CopyExtended(to.re, bRe[c]);
            CopyExtended(to.im, bIm[c]);
        }
        for (int c : adjointColumns) {
            Complex& to = dValues[(c - 1) * stride + a];
            CopyExtended(to.re, dRe[c]);
            CopyExtended(to.im, dIm[c]);
        }
    }
    f.solvedNormal.assign(P + 1, 0);
    f.solvedAdjoint.assign(P + 1, 0);
    // The columns' sweeps run side by side, row after row: each column sees the operations
    // of its own sweep in the same order, while the divisions of different columns overlap.
    std::vector<SubstitutionSweep>& normal = f.normalSweeps;
    std::vector<SubstitutionSweep>& adjoint = f.adjointSweeps;
    normal.clear();
    adjoint.clear();
    for (int c = 1; c <= P; ++c) {
        Complex* b = bValues + (c - 1) * stride;
        Complex* d = dValues + (c - 1) * stride;
        const int firstB = s.normalColumnUsed[c] ? FirstNonZero(b, n) : n + 1;
        if (firstB <= n) {
            f.solvedNormal[c] = 1;
            normal.push_back({b, firstB});
        }
        const int firstD = s.adjointColumnUsed[c] ? FirstNonZero(d, n) : n + 1;
        if (firstD <= n) {
            f.solvedAdjoint[c] = 1;
            adjoint.push_back({d, firstD});
        }
    }
    for (int a = 1; a <= n; ++a) {
        const int lower = f.rowStart[a];
        for (const SubstitutionSweep& sweep : normal) {
            if (a < sweep.first) continue;
            Complex* b = sweep.x;
            if (a == 1) {
                b[1] = divide(b[1], 1);
                continue;
            }
            const Complex sum = dot(f.rowColumn.data() + lower, f.rowValue.data() + lower,
                                    f.rowStart[a + 1] - lower, b);
            b[a] = divide({b[a].re - sum.re, b[a].im - sum.im}, a);
        }
    }
    for (int a = n - 1; a >= 1; --a) {
        const int upper = f.upperStart[a];
        for (const SubstitutionSweep& sweep : normal) {
            Complex* b = sweep.x;
            const Complex sum = dot(f.upperColumn.data() + upper, f.upperValue.data() + upper,
                                    f.upperStart[a + 1] - upper, b);
            b[a] = {b[a].re - sum.re, b[a].im - sum.im};
        }
    }
    for (int a = 2; a <= n; ++a) {
        const int upper = f.upperColStart[a];
        for (const SubstitutionSweep& sweep : adjoint) {
            if (a < sweep.first) continue;
            Complex* d = sweep.x;
            const Complex sum = dot(f.upperColRow.data() + upper, f.upperColValue.data() + upper,
                                    f.upperColStart[a + 1] - upper, d);
            d[a] = {d[a].re - sum.re, d[a].im - sum.im};
        }
    }
    for (const SubstitutionSweep& sweep : adjoint) sweep.x[n] = divide(sweep.x[n], n);
    for (int a = n - 1; a >= 1; --a) {
        const int lower = f.lowerColStart[a];
        for (const SubstitutionSweep& sweep : adjoint) {
            Complex* d = sweep.x;
            const Complex sum = dot(f.lowerColRow.data() + lower, f.lowerColValue.data() + lower,
                                    f.lowerColStart[a + 1] - lower, d);
            d[a] = divide({d[a].re - sum.re, d[a].im - sum.im}, a);
        }
    }
    for (int a = 1; a <= n; ++a) {
        Extended* bRe = s.normalRe[a];
        Extended* bIm = s.normalIm[a];
        Extended* dRe = s.adjointRe[a];
        Extended* dIm = s.adjointIm[a];
        for (int c = 1; c <= P; ++c) {
            if (f.solvedNormal[c]) {
                const Complex& v = bValues[(c - 1) * stride + a];
                CopyExtended(bRe[c], v.re);
                CopyExtended(bIm[c], v.im);
            }
            if (f.solvedAdjoint[c]) {
                const Complex& v = dValues[(c - 1) * stride + a];
                CopyExtended(dRe[c], v.re);
                CopyExtended(dIm[c], v.im);
            }
        }
    }
}

}  // namespace

bool SolveSkipping(EquationSystem& s, std::span<std::int16_t> permutation, Extended tolerance) {
    s.determinant = {1, 0};
    if (!Factorise(s, permutation, tolerance, s.lists.pivotColumns, s.lists.pivotValues)) {
        return false;
    }
    if (PivotTooSmall(s.determinant, tolerance)) return false;
    if (s.E == 0) return true;
    CollectFactors(s);
    Substitute(s);
    return true;
}
