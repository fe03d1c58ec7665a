// The memory budget's refusals and the reproducible random generator.
#include <gtest/gtest.h>

#include "platform/memory_budget.h"
#include "platform/random.h"

namespace platform {
namespace {

TEST(MemoryBudget, RefusesWhatTheBudgetCannotCover) {
    SetMemoryBudget(1000);
    using Block = BudgetBuffer<unsigned char>;
    Block a = Block::Allocate(600, &BudgetAccount());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(FreeMemory(), 400u);
    EXPECT_EQ(LargestFreeBlock(), 400u);
    EXPECT_TRUE(Block::Allocate(401, &BudgetAccount()).empty());
    EXPECT_EQ(FreeMemory(), 400u) << "a refusal takes nothing";
    Block b = Block::Allocate(400, &BudgetAccount());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(FreeMemory(), 0u);
    a.Release();
    EXPECT_EQ(FreeMemory(), 600u);
    b = Block{};  // a moved-over buffer gives its block back too
    EXPECT_EQ(FreeMemory(), 1000u);
    SetMemoryBudget(DefaultMemoryBudget);
    EXPECT_EQ(FreeMemory(), DefaultMemoryBudget);
}

TEST(Random, ReseedingRepeatsTheSequenceInTheUnitInterval) {
    Randomize(1);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        double r = Random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        first.push_back(r);
    }
    Randomize(1);
    for (double r : first) ASSERT_EQ(Random(), r);
    // The same numbers on every library: the twister's output is fixed by the standard.
    Randomize(1);
    EXPECT_DOUBLE_EQ(Random(), (double((1791095845u >> 5)) * 67108864.0 + double(4282876139u >> 6)) /
                                   9007199254740992.0);
    double mean = 0;
    for (double r : first) mean += r / first.size();
    EXPECT_NEAR(mean, 0.5, 0.05);
}

}  // namespace
}  // namespace platform
