// The complex solver: small systems with known answers, the pivoting rules, and the
// bit-identity of the skipping loops with the reference loops.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "analysis/complex_solver.h"
#include "platform/memory_budget.h"

namespace {

// One complex value to be added at a position. Rows and columns count from 1; index 0 is the sink.
// Entries that name the same position add up.
struct Entry {
    int row, column;
    Extended re, im;
};

// A system as a plain list of stamps, kept apart from the solver's tables. Solving overwrites
// those tables, so the tests go back to this list to build a second system or to check a solution.
struct Problem {
    int n = 0;
    int P = 1;
    std::vector<Entry> matrix;
    std::vector<Entry> normal;  // column = right-hand side 1..P
    std::vector<Entry> adjoint;
};

class SystemFixture {
  public:
    SystemFixture(const Problem& problem, SolverLoops loops) {
        EXPECT_TRUE(AllocateSystem(s, problem.n, problem.P, loops));
        // The stamps that follow add to what the tables hold, so the tables have to be zeroed
        // first.
        ClearSystem(s);
        for (const Entry& e : problem.matrix) AddToMatrix(s, e.row, e.column, e.re, e.im);
        for (const Entry& e : problem.normal) {
            s.normalRe[e.row][e.column] += e.re;
            s.normalIm[e.row][e.column] += e.im;
        }
        for (const Entry& e : problem.adjoint) {
            s.adjointRe[e.row][e.column] += e.re;
            s.adjointIm[e.row][e.column] += e.im;
        }
        // Written past the stamps' helpers: every column may hold something.
        std::fill(s.normalColumnUsed.begin(), s.normalColumnUsed.end(), 1);
        std::fill(s.adjointColumnUsed.begin(), s.adjointColumnUsed.end(), 1);
        // Starts as the identity over 0..n, with slot 0 standing for the sink. The solver records
        // its row exchanges here, and AdjointSolution needs them afterwards.
        permutation.resize(problem.n + 1);
        for (int k = 0; k <= problem.n; ++k) permutation[k] = static_cast<std::int16_t>(k);
    }
    ~SystemFixture() { FreeSystem(s); }

    // Works in place: the factors replace the matrix and the solutions replace both right-hand
    // sides. A fixture is therefore good for one solve.
    bool Solve(Extended tolerance = 1e-10) { return SolveSystem(s, permutation, tolerance); }

    // Holds the right-hand side before Solve and the solution after it. Unknown i is at row i
    // whatever exchanges took place.
    Complex Normal(int row, int c) const { return {s.normalRe[row][c], s.normalIm[row][c]}; }
    // The transposed system's solution is left in exchanged order, so unknown i is read from row
    // permutation[i]. With the permutation {0, 2, 1, 3}, unknown 1 is in row 2.
    Complex AdjointSolution(int i, int c) const {
        const int u = permutation[i];
        return {s.adjointRe[u][c], s.adjointIm[u][c]};
    }

    EquationSystem s;
    std::vector<std::int16_t> permutation;
};

// Takes the matrix row by row and needs n * n pairs, because the iterator is not checked against
// the end of the list. Zeros are stamped like other values, P stays 1 and both right-hand sides
// stay empty.
Problem Dense(int n, std::initializer_list<std::pair<Extended, Extended>> values) {
    Problem p;
    p.n = n;
    auto it = values.begin();
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= n; ++k, ++it) p.matrix.push_back({i, k, it->first, it->second});
    }
    return p;
}

// An 80-bit extended value fills ten bytes; the rest of the object is padding that may differ
// between equal values. Unlike ==, this tells -0 from +0.
bool SameBits(Extended a, Extended b) {
    return std::memcmp(&a, &b, 10) == 0;
}

::testing::AssertionResult SameBits(const Complex& a, const Complex& b) {
    // The failure text is rounded to double, so two values that differ only in their last extended
    // bits can print alike.
    if (SameBits(a.re, b.re) && SameBits(a.im, b.im)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << static_cast<double>(a.re) << ", " << static_cast<double>(a.im) << ") vs ("
           << static_cast<double>(b.re) << ", " << static_cast<double>(b.im) << ")";
}

}  // namespace

TEST(ComplexArithmetic, ZeroOperandGivesExactPositiveZero) {
    const Complex zero{-0.0L, 0.0L};
    const Complex big{1e4000L, -1e4000L};  // any product would overflow
    const Complex r = ComplexMul(zero, big);
    EXPECT_TRUE(SameBits(r, Complex{0, 0}));
    // The zero is now the second operand and carries its minus sign in the imaginary part. Only a
    // bit comparison can show that the sign is gone, since == holds between both zeros.
    EXPECT_TRUE(SameBits(ComplexMul(big, Complex{0, -0.0L}), Complex{0, 0}));
    // (3 + 4j) / 2j = 2 - 1.5j. Both parts are exact in binary, so no tolerance is needed.
    const Complex q = ComplexDiv({3, 4}, {0, 2});
    EXPECT_EQ(q.re, 2);
    EXPECT_EQ(q.im, -1.5L);
}

TEST(Solver, OneByOneSystemDividesByItsEntry) {
    Problem p = Dense(1, {{2, 1}});
    p.normal.push_back({1, 1, 5, 0});
    p.adjoint.push_back({1, 1, 0, 5});
    for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
        SystemFixture f(p, loops);
        ASSERT_TRUE(f.Solve());
        // With one equation there is nothing to eliminate, so the determinant is the entry itself,
        // without rounding. The solutions involve a division by |2 + j|^2 = 5, which is inexact,
        // hence the tolerances below.
        EXPECT_EQ(f.s.determinant.re, 2);
        EXPECT_EQ(f.s.determinant.im, 1);
        const Complex x = f.Normal(1, 1);  // 5 / (2 + j) = 2 - j
        EXPECT_NEAR(static_cast<double>(x.re), 2, 1e-15);
        EXPECT_NEAR(static_cast<double>(x.im), -1, 1e-15);
        const Complex y = f.AdjointSolution(1, 1);  // 5j / (2 + j) = 1 + 2j
        EXPECT_NEAR(static_cast<double>(y.re), 1, 1e-15);
        EXPECT_NEAR(static_cast<double>(y.im), 2, 1e-15);
    }
}

TEST(Solver, RefusesSmallOrZeroPivots) {
    struct Case {
        Extended re, im, tolerance;
        bool solved;
    };
    // The size of a pivot is |re| + |im|: 0.25 + 0.25 = 0.5 just passes, 0.25 + 0.125 = 0.375 does
    // not. In the last two cases the size 0 is not below the tolerance of 0 or -1, so comparing
    // with the tolerance is not enough to refuse them.
    const Case cases[] = {
        {0.25L, -0.25L, 0.5L, true},  // |re| + |im| equal to the tolerance passes
        {0.25L, 0.125L, 0.5L, false},
        {0, 0, 0, false},  // a zero pivot is never divided by
        {0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.re));
        for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
            SystemFixture f(Dense(1, {{c.re, c.im}}), loops);
            EXPECT_EQ(f.Solve(c.tolerance), c.solved);
        }
    }
    // A zero first pivot column with a zero tolerance stops before any division.
    for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
        // The rows are (0, 1) and (0, 1). Column 1 holds nothing but zeros, so no row exchange can
        // supply a pivot.
        SystemFixture f(Dense(2, {{0, 0}, {1, 0}, {0, 0}, {1, 0}}), loops);
        EXPECT_FALSE(f.Solve(0));
    }
}

// The determinant is a product of pivots, and with no pivots the empty product 1 remains. No pivot
// can fail the tolerance either, so the solve succeeds.
TEST(Solver, EmptySystemHasDeterminantOne) {
    Problem p;
    p.n = 0;
    p.P = 2;
    for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
        SystemFixture f(p, loops);
        ASSERT_TRUE(f.Solve());
        EXPECT_EQ(f.s.determinant.re, 1);
        EXPECT_EQ(f.s.determinant.im, 0);
    }
}

TEST(Solver, EqualPivotMagnitudesKeepRowOrder) {
    // |1 + 2j| = |-3| = |0 + 3j| in the |re| + |im| sense: no exchange.
    const Problem p =
        Dense(3, {{1, 2}, {5, 0}, {1, 0}, {-3, 0}, {1, 0}, {2, 0}, {0, 3}, {1, 1}, {4, 0}});
    for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
        SystemFixture f(p, loops);
        ASSERT_TRUE(f.Solve());
        // By true modulus |1 + 2j| is about 2.24, less than 3, and row 2 would come first. Row 1
        // staying in place thus checks the measure as well as the tie rule.
        EXPECT_EQ(f.permutation[1], 1);
        // Checked against the cofactor expansion:
        // det = a(ei - fh) - b(di - fg) + c(dh - eg)
        const Complex a{1, 2}, b{5, 0}, c{1, 0}, d{-3, 0}, e{1, 0}, ff{2, 0}, g{0, 3}, h{1, 1},
            i{4, 0};
        auto mul = [](Complex x, Complex y) { return ComplexMul(x, y); };
        auto sub = [](Complex x, Complex y) { return Complex{x.re - y.re, x.im - y.im}; };
        auto add = [](Complex x, Complex y) { return Complex{x.re + y.re, x.im + y.im}; };
        // By hand: (6 + 2j) - (-60 - 30j) + (-3 - 6j) = 63 + 26j.
        const Complex det =
            add(sub(mul(a, sub(mul(e, i), mul(ff, h))), mul(b, sub(mul(d, i), mul(ff, g)))),
                mul(c, sub(mul(d, h), mul(e, g))));
        EXPECT_NEAR(static_cast<double>(f.s.determinant.re), static_cast<double>(det.re), 1e-12);
        EXPECT_NEAR(static_cast<double>(f.s.determinant.im), static_cast<double>(det.im), 1e-12);
    }
}

TEST(Solver, OneExchangeFlipsSignAndPermutes) {
    // Row 2 has the larger first entry; after that the diagonal dominates.
    const Problem p =
        Dense(3, {{1, 0}, {0, 0}, {0, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {3, 0}});
    for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
        SystemFixture f(p, loops);
        ASSERT_TRUE(f.Solve());
        // Row 2 goes first because 2 > 1. Eliminating with the factor 1/2 leaves the pivots 2,
        // -0.5 and 3, whose product is -3; the sign flip for the one exchange makes it 3.
        EXPECT_EQ(f.permutation, (std::vector<std::int16_t>{0, 2, 1, 3}));
        // det [[1,0,0],[2,1,0],[0,0,3]] = 3, found through one exchange.
        EXPECT_NEAR(static_cast<double>(f.s.determinant.re), 3, 1e-15);
    }
}

// A symmetric matrix is its own transpose, so with equal right-hand sides the adjoint and the
// normal solution must agree. This checks the transposed solve without a reference result.
TEST(Solver, SymmetricMatrixAdjointEqualsNetworkSolution) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1, 1);
    const int n = 12;
    Problem p;
    p.n = n;
    p.P = 2;
    for (int i = 1; i <= n; ++i) {
        for (int k = i; k <= n; ++k) {
            // The draw is uniform over -1..1, so about 65% of the off-diagonal pairs are left out.
            // The diagonal is kept without using up a draw.
            if (k != i && value(random) < 0.3) continue;
            const Extended re = value(random), im = value(random);
            p.matrix.push_back({i, k, re, im});
            if (k != i) p.matrix.push_back({k, i, re, im});
        }
        for (int c = 1; c <= 2; ++c) {
            const Extended re = value(random), im = value(random);
            p.normal.push_back({i, c, re, im});
            p.adjoint.push_back({i, c, re, im});
        }
    }
    SystemFixture f(p, SolverLoops::Skipping);
    ASSERT_TRUE(f.Solve());
    bool exchanged = false;
    // Without an exchange the permutation would be the identity, and reading the adjoint through
    // it would prove nothing.
    for (int k = 1; k <= n; ++k) exchanged |= f.permutation[k] != k;
    EXPECT_TRUE(exchanged) << "the case should exercise pivoting";
    for (int c = 1; c <= 2; ++c) {
        for (int i = 1; i <= n; ++i) {
            EXPECT_NEAR(static_cast<double>(f.AdjointSolution(i, c).re),
                        static_cast<double>(f.Normal(i, c).re), 1e-12);
            EXPECT_NEAR(static_cast<double>(f.AdjointSolution(i, c).im),
                        static_cast<double>(f.Normal(i, c).im), 1e-12);
        }
    }
}

namespace {

// Random systems with exact zeros, negative zeros, cancellations to zero, equal
// magnitudes and zero right-hand sides.
Problem RandomProblem(std::mt19937& random, int n, int P, double density) {
    std::uniform_real_distribution<double> uniform(0, 1);
    std::uniform_int_distribution<int> small(-3, 3);
    Problem p;
    p.n = n;
    p.P = P;
    auto value = [&]() -> std::pair<Extended, Extended> {
        // One draw picks the kind: 15% small whole numbers, 5% a negative zero real part, 5%
        // negative zero in both parts, the rest general values, about half of them real. The kinds
        // use different numbers of draws, so changing one changes everything generated after it.
        const double kind = uniform(random);
        if (kind < 0.15) return {small(random), 0};  // ties in magnitude
        if (kind < 0.2) return {-0.0L, small(random) * 0.5L};
        if (kind < 0.25) return {-0.0L, -0.0L};  // a marked negative zero
        return {uniform(random) * 2 - 1, uniform(random) < 0.5 ? 0.0L : uniform(random) - 0.5};
    };
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= n; ++k) {
            // Density thins out only the off-diagonal places; each diagonal place gets a stamp.
            if (k != i && uniform(random) > density) continue;
            auto [re, im] = value();
            // The fifth of the diagonal left without the 4 is what brings about exchanges and
            // refused systems.
            if (k == i && uniform(random) < 0.8) re += 4;  // mostly solvable
            p.matrix.push_back({i, k, re, im});
            // The second stamp brings the sum back to exactly zero, giving a place that was
            // stamped yet holds nothing.
            if (uniform(random) < 0.05) p.matrix.push_back({i, k, -re, -im});  // cancels
        }
        for (int c = 1; c <= P; ++c) {
            if (uniform(random) < 0.5) {
                auto [re, im] = value();
                p.normal.push_back({i, c, re, im});
            }
            if (uniform(random) < 0.5) {
                auto [re, im] = value();
                p.adjoint.push_back({i, c, re, im});
            }
        }
    }
    // Stamps into the sinks must not matter.
    p.matrix.push_back({0, 1, 9, 9});
    p.matrix.push_back({1, 0, 9, 9});
    return p;
}

}  // namespace

TEST(Solver, SkippingLoopsAreBitIdenticalToPlainLoops) {
    // One generator runs through all shapes and trials, so adding or reordering a shape changes
    // the systems that come after it.
    std::mt19937 random(20261222);
    struct Shape {
        int n, P;
        double density;
    };
    const Shape shapes[] = {{1, 1, 1},     {2, 2, 1},  {3, 1, 0.5},     {8, 3, 1},   {20, 2, 0.1},
                            {40, 4, 0.05}, {60, 2, 1}, {130, 16, 0.02}, {70, 1, 0.3}};
    int solved = 0, refused = 0;
    for (const Shape& shape : shapes) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(::testing::Message() << "n=" << shape.n << " trial " << trial);
            const Problem p = RandomProblem(random, shape.n, shape.P, shape.density);
            SystemFixture plain(p, SolverLoops::Plain), skipping(p, SolverLoops::Skipping);
            const bool a = plain.Solve(1e-12);
            const bool b = skipping.Solve(1e-12);
            ASSERT_EQ(a, b);
            (a ? solved : refused)++;
            // Compared for refused systems too: both loops must have made the same exchanges and
            // reached the same determinant when they gave up.
            EXPECT_EQ(plain.permutation, skipping.permutation);
            EXPECT_TRUE(SameBits(plain.s.determinant, skipping.s.determinant));
            if (!a) continue;
            for (int i = 1; i <= p.n; ++i) {
                for (int k = 1; k <= p.n; ++k) {
                    // After the solve these are the factors. Going over all n * n places also
                    // covers those the skipping loops pass over.
                    ASSERT_TRUE(SameBits(MatrixValue(plain.s, i, k), MatrixValue(skipping.s, i, k)))
                        << "factor " << i << "," << k;
                }
                for (int c = 1; c <= p.P; ++c) {
                    ASSERT_TRUE(SameBits(plain.Normal(i, c), skipping.Normal(i, c)))
                        << i << "," << c;
                    // Raw rows are enough here, as the permutations were already found equal.
                    ASSERT_TRUE(
                        SameBits(Complex{plain.s.adjointRe[i][c], plain.s.adjointIm[i][c]},
                                 Complex{skipping.s.adjointRe[i][c], skipping.s.adjointIm[i][c]}))
                        << i << "," << c;
                }
            }
        }
    }
    // Nine shapes with six trials make 54 systems. These bounds keep the comparison from becoming
    // empty, with nearly all systems refused or none.
    EXPECT_GT(solved, 30);
    EXPECT_GT(refused, 0);
}

TEST(Solver, SolutionsSatisfyTheSystemsAsBuilt) {
    std::mt19937 random(3);
    const Problem p = RandomProblem(random, 50, 3, 0.1);
    SystemFixture f(p, SolverLoops::Skipping);
    ASSERT_TRUE(f.Solve(1e-12));
    // Dense copies of the matrix and right-hand sides as built.
    std::vector<std::vector<Complex>> m(p.n + 1, std::vector<Complex>(p.n + 1));
    // Built from the stamp list, since the solve has replaced the fixture's matrix. Adding
    // matters: a cancelling pair has to end at zero here as well.
    for (const Entry& e : p.matrix) {
        m[e.row][e.column].re += e.re;
        m[e.row][e.column].im += e.im;
    }
    for (int c = 1; c <= p.P; ++c) {
        std::vector<Complex> b(p.n + 1), d(p.n + 1);
        for (const Entry& e : p.normal) {
            if (e.column == c) b[e.row] = {b[e.row].re + e.re, b[e.row].im + e.im};
        }
        for (const Entry& e : p.adjoint) {
            if (e.column == c) d[e.row] = {d[e.row].re + e.re, d[e.row].im + e.im};
        }
        for (int i = 1; i <= p.n; ++i) {
            Complex ax, aty;
            for (int k = 1; k <= p.n; ++k) {
                const Complex t = ComplexMul(m[i][k], f.Normal(k, c));
                ax = {ax.re + t.re, ax.im + t.im};
                // The indices are swapped, m[k][i], because the adjoint solution belongs to the
                // transposed matrix.
                const Complex u = ComplexMul(m[k][i], f.AdjointSolution(k, c));
                aty = {aty.re + u.re, aty.im + u.im};
            }
            EXPECT_NEAR(static_cast<double>(ax.re), static_cast<double>(b[i].re), 1e-12);
            EXPECT_NEAR(static_cast<double>(ax.im), static_cast<double>(b[i].im), 1e-12);
            EXPECT_NEAR(static_cast<double>(aty.re), static_cast<double>(d[i].re), 1e-12);
            EXPECT_NEAR(static_cast<double>(aty.im), static_cast<double>(d[i].im), 1e-12);
        }
    }
}

TEST(Solver, AllocationRefusalLeavesNothingAllocated) {
    // The dense tables' size is charged whatever the loops keep: 100 equations take more.
    // (The budget is process-wide; restore it afterwards.)
    for (SolverLoops loops : {SolverLoops::Plain, SolverLoops::Skipping}) {
        EquationSystem s;
        // Far too little: the matrix alone has 100 * 100 complex values, 200,000 bytes at ten
        // bytes a part.
        platform::SetMemoryBudget(10000);
        EXPECT_FALSE(AllocateSystem(s, 100, 2, loops, &platform::BudgetAccount()));
        // The whole budget is free again, so a refused allocation leaves no partial charge behind.
        EXPECT_EQ(platform::FreeMemory(), 10000u);
        // Restored before the next ASSERT, which would leave the test on failure and pass the tiny
        // budget on to later tests.
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        ASSERT_TRUE(AllocateSystem(s, 100, 2, loops, &platform::BudgetAccount()));
        // The charge is the dense size for both kinds of loops, so the choice of loops does not
        // change which circuits fit the budget.
        EXPECT_EQ(s.bytes, DenseSystemBytes(100, 2));
        EXPECT_EQ(platform::FreeMemory(), platform::DefaultMemoryBudget - s.bytes);
        FreeSystem(s);
        EXPECT_EQ(platform::FreeMemory(), platform::DefaultMemoryBudget);
    }
}
