// A masked scope (the C library's number conversions run in one) clears the flags raised
// inside it and keeps those raised before: the engine, which runs untrapped, reads its faults
// from them when the computation ends.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "base/float_traps.h"

namespace {

TEST(MaskedTraps, KeepsTheFlagsRaisedBeforeAndClearsThoseRaisedInside) {
    feclearexcept(FE_ALL_EXCEPT);
    feraiseexcept(FE_OVERFLOW);
    {
        base::MaskedTraps masked;
        volatile double zero = 0;
        volatile double inside = std::log(zero);  // division by zero inside the scope
        (void)inside;
        EXPECT_TRUE(fetestexcept(FE_DIVBYZERO));
    }
    EXPECT_TRUE(fetestexcept(FE_OVERFLOW));
    EXPECT_FALSE(fetestexcept(FE_DIVBYZERO));
    feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
