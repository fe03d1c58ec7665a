// The inverse transform and the clean-up of interpolated polynomials.
#include "polynomials/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A polynomial of the store with its own arrays.
struct OwnedPolynomial {
    // The vectors own the storage and p only points into it. Moving the struct keeps those
    // pointers valid, but a copy's p would still point into the source's vectors.
    std::vector<double> re, im;
    Polynomial p;
    explicit OwnedPolynomial(int N) : re(N + 1), im(N + 1) {
        p.coefficients = re.data();
        p.imaginary = im.data();
    }
};

// Samples of sum c_i z^i at z_n = r e^(j 2 pi n / N), as the analysis leaves them.
OwnedPolynomial Sampled(const std::vector<double>& c, int N, double r) {
    OwnedPolynomial s(N);
    for (int n = 0; n < N; ++n) {
        const std::complex<long double> z = std::polar<long double>(r, 2 * M_PIl * n / N);
        std::complex<long double> value = 0;
        // Horner's scheme from the highest coefficient down: for c = {1, 2} the value is 2, then
        // 2z + 1. Working in long double and rounding once at the end keeps the sample error far
        // below the tolerances of the tests.
        for (int i = static_cast<int>(c.size()) - 1; i >= 0; --i)
            value = value * z + static_cast<long double>(c[i]);
        s.re[n] = static_cast<double>(value.real());
        s.im[n] = static_cast<double>(value.imag());
    }
    return s;
}

// The smallest m with 2^m >= N, which is exact for the powers of two used here: 8 gives 3 and 1
// gives 0.
int Log2(int N) {
    int m = 0;
    while ((1 << m) < N) ++m;
    return m;
}

}  // namespace

TEST(Interpolation, BitReversalOfThreeBits) {
    // For example 1 = 001 becomes 100 = 4, and 6 = 110 becomes 011 = 3.
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int a = 0; a < 8; ++a) EXPECT_EQ(ReverseBits(a, 3), expected[a]);
    EXPECT_EQ(ReverseBits(0, 0), 0);
}

TEST(Interpolation, TransformRecoversScaledCoefficients) {
    const std::vector<double> c = {0.5, -1.25, 3, 0, 2, -0.75, 0.125, 1};
    for (int N : {8, 16, 32}) {
        for (double r : {1.0, 1.1}) {
            SCOPED_TRACE(::testing::Message() << "N=" << N << " r=" << r);
            OwnedPolynomial s = Sampled(c, N, r);
            InverseTransform(MakeTransformPlan(N, Log2(N)), s.re.data(), s.im.data());
            for (int k = 0; k < N; ++k) {
                // Sampling on a circle of radius r yields c_k r^k rather than c_k: for r = 1.1 and
                // k = 2 that is 3 * 1.21 = 3.63. With N = 16 or 32 the entries past the eight
                // coefficients must come out as zero.
                const double want = k < static_cast<int>(c.size()) ? c[k] * std::pow(r, k) : 0;
                EXPECT_NEAR(s.re[k], want, 1e-13) << k;
                EXPECT_NEAR(s.im[k], 0, 1e-13) << k;
            }
        }
    }
}

namespace {

// The transform as first written, dividing by N in extended precision at the end.
void ReferenceTransform(const TransformPlan& plan, double* re, double* im) {
    const int N = plan.N;
    // The butterflies run from half = N / 2 down to 1, so for N = 8 the distances are 4, 2 and 1.
    // This takes input in natural order and leaves the result in bit-reversed order, which the
    // swaps below undo.
    for (int s = plan.m - 1; s >= 0; --s) {
        const int half = 1 << s;
        for (int g = 0; g <= N - 1; g += 2 * half) {
            // One twiddle factor serves a whole group. g / half is even, so its bit reversal falls
            // in the lower half of the table.
            const int q = plan.reversed[g / half];
            const Extended wRe = plan.twiddleRe[q], wIm = plan.twiddleIm[q];
            for (int l = 0; l < half; ++l) {
                const int a = g + l, b = a + half;
                const Extended bRe = re[b], bIm = im[b];
                Extended tRe = 0, tIm = 0;
                // A zero factor leaves t at +0 instead of a product that might be -0. The sign can
                // survive into the sums, and the test compares bits.
                if (!((wRe == 0 && wIm == 0) || (bRe == 0 && bIm == 0))) {
                    tRe = wRe * bRe - wIm * bIm;
                    tIm = wRe * bIm + wIm * bRe;
                }
                const Extended aRe = re[a] + tRe, aIm = im[a] + tIm;
                re[a] = static_cast<double>(aRe);
                im[a] = static_cast<double>(aIm);
                // The difference a - t is formed as (a + t) - 2t, because re[a] is already
                // overwritten. Subtracting t from the old value could round differently and change
                // the last bit.
                re[b] = static_cast<double>(aRe - 2 * tRe);
                im[b] = static_cast<double>(aIm - 2 * tIm);
            }
        }
    }
    for (int i = 0; i < N; ++i) {
        const int r = plan.reversed[i];
        // Each pair is swapped once; without this condition the second visit would swap it back.
        if (i < r) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    for (int i = 0; i < N; ++i) {
        re[i] = static_cast<double>(static_cast<Extended>(re[i]) / N);
        im[i] = static_cast<double>(static_cast<Extended>(im[i]) / N);
    }
}

}  // namespace

TEST(Interpolation, TransformKeepsTheBitsOfTheExtendedDivisionByN) {
    // Samples from the smallest subnormals to large values, zeros of both signs among them:
    // where the quotient by N must be rounded, and where it is exact.
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(-1080, 300), spread(-3, 3);
    int base = 0;  // one scale per trial, so that some sums end below the normal range
    // About one sample in four is a zero, half of them negative. The others lie below 2^(base + 3)
    // in magnitude.
    auto sample = [&] {
        const int kind = static_cast<int>(random() % 8);
        if (kind == 0) return 0.0;
        if (kind == 1) return -0.0;
        return std::ldexp(unit(random), base + spread(random));
    };
    for (int N : {2, 8, 32}) {
        const TransformPlan plan = MakeTransformPlan(N, Log2(N));
        for (int trial = 0; trial < 400; ++trial) {
            // Even trials draw a scale from the whole range. Odd ones step through -1073 to -1015,
            // across the border at 2^-1022 below which doubles are subnormal and lose precision.
            base = trial % 2 == 0 ? scale(random) : -1074 + static_cast<int>(trial % 60);
            std::vector<double> re(N), im(N);
            for (int k = 0; k < N; ++k) {
                re[k] = sample();
                im[k] = sample();
            }
            // Both transforms work in place, so the reference needs its own copy of the samples.
            std::vector<double> wantRe = re, wantIm = im;
            ReferenceTransform(plan, wantRe.data(), wantIm.data());
            InverseTransform(plan, re.data(), im.data());
            // Comparing bytes also tells -0 from +0, which == would treat as equal.
            ASSERT_EQ(std::memcmp(re.data(), wantRe.data(), sizeof(double) * N), 0) << N;
            ASSERT_EQ(std::memcmp(im.data(), wantIm.data(), sizeof(double) * N), 0) << N;
        }
    }
}

// With N = 1 there are no butterflies and the division is by 1, so the values must match exactly,
// not just closely.
TEST(Interpolation, SingleSampleIsLeftAsItIs) {
    OwnedPolynomial s(1);
    s.re[0] = 0.3;
    s.im[0] = -0.1;
    InverseTransform(MakeTransformPlan(1, 0), s.re.data(), s.im.data());
    EXPECT_EQ(s.re[0], 0.3);
    EXPECT_EQ(s.im[0], -0.1);
}

namespace {

// One run of CleanUpPolynomial. The length of transformed sets N, and the length of expected fixes
// the degree that must result.
struct CleanUpCase {
    const char* what;
    std::vector<double> transformed;  // c_k r^k as the transform leaves them
    double radius, dispersion, minimum;
    PolynomialRole role;
    double normaliser;             // given (numerator) or expected (denominator)
    std::vector<double> expected;  // c_0..c_degree
};

}  // namespace

TEST(Interpolation, CleanUpRemovesRadiusClearsNegligibleCoefficientsAndNormalises) {
    // M is the largest magnitude and D the dispersion: with M = 1 and D = 4, the bound is 0.25. In
    // the small leading coefficient case the bound is 1e6 / 1e12 = 1e-6, so 3e-5 passes it;
    // divided by the normaliser it becomes 3e-11, below the minimum of 1e-10, and the whole
    // numerator turns to zero.
    const CleanUpCase cases[] = {
        {"radius 1 leaves the coefficients",
         {2, 4, 0, 0},
         1,
         1e6,
         1e-10,
         PolynomialRole::Denominator,
         4,
         {0.5, 1}},
        {"radius 1.1 divides c_i by 1.1^i",
         {1, 1.1, 1.21, 2 * 1.331},
         1.1,
         1e6,
         1e-10,
         PolynomialRole::Denominator,
         2,
         {0.5, 0.5, 0.5, 1}},
        {"a coefficient equal to M/D stays",
         {1, 0.25, 0, 0},
         1,
         4,
         1e-10,
         PolynomialRole::Numerator,
         2,
         {0.5, 0.125}},
        {"one just below M/D is cleared and lowers the degree",
         {1, std::nextafter(0.25, 0.0), 0, 0},
         1,
         4,
         1e-10,
         PolynomialRole::Numerator,
         2,
         {0.5}},
        {"a small leading coefficient makes the whole numerator zero",
         {1e6, 3e-5, 0, 0},
         1,
         1e12,
         1e-10,
         PolynomialRole::Numerator,
         1e6,
         {0}},
        {"all zero samples give the zero polynomial",
         {0, 0, 0, 0},
         1.1,
         1e6,
         1e-10,
         PolynomialRole::Numerator,
         3,
         {0}},
    };
    for (const CleanUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int N = static_cast<int>(c.transformed.size());
        OwnedPolynomial s(N);
        std::copy(c.transformed.begin(), c.transformed.end(), s.re.begin());
        // A numerator is divided by the value passed in. A denominator starts from 0 here and must
        // hand back its leading coefficient, such as 4 for {2, 4}.
        double normaliser = c.role == PolynomialRole::Numerator ? c.normaliser : 0;
        CleanUpPolynomial(s.p, N, RadiusPowers(c.radius, N),
                          CleanUpParameters{c.radius, c.dispersion, c.minimum}, c.role, normaliser);
        if (c.role == PolynomialRole::Denominator) {
            EXPECT_NEAR(normaliser, c.normaliser, 1e-12);
        }
        // The degree must match before the loop compares coefficients; the zero polynomial counts
        // as degree 0 with one coefficient.
        ASSERT_EQ(s.p.degree + 1, static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(s.re[i], c.expected[i], 1e-12) << i;
    }
}

TEST(Interpolation, StoreIsInterpolatedDenominatorFirstWithItsMessages) {
    PolynomialStore store;
    ASSERT_TRUE(AllocateStore(store, 2, 1, 1, 2));
    // Denominator 2 (z - 1) and numerators 6, z (as z^(shift/P) * 4z).
    auto fill = [](Polynomial& p, double c0, double c1) {
        // With two samples the points are r and -r, so c0 + c1 z gives c0 + c1 r and c0 - c1 r,
        // both real.
        const double r = 1.1;
        p.coefficients[0] = c0 + c1 * r;
        p.coefficients[1] = c0 - c1 * r;
    };
    // The leading 2 of the denominator becomes the normaliser, so -2 + 2z turns into -1 + z, the
    // numerator 6 into 3 and 4z into 2z.
    fill(store.denominator, -2, 2);
    fill(store.Normal(1, 1), 6, 0);
    fill(store.Normal(1, 2), 0, 4);
    std::vector<std::string> lines;
    std::string appended;
    // What the second normal numerator holds whenever a dot appears: its own dot comes
    // before its transform.
    std::vector<double> atDot;
    MessageSink sink{[&](const std::string& s) { lines.push_back(s); },
                     [&](const std::string& s) {
                         appended += s;
                         if (s == ".") atDot.push_back(store.Normal(1, 2).coefficients[1]);
                     }};
    InterpolateStore(store, CleanUpParameters{}, sink);
    // Two numerators in each of the two networks give four dots. The second dot belongs to the
    // numerator being watched, and the third comes after its transform.
    ASSERT_EQ(atDot.size(), 4u);
    EXPECT_NEAR(atDot[1], -4 * 1.1, 1e-15);  // still the sample
    EXPECT_NEAR(atDot[2], 2, 1e-15);         // interpolated
    EXPECT_EQ(lines, (std::vector<std::string>{"Interpolating the denominator",
                                               "Condition number:  2.0E+0000"}));
    EXPECT_EQ(appended,
              "Interpolating the 2 numerators of the normal network..\r\n"
              "Interpolating the 2 numerators of the adjoint network..\r\n");
    EXPECT_EQ(store.normaliser, 2);
    EXPECT_NEAR(store.denominator.coefficients[0], -1, 1e-15);
    EXPECT_NEAR(store.Normal(1, 1).coefficients[0], 3, 1e-15);
    EXPECT_EQ(store.Normal(1, 1).degree, 0);
    EXPECT_NEAR(store.Normal(1, 2).coefficients[1], 2, 1e-15);
    EXPECT_EQ(store.Normal(1, 2).degree, 1);
    // The adjoint samples were not filled in above, and they must come out as the zero polynomial.
    EXPECT_EQ(store.Adjoint(1, 1).degree, 0);
    EXPECT_EQ(store.Adjoint(1, 1).coefficients[0], 0);
    FreeStore(store);
}
