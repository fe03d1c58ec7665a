// The heap budget behind "free memory" and "the largest free memory block": allocations
// that the toolkit and the analysis check first go through it, so a small budget set by a
// test or an option exercises the refusal paths.
#pragma once

#include <cstddef>

#include "base/budget_buffer.h"

namespace platform {

constexpr std::size_t DefaultMemoryBudget = std::size_t{1} << 30;  // generous: never the limit

// A new budget starts with nothing taken: blocks allocated before are not counted.
void SetMemoryBudget(std::size_t bytes);
std::size_t FreeMemory();
std::size_t LargestFreeBlock();

// The budget as an account: what BudgetBuffers charged to it take and give back.
MemoryAccount& BudgetAccount();

}  // namespace platform
