// Exact sums: no term is lost whatever the magnitudes, the result does not depend on the order
// or the split of the terms, and the moments formed from them are the exact ones rounded.
#include "engine/exact_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Builds exact sums from lists of doubles and checks the values and moments taken from them. SumOf
// and SquaresOf give the two sums that, with the count of terms, go into MeanOf and
// StandardDeviationOf. The first test compares these with known results, the second shuffles,
// splits and merges the terms and expects identical bits, and the third damages a good sum and
// expects WellFormed to refuse it.
bliv::ExactSum SumOf(const std::vector<double>& values) {
    bliv::ExactSum sum;
    for (double v : values) bliv::AddTerm(sum, v);
    return sum;
}

// The value goes in unsquared: 1e200 * 1e200 formed as a double would already be infinite before
// it reached the sum.
bliv::ExactSum SquaresOf(const std::vector<double>& values) {
    bliv::ExactSum sum;
    for (double v : values) bliv::AddSquare(sum, v);
    return sum;
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and it also lets a NaN match a NaN of the
// same bits.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(ExactSum, MomentsAreTheExactOnesRounded) {
    struct Case {
        const char* what;
        std::vector<double> values;
        // The deviation divides by n - 1. For big + 1, big + 2, big + 3 the squared distances from
        // the mean are 1, 0 and 1, so it is sqrt(2 / 2) = 1. For the two subnormals it is sqrt(2)
        // times the smallest double, which rounds to one of them.
        double mean, deviation;
    };
    const double big = 0x1p52;  // a + 1, a + 2, a + 3: a one-pass formula in doubles gives 0
    const Case cases[] = {
        {"a small term between two that cancel", {1e308, 1, -1e308}, 1.0 / 3, 1e308},
        {"near the double's limit", {DBL_MAX, DBL_MAX, -DBL_MAX}, DBL_MAX / 3, Inf},
        {"a large offset", {big + 1, big + 2, big + 3}, big + 2, 1},
        {"squares beyond the double's range", {1e200, -1e200}, 0, std::sqrt(2.0) * 1e200},
        {"subnormals", {DBL_TRUE_MIN, 3 * DBL_TRUE_MIN}, 2 * DBL_TRUE_MIN, DBL_TRUE_MIN},
        {"one value", {-7.25}, -7.25, 0},
        {"a NaN", {1, NaN, 2}, NaN, NaN},
        {"an infinity", {1, Inf}, Inf, NaN},
        {"infinities of both signs", {-Inf, Inf}, NaN, NaN},
        {"none", {}, NaN, NaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long n = static_cast<long>(c.values.size());
        const bliv::ExactSum sum = SumOf(c.values), squares = SquaresOf(c.values);
        const double mean = bliv::MeanOf(sum, n);
        const double deviation = bliv::StandardDeviationOf(sum, squares, n);
        // A NaN compares unequal even to itself, so an expected NaN needs its own check.
        if (std::isnan(c.mean))
            EXPECT_TRUE(std::isnan(mean)) << mean;
        else
            EXPECT_DOUBLE_EQ(mean, c.mean);
        if (std::isnan(c.deviation))
            EXPECT_TRUE(std::isnan(deviation)) << deviation;
        else
            EXPECT_DOUBLE_EQ(deviation, c.deviation);
    }
    // In doubles 1e308 + 1 is 1e308 again, and adding from left to right would leave 0.
    EXPECT_EQ(bliv::Rounded(SumOf({1e308, 1, -1e308})), 1.0L);
}

// Terms of every magnitude with their negatives, in any order and any split, sum to exactly
// the one term left over, and every split gives the same bits for the moments.
TEST(ExactSum, OrderAndSplitDoNotChangeABit) {
    // A fixed seed repeats the same terms and splits on every run.
    std::mt19937_64 random(5);
    std::vector<double> values;
    for (int i = 0; i < 400; ++i) {
        const double v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                                    std::uniform_int_distribution<int>(-1070, 1000)(random));
        values.push_back(v);
        values.push_back(-v);
    }
    // The one term without a negative, so the 801 values sum to exactly this double.
    values.push_back(0.1);
    const bliv::ExactSum whole = SumOf(values);
    EXPECT_EQ(bliv::Rounded(whole), static_cast<long double>(0.1));
    const double mean = bliv::MeanOf(whole, static_cast<long>(values.size()));
    const double deviation =
        bliv::StandardDeviationOf(whole, SquaresOf(values), static_cast<long>(values.size()));
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        std::shuffle(values.begin(), values.end(), random);
        // Split into runs of random lengths, each summed alone, merged in reverse.
        std::vector<bliv::ExactSum> sums, squares;
        for (std::size_t at = 0; at < values.size();) {
            // Between 1 and 60 terms, cut to what is left; at least 1, so the loop advances.
            const std::size_t length = std::min(values.size() - at, std::size_t{1} + random() % 60);
            const std::vector<double> run(values.begin() + at, values.begin() + at + length);
            sums.push_back(SumOf(run));
            squares.push_back(SquaresOf(run));
            at += length;
        }
        bliv::ExactSum sum, square;
        // Tests before it decrements, so the unsigned index visits 0 and then stops.
        for (std::size_t k = sums.size(); k-- > 0;) {
            bliv::Merge(sum, sums[k]);
            bliv::Merge(square, squares[k]);
            EXPECT_TRUE(bliv::WellFormed(sum));
        }
        const long n = static_cast<long>(values.size());
        // The reference came from the unsplit, unshuffled terms, and not even a last-place
        // difference is allowed.
        EXPECT_TRUE(SameBits(bliv::MeanOf(sum, n), mean));
        EXPECT_TRUE(SameBits(bliv::StandardDeviationOf(sum, square, n), deviation));
    }
}

TEST(ExactSum, SumsFromElsewhereAreCheckedBeforeUse) {
    const bliv::ExactSum good = SumOf({1.5, -2e-300, 7e100});
    // The undamaged sum must pass first, or the refusals below would prove nothing. A sum with no
    // terms is well formed too.
    ASSERT_TRUE(bliv::WellFormed(good));
    ASSERT_TRUE(bliv::WellFormed(bliv::ExactSum{}));
    struct Case {
        const char* what;
        void (*damage)(bliv::ExactSum&);
    };
    const Case cases[] = {
        {"a top digit that is not the sign", [](bliv::ExactSum& s) { s.digits.back() = 5; }},
        {"one digit only", [](bliv::ExactSum& s) { s.digits.resize(1); }},
        {"places below any double's", [](bliv::ExactSum& s) { s.low = -1000; }},
        {"places above any sum's", [](bliv::ExactSum& s) { s.low = 1 << 30; }},
        {"a negative count", [](bliv::ExactSum& s) { s.nans = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so each refusal is due to one kind of damage.
        bliv::ExactSum damaged = good;
        c.damage(damaged);
        EXPECT_FALSE(bliv::WellFormed(damaged));
    }
}

}  // namespace
