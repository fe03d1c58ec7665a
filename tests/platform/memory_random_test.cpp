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

TEST(MemoryBudget, LargeBlocksAreZeroWritableAndGivenBack) {
    // Sizes around the point where blocks are mapped on their own, uneven ones included; a
    // size asked for again may get the block just released, written all over.
    SetMemoryBudget(64u << 20);
    const std::size_t MiB = std::size_t{1} << 20;
    for (std::size_t bytes : {MiB, 4 * MiB - 8, 4 * MiB, 4 * MiB, 9 * MiB + 24, 9 * MiB + 24}) {
        SCOPED_TRACE(bytes);
        BudgetBuffer<double> block = BudgetBuffer<double>::Allocate(bytes / 8, &BudgetAccount());
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(FreeMemory(), (64u << 20) - block.bytes());
        bool zero = true;
        for (std::size_t i = 0; i < block.size(); ++i) zero = zero && block[i] == 0;
        EXPECT_TRUE(zero);
        for (std::size_t i = 0; i < block.size(); i += 509) block[i] = 1;
        block[block.size() - 1] = 2;  // the last value, however the block was obtained
        EXPECT_EQ(block[block.size() - 1], 2);
        block.Release();
        EXPECT_EQ(FreeMemory(), 64u << 20);
    }
    SetMemoryBudget(DefaultMemoryBudget);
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
    EXPECT_DOUBLE_EQ(
        Random(),
        (double((1791095845u >> 5)) * 67108864.0 + double(4282876139u >> 6)) / 9007199254740992.0);
    double mean = 0;
    for (double r : first) mean += r / first.size();
    EXPECT_NEAR(mean, 0.5, 0.05);
}

}  // namespace
}  // namespace platform
