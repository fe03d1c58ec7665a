// Charged blocks come from the system heap, so an account has no fragmentation of its own.
#include "base/budget_buffer.h"

void* AllocateCharged(std::size_t bytes, MemoryAccount* account) {
    if (account != nullptr && !account->Take(bytes)) return nullptr;
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr && account != nullptr) account->Give(bytes);
    return block;
}

void ReleaseCharged(void* block, std::size_t bytes, MemoryAccount* account) {
    if (block == nullptr) return;
    std::free(block);
    if (account != nullptr) account->Give(bytes);
}
