// The solver with zero skipping: the same operations as the reference loops, in the same
// order, leaving out only products with an exactly-zero factor. Such a product is +0, and
// adding or subtracting +0 changes no bit (a running sum that starts at +0 is never -0), so
// every result is bit-identical to the reference. Memory is walked row by row; the
// transposed substitutions read compact column copies of the factors.
#include <bit>

#include "analysis/solver_loops.h"

namespace {

template <typename Visit>
void ForEachColumnAbove(const std::uint64_t* bits, int j, Visit visit) {
    const int first = j + 1;
    for (int w = first >> 6; w < PatternWords; ++w) {
        std::uint64_t word = bits[w];
        if (w == (first >> 6)) word &= ~std::uint64_t{0} << (first & 63);
        for (; word != 0; word &= word - 1) visit(w * 64 + std::countr_zero(word));
    }
}

template <typename Visit>
void ForEachColumn(const std::uint64_t* bits, Visit visit) {
    for (int w = 0; w < PatternWords; ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            visit(w * 64 + std::countr_zero(word));
        }
    }
}

// Factorisation with row pivoting; false on a pivot below the tolerance.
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
        const int word = j >> 6;
        const std::uint64_t bit = std::uint64_t{1} << (j & 63);
        Complex pivot = MatrixEntry(s, j, j);
        int p = j;
        for (int i = j + 1; i <= n; ++i) {
            if ((s.pattern[i][word] & bit) == 0) continue;  // +0 never wins
            const Complex x = MatrixEntry(s, i, j);
            if (Magnitude(x) > Magnitude(pivot)) {
                pivot = x;
                p = i;
            }
        }
        if (p != j) {
            s.determinant = {-s.determinant.re, -s.determinant.im};
            ExchangeRows(s, j, p);
            if (isPermutation) {
                const int rowAtJ = inverse[j], rowAtP = inverse[p];
                permutation[rowAtJ] = static_cast<std::int16_t>(p);
                permutation[rowAtP] = static_cast<std::int16_t>(j);
                std::swap(inverse[j], inverse[p]);
            } else {
                for (int k = 1; k <= n; ++k) {
                    if (permutation[k] == j) {
                        permutation[k] = static_cast<std::int16_t>(p);
                    } else if (permutation[k] == p) {
                        permutation[k] = static_cast<std::int16_t>(j);
                    }
                }
            }
        }
        if (PivotTooSmall(pivot, tolerance)) return false;

        // Normalise the pivot row; unmarked entries are +0 and would stay +0.
        columns.clear();
        values.clear();
        const std::uint64_t* pivotBits = s.pattern[j];
        ForEachColumnAbove(pivotBits, j, [&](int k) {
            const Complex v = ComplexDiv(MatrixEntry(s, j, k), pivot);
            SetMatrixEntry(s, j, k, v);
            if (!IsZero(v)) {
                columns.push_back(k);
                values.push_back(v);
            }
        });
        const int count = static_cast<int>(columns.size());
        if (count == 0) continue;

        for (int i = j + 1; i <= n; ++i) {
            std::uint64_t* rowBits = s.pattern[i];
            if ((rowBits[word] & bit) == 0) continue;
            const Complex l = MatrixEntry(s, i, j);
            if (IsZero(l)) continue;
            Extended* re = s.matrixRe[i];
            Extended* im = s.matrixIm[i];
            for (int e = 0; e < count; ++e) {
                const Complex t = ComplexMul(l, values[e]);
                re[columns[e]] -= t.re;
                im[columns[e]] -= t.im;
            }
            for (int w = word; w < PatternWords; ++w) rowBits[w] |= pivotBits[w];
        }
    }
    for (int j = 1; j <= n; ++j) s.determinant = ComplexMul(s.determinant, MatrixEntry(s, j, j));
    return true;
}

// Compact row and column copies of the non-zero factor entries.
void CollectFactors(EquationSystem& s) {
    const int n = s.E;
    FactorLists& f = s.lists;
    f.rowStart.assign(n + 2, 0);
    f.upperStart.assign(n + 2, 0);
    f.rowColumn.clear();
    f.rowValue.clear();
    f.upperColumn.clear();
    f.upperValue.clear();
    f.diagonal.assign(n + 1, {});
    for (int a = 1; a <= n; ++a) {
        f.rowStart[a] = static_cast<int>(f.rowColumn.size());
        f.upperStart[a] = static_cast<int>(f.upperColumn.size());
        ForEachColumn(s.pattern[a], [&](int k) {
            if (k == 0 || k == a) return;
            const Complex v = MatrixEntry(s, a, k);
            if (IsZero(v)) return;
            if (k < a) {
                f.rowColumn.push_back(k);
                f.rowValue.push_back(v);
            } else {
                f.upperColumn.push_back(k);
                f.upperValue.push_back(v);
            }
        });
        f.diagonal[a] = MatrixEntry(s, a, a);
    }
    f.rowStart[n + 1] = static_cast<int>(f.rowColumn.size());
    f.upperStart[n + 1] = static_cast<int>(f.upperColumn.size());

    // Transposes by counting; rows are visited in ascending order, so each column list
    // comes out with its rows ascending.
    auto transpose = [n](const std::vector<int>& start, const std::vector<int>& column,
                         const std::vector<Complex>& value, std::vector<int>& colStart,
                         std::vector<int>& colRow, std::vector<Complex>& colValue) {
        colStart.assign(n + 2, 0);
        for (int k : column) ++colStart[k + 1];
        for (int a = 1; a <= n; ++a) colStart[a + 1] += colStart[a];
        colRow.resize(column.size());
        colValue.resize(column.size());
        std::vector<int> next(colStart.begin(), colStart.end());
        for (int a = 1; a <= n; ++a) {
            for (int e = start[a]; e < start[a + 1]; ++e) {
                const int slot = next[column[e]]++;
                colRow[slot] = a;
                colValue[slot] = value[e];
            }
        }
    };
    transpose(f.rowStart, f.rowColumn, f.rowValue, f.lowerColStart, f.lowerColRow,
              f.lowerColValue);
    transpose(f.upperStart, f.upperColumn, f.upperValue, f.upperColStart, f.upperColRow,
              f.upperColValue);
}

void Substitute(EquationSystem& s) {
    const int n = s.E;
    const int P = s.P;
    FactorLists& f = s.lists;
    f.b.assign(static_cast<std::size_t>(n + 1) * P, {});
    f.d.assign(static_cast<std::size_t>(n + 1) * P, {});
    f.sum.assign(P, {});
    Complex* b = f.b.data();
    Complex* d = f.d.data();
    Complex* sum = f.sum.data();
    for (int a = 1; a <= n; ++a) {
        for (int c = 0; c < P; ++c) {
            b[a * P + c] = {s.normalRe[a][c + 1], s.normalIm[a][c + 1]};
            d[a * P + c] = {s.adjointRe[a][c + 1], s.adjointIm[a][c + 1]};
        }
    }
    auto clearSum = [&] {
        for (int c = 0; c < P; ++c) sum[c] = {};
    };
    auto accumulate = [&](const Complex& m, const Complex* x) {
        for (int c = 0; c < P; ++c) {
            const Complex t = ComplexMul(m, x[c]);
            sum[c].re += t.re;
            sum[c].im += t.im;
        }
    };

    for (int c = 0; c < P; ++c) b[P + c] = ComplexDiv(b[P + c], f.diagonal[1]);
    for (int a = 2; a <= n; ++a) {
        clearSum();
        for (int e = f.rowStart[a]; e < f.rowStart[a + 1]; ++e) {
            accumulate(f.rowValue[e], b + f.rowColumn[e] * P);
        }
        for (int c = 0; c < P; ++c) {
            Complex& x = b[a * P + c];
            x = ComplexDiv({x.re - sum[c].re, x.im - sum[c].im}, f.diagonal[a]);
        }
        clearSum();
        for (int e = f.upperColStart[a]; e < f.upperColStart[a + 1]; ++e) {
            accumulate(f.upperColValue[e], d + f.upperColRow[e] * P);
        }
        for (int c = 0; c < P; ++c) {
            Complex& y = d[a * P + c];
            y = {y.re - sum[c].re, y.im - sum[c].im};
        }
    }
    for (int c = 0; c < P; ++c) d[n * P + c] = ComplexDiv(d[n * P + c], f.diagonal[n]);
    for (int a = n - 1; a >= 1; --a) {
        clearSum();
        for (int e = f.lowerColStart[a]; e < f.lowerColStart[a + 1]; ++e) {
            accumulate(f.lowerColValue[e], d + f.lowerColRow[e] * P);
        }
        for (int c = 0; c < P; ++c) {
            Complex& y = d[a * P + c];
            y = ComplexDiv({y.re - sum[c].re, y.im - sum[c].im}, f.diagonal[a]);
        }
        clearSum();
        for (int e = f.upperStart[a]; e < f.upperStart[a + 1]; ++e) {
            accumulate(f.upperValue[e], b + f.upperColumn[e] * P);
        }
        for (int c = 0; c < P; ++c) {
            Complex& x = b[a * P + c];
            x = {x.re - sum[c].re, x.im - sum[c].im};
        }
    }
    for (int a = 1; a <= n; ++a) {
        for (int c = 0; c < P; ++c) {
            s.normalRe[a][c + 1] = b[a * P + c].re;
            s.normalIm[a][c + 1] = b[a * P + c].im;
            s.adjointRe[a][c + 1] = d[a * P + c].re;
            s.adjointIm[a][c + 1] = d[a * P + c].im;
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
