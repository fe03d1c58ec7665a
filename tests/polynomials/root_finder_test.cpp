// The root finder on polynomials whose roots are known.
#include "polynomials/root_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cx = std::complex<double>;

// Stands in for the screen and keyboard during a search: it gathers the text, the reported
// starting points and the number of key polls for later checks.
struct Recorder {
    std::string log;
    std::vector<std::pair<double, double>> starts;
    int polls = 0;
    int keyAfterPolls = -1;  // a key arrives at this poll; -1: never

    // The callbacks capture this, so the Recorder must outlive the sink and stay in place. With
    // keyAfterPolls 0 the first poll raises polls to 1, and 1 > 0 reports a key, as does each
    // later poll. With -1 the && stops before the increment, so polls stays 0.
    RootSink Sink() {
        return {
            [this](const std::string& text) { log += text; },
            [this](const std::string& text) { log += text + "\r\n"; },
            [this] { return keyAfterPolls >= 0 && ++polls > keyAfterPolls; },
            [this](double re, double im) { starts.emplace_back(re, im); },
        };
    }
};

// Coefficients run from the constant term upwards, so {2, 4} is 2 + 4z with degree 1. Settings not
// given here, such as the tolerances and the starting point, keep their defaults until a test
// changes them.
RootSearch StoreSearch(const std::vector<double>& c, int shift = 0, int phases = 1) {
    RootSearch s;
    s.coefficients = c;
    s.degree = static_cast<int>(c.size()) - 1;
    s.shift = shift;
    s.phases = phases;
    s.source = RootSource::StorePolynomial;
    return s;
}

RootSearch FractionalSearch(const std::vector<double>& c) {
    RootSearch s = StoreSearch(c);
    s.source = RootSource::FractionalPolynomial;
    return s;
}

std::vector<Cx> RootsOf(const RootList& list) {
    std::vector<Cx> r;
    // RootList keeps its roots at indices 1 to count, so index 0 is skipped.
    for (int i = 1; i <= list.count; ++i) r.emplace_back(list.re[i], list.im[i]);
    return r;
}

// Coefficients 0..n of the monic polynomial with the given roots.
std::vector<Cx> Rebuild(const std::vector<Cx>& roots) {
    // Starts from the constant 1 and multiplies by (z - r) for each root: the shifted copy adds
    // c[i] one power higher, the other subtracts c[i] * r in place. Roots 2 and 3 give {1}, then
    // {-2, 1}, then {6, -5, 1}.
    std::vector<Cx> c{1};
    for (const Cx& r : roots) {
        std::vector<Cx> next(c.size() + 1);
        for (size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= c[i] * r;
        }
        c = std::move(next);
    }
    return c;
}

// Dropping the imaginary parts is right only when each complex root comes with its conjugate,
// because then they cancel up to rounding.
std::vector<double> RealPolynomial(const std::vector<Cx>& roots) {
    std::vector<double> c;
    for (const Cx& v : Rebuild(roots)) c.push_back(v.real());
    return c;
}

// Every expected root matched by a distinct found root.
void ExpectSameRoots(std::vector<Cx> found, const std::vector<Cx>& expected, double tolerance) {
    // Equal sizes also keep the search below from running on an empty list, since each expected
    // root removes one found root.
    ASSERT_EQ(found.size(), expected.size());
    for (const Cx& e : expected) {
        auto best = std::min_element(found.begin(), found.end(),
                                     [&](Cx a, Cx b) { return std::abs(a - e) < std::abs(b - e); });
        EXPECT_LT(std::abs(*best - e), tolerance)
            << "expected root " << e.real() << " " << e.imag();
        // A matched root is taken out so that it cannot serve twice: a double root {1, 1} needs
        // two found roots near 1.
        found.erase(best);
    }
}

// The program runs with division by zero, overflow and invalid operations trapped: so do the
// searches here.
class RootFinder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Old exception flags are cleared before the traps go on, because on some hardware a flag
        // already raised would trap at the next floating-point instruction.
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    }
    // The floating-point environment outlives the test, so the traps are switched off again for
    // whatever runs next in this thread.
    void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
};

TEST_F(RootFinder, LinearPolynomialNeedsNoIteration) {
    Recorder r;
    RootList roots;
    // 2 + 4z is zero at z = -0.5.
    const std::vector<double> c{2, 4};
    const RootSearchResult result = FindRoots(StoreSearch(c), r.Sink(), roots);
    ASSERT_EQ(result.status, RootStatus::Found);
    ASSERT_EQ(roots.count, 1);
    EXPECT_DOUBLE_EQ(roots.re[1], -0.5);
    EXPECT_NEAR(roots.im[1], 0, 1e-18);  // the angle pi of the mapping, rounded
    EXPECT_EQ(r.log, "Computing...1 \r\n");
}

TEST_F(RootFinder, RootsAtTheOriginComeOffFirst) {
    Recorder r;
    RootList roots;
    const std::vector<double> c{0, 0, 0, 1};  // z^3
    ASSERT_EQ(FindRoots(FractionalSearch(c), r.Sink(), roots).status, RootStatus::Found);
    ASSERT_EQ(roots.count, 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(roots.re[i], 0);
        // -0.0 compares equal to 0, so the check above would let it through; the sign bit needs a
        // test of its own.
        EXPECT_FALSE(std::signbit(roots.re[i])) << "a zero root lists without a minus sign";
        EXPECT_EQ(roots.im[i], 0);
    }
    EXPECT_EQ(r.log, "Computing...3 2 1 \r\n");
    // No further starting point is reported while the three zero roots are taken off.
    EXPECT_TRUE(r.starts.empty());
}

TEST_F(RootFinder, DoubleRootGoesThroughTheDerivative) {
    // (z - 1)^2 (z + 2)(z - 3): the double root is stored twice, the next start moves left.
    Recorder r;
    RootList roots;
    const std::vector<double> c = RealPolynomial({1, 1, -2, 3});
    RootSearch search = StoreSearch(c);
    search.magnitudeTolerance = 1e-6;
    // This start lies closest to the double root, which therefore comes out first and fills
    // indices 4 and 3. At a small distance d from it the polynomial is about -6d^2 and its
    // derivative about -12d, so both vanish there.
    search.realApprox = 0.8;
    search.imagApprox = 0;
    ASSERT_EQ(FindRoots(search, r.Sink(), roots).status, RootStatus::Found);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '+'), 1) << r.log;
    // The single plus sign stands before the 4, and the 3 follows without one: one search accounts
    // for both copies.
    EXPECT_EQ(r.log.substr(0, 17), "Computing...+4 3 ") << r.log;
    EXPECT_NEAR(roots.re[4], 1, 1e-9);
    // Compared exactly, because the second copy is the same stored value and not the result of
    // another iteration.
    EXPECT_EQ(roots.re[4], roots.re[3]);
    EXPECT_EQ(roots.im[4], roots.im[3]);
    ASSERT_FALSE(r.starts.empty());
    // The next start lies 0.01 to the left of the stored root and 0.1 above the real axis.
    EXPECT_NEAR(r.starts[0].first, roots.re[4] - 0.01, 1e-15);
    EXPECT_EQ(r.starts[0].second, 0.1);
    ExpectSameRoots(RootsOf(roots), {1, 1, -2, 3}, 1e-9);
}

TEST_F(RootFinder, ComplexRootIsFollowedByItsConjugate) {
    const std::vector<Cx> expected{{0.5, 0.5}, {0.5, -0.5}, {-1, 2}, {-1, -2}};
    Recorder r;
    RootList roots;
    const std::vector<double> c = RealPolynomial(expected);
    ASSERT_EQ(FindRoots(StoreSearch(c), r.Sink(), roots).status, RootStatus::Found);
    // The list is filled from the highest index down, so index 4 holds the first root found.
    ASSERT_EQ(roots.count, 4);
    // The first two roots found (indices 4, 3) are a conjugate pair, the start between them the
    // conjugate of the first.
    EXPECT_GT(std::fabs(roots.im[4]), 0.01);
    EXPECT_NEAR(roots.re[3], roots.re[4], 1e-12);
    EXPECT_NEAR(roots.im[3], -roots.im[4], 1e-12);
    ASSERT_GE(r.starts.size(), 1u);
    // The start is the first root with the sign of its imaginary part changed, so it matches to
    // the last bit. Root 3 is compared with a tolerance above.
    EXPECT_EQ(r.starts[0].first, roots.re[4]);
    EXPECT_EQ(r.starts[0].second, -roots.im[4]);
    ExpectSameRoots(RootsOf(roots), expected, 1e-10);
}

TEST_F(RootFinder, TwoPhaseMappingTakesSquareRoots) {
    struct Case {
        // The root is in z, and the mapped values are the two w with w^2 = z. They are compared
        // index by index, so their order in the table matters.
        double root;
        std::vector<Cx> mapped;
    };
    const Case cases[] = {
        {4, {{2, 0}, {-2, 0}}},
        {-4, {{0, -2}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        Recorder r;
        RootList roots;
        // -root + z has a leading coefficient of 1, which is what the monic flag below declares.
        const std::vector<double> coefficients{-c.root, 1};
        RootSearch search = StoreSearch(coefficients, 0, 2);
        search.monic = true;
        ASSERT_EQ(FindRoots(search, r.Sink(), roots).status, RootStatus::Found);
        ASSERT_EQ(roots.count, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(roots.re[i + 1], c.mapped[i].real(), 1e-15);
            EXPECT_NEAR(roots.im[i + 1], c.mapped[i].imag(), 1e-15);
        }
    }
}

TEST_F(RootFinder, ConstantWithShiftGivesRootsAtTheOrigin) {
    Recorder r;
    RootList roots;
    const std::vector<double> c{5};
    // A constant 5 with shift 2 stands for 5w^2, which has two roots at w = 0. Nothing needs
    // iterating, so the log has one line naming them and no "Computing..." text.
    ASSERT_EQ(FindRoots(StoreSearch(c, 2, 3), r.Sink(), roots).status, RootStatus::Found);
    EXPECT_EQ(r.log, "2 roots at z^(1/3)=0\r\n");
    ASSERT_EQ(roots.count, 2);
    EXPECT_EQ(roots.re[1], 0);
    EXPECT_EQ(roots.im[2], 0);
}

TEST_F(RootFinder, NothingToComputeLeavesTheListAlone) {
    struct Case {
        const char* name;
        RootSearch search;
    };
    // The shift helps only a nonzero constant: 5w^2 has two roots at the origin, but 0 * w^2 is
    // zero everywhere and has none to list.
    const std::vector<double> constant{5}, zeroShifted{0}, zeroTransfer{0, 0, 0, 0};
    const Case cases[] = {
        {"constant without shift", StoreSearch(constant)},
        {"zero polynomial with shift", StoreSearch(zeroShifted, 2, 3)},
        {"constant of the transfer numerator", FractionalSearch(constant)},
        {"transfer numerator of zeros", FractionalSearch(zeroTransfer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        RootList roots;
        roots.count = 7;
        // An arbitrary marker: finding 42 still there after the call shows that the old entry was
        // not overwritten.
        roots.re[1] = 42;
        EXPECT_EQ(FindRoots(c.search, r.Sink(), roots).status, RootStatus::NothingToCompute);
        EXPECT_EQ(r.log, "* No roots to compute\r\n");
        EXPECT_EQ(roots.re[1], 42);
    }
}

TEST_F(RootFinder, ExactlyZeroLeadingTermsAreDropped) {
    // 2 + z with two zero terms above: a numerator built with "Minimum non zero value" 0.
    Recorder r;
    RootList roots;
    // The search is handed degree 3, yet a single root must come back: the two zero terms on top
    // would otherwise count as roots and leave a zero leading coefficient to divide by.
    const std::vector<double> c{2, 1, 0, 0};
    ASSERT_EQ(FindRoots(FractionalSearch(c), r.Sink(), roots).status, RootStatus::Found);
    ASSERT_EQ(roots.count, 1);
    EXPECT_DOUBLE_EQ(roots.re[1], -2);
}

TEST_F(RootFinder, KeyInterruptsAndIsLeftWaiting) {
    Recorder r;
    // The very first poll reports a key, before any root is found, so no number follows
    // "Computing..." in the log.
    r.keyAfterPolls = 0;
    RootList roots;
    const std::vector<double> c = RealPolynomial({0.5, -0.5, 0.25});
    EXPECT_EQ(FindRoots(StoreSearch(c), r.Sink(), roots).status, RootStatus::Interrupted);
    EXPECT_EQ(r.log, "Computing...\r\n* Interrupted\r\n");
    // Once a key is reported the search stops without polling again.
    EXPECT_EQ(r.polls, 1);
}

TEST_F(RootFinder, StallIsReportedAndTheToleranceRelaxed) {
    // z^2 + 1 from a real start: Newton stays on the real axis and never settles.
    Recorder r;
    RootList roots;
    const std::vector<double> c{1, 0, 1};
    RootSearch search = StoreSearch(c);
    // Newton for z^2 + 1 maps z to (z - 1/z) / 2, which is real for real z, while the roots are i
    // and -i. A start on the real axis therefore cannot reach them.
    search.imagApprox = 0;
    const RootSearchResult result = FindRoots(search, r.Sink(), roots);
    ASSERT_EQ(result.status, RootStatus::Found);  // the search never gives up
    ASSERT_GE(result.stallReports, 1);
    // The tolerance starts at 1e-11 and grows tenfold with each report: after one it is 1e-10, the
    // value looked for in the log further down.
    EXPECT_DOUBLE_EQ(result.errorTolerance, 1e-11 * std::pow(10.0, result.stallReports));
    const size_t report = r.log.find("\r\n\r\n* Convergence problems.\r\n");
    ASSERT_NE(report, std::string::npos) << r.log;
    const char* labels[] = {
        "  Present error:       ",       "  Polynomial magnitude:", "  Derivative magnitude:",
        "  Tol. for magnitudes: ",       "  Real approximation:  ", "  Imag approximation:  ",
        "  Tol. for error increased to "};
    // Each label is searched for from just past the previous match, so the lines must appear in
    // this order, and the leading line break ties each label to the start of a line.
    size_t at = report;
    for (const char* label : labels) {
        const size_t next = r.log.find(std::string("\r\n") + label, at);
        ASSERT_NE(next, std::string::npos) << label;
        at = next + 1;
    }
    EXPECT_NE(r.log.find("  Tol. for error increased to  1.000000000000E-0010\r\n"),
              std::string::npos);
    // An imaginary part of exactly zero in a report shows that the iteration was still on the real
    // axis.
    EXPECT_NE(r.log.find("  Imag approximation:      0.000000000000000\r\n"), std::string::npos);
    EXPECT_EQ(r.log.find("multiplicity"), std::string::npos);
}

// A tolerance of 0 grows from the smallest positive double, so the stalled search of z^2 + 1
// still ends; a key arriving after a million polls marks a search that would not.
TEST_F(RootFinder, AZeroToleranceIsRelaxedAndTheSearchEnds) {
    Recorder r;
    // Turns an endless loop into a failure: the search would return Interrupted and the status
    // check would catch it.
    r.keyAfterPolls = 1000000;
    RootList roots;
    const std::vector<double> c{1, 0, 1};
    RootSearch search = StoreSearch(c);
    search.imagApprox = 0;
    search.errorTolerance = 0;
    const RootSearchResult result = FindRoots(search, r.Sink(), roots);
    ASSERT_EQ(result.status, RootStatus::Found);
    EXPECT_GT(result.errorTolerance, 0);
    // Multiplying 0 by ten would leave it at 0. The smallest positive double, about 4.94E-324,
    // times ten gives the 4.94E-323 expected here.
    EXPECT_NE(r.log.find("  Tol. for error increased to  4.940656458412E-0323\r\n"),
              std::string::npos);

    // Roots that Newton reaches are found as with any tolerance.
    Recorder well;
    well.keyAfterPolls = 1000000;
    const std::vector<Cx> expected{{1, 0}, {2, 0}, {0.5, 0.5}, {0.5, -0.5}};
    const std::vector<double> p = RealPolynomial(expected);
    // The whole search is replaced, so the real-axis start set above is gone and only the zero
    // tolerance has to be set again.
    search = StoreSearch(p);
    search.errorTolerance = 0;
    ASSERT_EQ(FindRoots(search, well.Sink(), roots).status, RootStatus::Found);
    ExpectSameRoots(RootsOf(roots), expected, 1e-12);
}

TEST_F(RootFinder, ABoundedSearchGivesUpAfterItsRelaxations) {
    Recorder r;
    RootList roots;
    const std::vector<double> c{1, 0, 1};
    // The limit counts relaxations and not the size of the tolerance, so a start from 0 and one
    // from 1e-11 both end after three reports.
    for (double tolerance : {0.0, 1e-11}) {
        SCOPED_TRACE(tolerance);
        RootSearch search = StoreSearch(c);
        search.imagApprox = 0;
        search.errorTolerance = tolerance;
        // With this limit the same stalled search ends as GaveUp, where the tests above, which
        // leave it unset, go on relaxing until a root is accepted.
        search.maxRelaxations = 3;
        const RootSearchResult result = FindRoots(search, r.Sink(), roots);
        EXPECT_EQ(result.status, RootStatus::GaveUp);
        EXPECT_EQ(result.stallReports, 3);
    }
}

TEST_F(RootFinder, FlatStartingPointIsLeft) {
    // p'(0) = 0 while p(0) = 1: the search moves off the point instead of dividing by zero.
    Recorder r;
    RootList roots;
    const std::vector<double> c{1, 0, 1};
    RootSearch search = StoreSearch(c);
    // The derivative is 2z, so a Newton step from 0 would divide by zero, and with the traps on
    // that would end the whole test program. Reaching i and -i also requires the move to leave the
    // real axis, since Newton steps from real points stay real here.
    search.realApprox = 0;
    search.imagApprox = 0;
    ASSERT_EQ(FindRoots(search, r.Sink(), roots).status, RootStatus::Found);
    ExpectSameRoots(RootsOf(roots), {{0, 1}, {0, -1}}, 1e-12);
}

TEST_F(RootFinder, RootsRebuildTheirPolynomial) {
    // Filter-like root sets, and the same read as polynomials in z of a multi-phase circuit.
    struct Case {
        const char* name;
        std::vector<Cx> roots;
        // Each root in z gives as many roots in w as there are phases, and the shift adds that
        // many roots at the origin.
        int shift, phases;
    };
    const Case cases[] = {
        {"real roots", {0.9, 0.5, -0.3, 0.1, -0.7}, 0, 1},
        {"pairs inside the circle",
         {{0.8, 0.3}, {0.8, -0.3}, {0.2, 0.9}, {0.2, -0.9}, {-0.6, 0.1}, {-0.6, -0.1}, 0.4},
         0,
         1},
        {"three phases, shift two", {{0.7, 0.2}, {0.7, -0.2}, -0.4}, 2, 3},
        {"sixteen phases", {{0.95, 0.1}, {0.95, -0.1}, 0.5}, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        RootList roots;
        std::vector<double> coefficients = RealPolynomial(c.roots);
        // Scaling leaves the roots alone but makes the leading coefficient 3, hence the division
        // by 3 in the comparison below.
        for (double& v : coefficients) v *= 3;  // not monic
        ASSERT_EQ(FindRoots(StoreSearch(coefficients, c.shift, c.phases), r.Sink(), roots).status,
                  RootStatus::Found);
        // With three phases and shift two, the three roots give 3 * 3 + 2 = 11; with sixteen
        // phases and shift three they give 3 * 16 + 3 = 51.
        ASSERT_EQ(roots.count, static_cast<int>(c.roots.size()) * c.phases + c.shift);
        // prod (w - w_i) = w^shift * p(w^P) / leading.
        const std::vector<Cx> rebuilt = Rebuild(RootsOf(roots));
        for (size_t k = 0; k < rebuilt.size(); ++k) {
            // The cast comes before the subtraction because k is unsigned and would wrap around
            // for powers below the shift.
            const long power = static_cast<long>(k) - c.shift;
            double expected = 0;
            // Only every P-th power above the shift carries a coefficient. With shift 2 and three
            // phases, w^5 has power 3 and takes coefficients[1] / 3, while w^4 has power 2 and
            // must be 0. The sign is tested as well, since a negative multiple of the phases would
            // pass the remainder test and index before the array.
            if (power >= 0 && power % c.phases == 0) expected = coefficients[power / c.phases] / 3;
            EXPECT_NEAR(rebuilt[k].real(), expected, 1e-9) << "power " << k;
            EXPECT_NEAR(rebuilt[k].imag(), 0, 1e-9) << "power " << k;
        }
    }
}

}  // namespace
