// The bit tests on extended values agree with the comparisons they stand for, and the copies
// keep every bit, on the values where the two could part: both zeros, the smallest
// subnormal, infinities and NaN.
#include "analysis/extended_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ExtendedBits, ZeroTestsAgreeWithTheComparisons) {
    using Limits = std::numeric_limits<Extended>;
    const Extended values[] = {0.0L,
                               -0.0L,
                               1.0L,
                               -1.0L,
                               Limits::denorm_min(),
                               -Limits::denorm_min(),
                               Limits::min(),
                               Limits::max(),
                               Limits::infinity(),
                               -Limits::infinity(),
                               Limits::quiet_NaN(),
                               1e-4000L,
                               3.5e4000L};
    for (const Extended x : values) {
        SCOPED_TRACE(static_cast<double>(x));
        EXPECT_EQ(IsZeroBits(x), x == 0);
        EXPECT_EQ(IsPositiveZeroBits(x), x == 0 && !std::signbit(x));
        Extended copy = 7;
        CopyExtended(copy, x);
        EXPECT_EQ(IsZeroBits(copy), x == 0);
        EXPECT_EQ(std::signbit(copy), std::signbit(x));
        if (!std::isnan(x)) {
            EXPECT_EQ(copy, x);
        }
        Complex to{5, 6};
        CopyComplex(to, Complex{x, -x});
        EXPECT_EQ(std::signbit(to.im), !std::signbit(x));
        if (!std::isnan(x)) {
            EXPECT_EQ(to.re, x);
        }
    }
}

}  // namespace
