// The heap budget: a byte count that budgeted allocations draw from.
#include "platform/memory_budget.h"

namespace platform {
namespace {

struct Budget {
    std::size_t total = DefaultMemoryBudget;
    std::size_t used = 0;
};

Budget& TheBudget() {
    static Budget budget;
    return budget;
}

class BudgetedAccount final : public MemoryAccount {
  public:
    bool Take(std::size_t bytes) override {
        if (bytes > FreeMemory()) return false;
        TheBudget().used += bytes;
        return true;
    }
    void Give(std::size_t bytes) override {
        Budget& b = TheBudget();
        b.used = bytes > b.used ? 0 : b.used - bytes;
    }
};

}  // namespace

// A new budget starts empty: blocks taken under the old one are not counted against it.
void SetMemoryBudget(std::size_t bytes) {
    TheBudget().total = bytes;
    TheBudget().used = 0;
}

std::size_t FreeMemory() {
    const Budget& b = TheBudget();
    return b.used >= b.total ? 0 : b.total - b.used;
}

// Blocks come from the system heap, so the budget has no fragmentation of its own.
std::size_t LargestFreeBlock() {
    return FreeMemory();
}

MemoryAccount& BudgetAccount() {
    static BudgetedAccount account;
    return account;
}

}  // namespace platform
