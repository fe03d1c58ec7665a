// Polishing by Newton steps on the undeflated polynomial, against roots computed in quadruple
// precision for a polynomial with clustered zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "polynomials/root_finder.h"

namespace {

using Quad = __float128;

struct QuadComplex {
    Quad re = 0, im = 0;
};
QuadComplex operator*(QuadComplex a, QuadComplex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
QuadComplex operator+(QuadComplex a, QuadComplex b) {
    return {a.re + b.re, a.im + b.im};
}
QuadComplex operator-(QuadComplex a, QuadComplex b) {
    return {a.re - b.re, a.im - b.im};
}
QuadComplex operator/(QuadComplex a, QuadComplex b) {
    const Quad m = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / m, (a.im * b.re - a.re * b.im) / m};
}

Quad Ratio(int a, int b) {
    return static_cast<Quad>(a) / b;
}

// A real polynomial of degree 16 with a cluster of three real zeros and of two close complex
// pairs, as a numerator of a narrow-band filter has them, among zeros spread on a circle.
std::vector<QuadComplex> KnownRoots() {
    std::vector<QuadComplex> roots{
        {Ratio(900, 1000), 0}, {Ratio(902, 1000), 0}, {Ratio(898, 1000), 0}};
    for (const Quad im : {Ratio(300, 1000), Ratio(301, 1000)}) {
        roots.push_back({Ratio(7, 10), im});
        roots.push_back({Ratio(7, 10), -im});
    }
    for (int i = 0; i < 4; ++i) {
        const double angle = 1.0 + 0.5 * i;
        roots.push_back({Ratio(6, 10) * std::cos(angle), Ratio(6, 10) * std::sin(angle)});
        roots.push_back({Ratio(6, 10) * std::cos(angle), -Ratio(6, 10) * std::sin(angle)});
    }
    roots.push_back({Ratio(-1, 2), 0});
    return roots;
}

// The coefficients c_0..c_n of the product of (z - r), rounded to doubles.
std::vector<double> Expand(const std::vector<QuadComplex>& roots) {
    std::vector<QuadComplex> c{{1, 0}};
    for (const QuadComplex& r : roots) {
        std::vector<QuadComplex> next(c.size() + 1);
        for (std::size_t i = 0; i < c.size(); ++i) {
            next[i + 1] = next[i + 1] + c[i];
            next[i] = next[i] - c[i] * r;
        }
        c = next;
    }
    std::vector<double> real;
    for (const QuadComplex& v : c) real.push_back(static_cast<double>(v.re));
    return real;
}

// The exact zeros of the rounded coefficients: Newton in quadruple precision from the
// known roots, which lie within the rounding of them.
std::vector<QuadComplex> QuadRoots(const std::vector<double>& c, std::vector<QuadComplex> x) {
    const int n = static_cast<int>(c.size()) - 1;
    for (QuadComplex& r : x) {
        for (int step = 0; step < 60; ++step) {
            QuadComplex p{static_cast<Quad>(c[n]), 0}, d{0, 0};
            for (int i = n - 1; i >= 0; --i) {
                d = d * r + p;
                p = p * r + QuadComplex{static_cast<Quad>(c[i]), 0};
            }
            r = r - p / d;
        }
    }
    return x;
}

// The largest distance from a found root to the nearest reference root, each reference
// taken once.
double LargestError(const RootList& found, std::vector<QuadComplex> reference) {
    double largest = 0;
    for (int i = 1; i <= found.count; ++i) {
        std::size_t best = 0;
        double distance = INFINITY;
        for (std::size_t j = 0; j < reference.size(); ++j) {
            const double d = std::hypot(static_cast<double>(reference[j].re - found.re[i]),
                                        static_cast<double>(reference[j].im - found.im[i]));
            if (d < distance) {
                distance = d;
                best = j;
            }
        }
        largest = std::max(largest, distance);
        reference.erase(reference.begin() + static_cast<long>(best));
    }
    return largest;
}

RootList Search(const std::vector<double>& c, bool polish) {
    RootSearch search;
    search.coefficients = c;
    search.degree = static_cast<int>(c.size()) - 1;
    search.source = RootSource::FractionalPolynomial;
    search.polish = polish;
    const RootSink sink{[](const std::string&) {}, [](const std::string&) {}, [] { return false; },
                        nullptr};
    RootList roots;
    EXPECT_EQ(FindRoots(search, sink, roots).status, RootStatus::Found);
    return roots;
}

TEST(RootPolish, ClusteredZerosComeOutNearTheQuadruplePrecisionOnes) {
    const std::vector<double> c = Expand(KnownRoots());
    const std::vector<QuadComplex> reference = QuadRoots(c, KnownRoots());
    const RootList deflated = Search(c, false);
    const RootList polished = Search(c, true);
    ASSERT_EQ(deflated.count, 16);
    ASSERT_EQ(polished.count, 16);
    const double before = LargestError(deflated, reference);
    const double after = LargestError(polished, reference);
    char text[64];
    std::snprintf(text, sizeof text, "%.3g / %.3g", before, after);
    RecordProperty("deflated / polished error", text);
    EXPECT_LT(after, 1e-12) << "deflated " << before;
    EXPECT_LT(after * 100, before);
}

TEST(RootPolish, RootsAtTheOriginStayExactAndTheOthersArePolishedWithoutThem) {
    // z^40 times the clustered polynomial: its zeros as before, and 40 exact ones.
    std::vector<double> c = Expand(KnownRoots());
    const std::vector<QuadComplex> reference = QuadRoots(c, KnownRoots());
    c.insert(c.begin(), 40, 0.0);
    const RootList polished = Search(c, true);
    ASSERT_EQ(polished.count, 56);
    RootList others;
    int origin = 0;
    for (int i = 1; i <= polished.count; ++i) {
        if (polished.re[i] == 0 && polished.im[i] == 0) {
            ++origin;
            continue;
        }
        ++others.count;
        others.re[others.count] = polished.re[i];
        others.im[others.count] = polished.im[i];
    }
    EXPECT_EQ(origin, 40);
    ASSERT_EQ(others.count, 16);
    EXPECT_LT(LargestError(others, reference), 1e-12);
}

TEST(RootPolish, RootsAlreadyExactStayAndPolishingLeavesTheCount) {
    // (z - 0.5)(z + 0.25): the search finds both to the last bit, polishing keeps them.
    const std::vector<double> c{-0.125, -0.25, 1};
    const RootList polished = Search(c, true);
    ASSERT_EQ(polished.count, 2);
    std::vector<double> re{polished.re[1], polished.re[2]};
    std::sort(re.begin(), re.end());
    EXPECT_EQ(re[0], -0.25);
    EXPECT_EQ(re[1], 0.5);
    EXPECT_EQ(polished.im[1], 0);
    EXPECT_EQ(polished.im[2], 0);
}

}  // namespace
