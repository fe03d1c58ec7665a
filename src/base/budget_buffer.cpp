// Charged blocks come from the system, so an account has no fragmentation of its own: small
// ones from the heap, large ones (the polynomial store of a large circuit) from a mapping of
// their own, aligned to and advised for huge pages. A fresh mapping is zero already, and a
// few huge pages fault in where thousands of small ones would.
#include "base/budget_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t LargeBlock = 2 * HugePage;

bool IsLarge(std::size_t bytes) {
    return bytes >= LargeBlock;
}

std::size_t MappedLength(std::size_t bytes) {
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

void* MapLarge(std::size_t bytes) {
    const std::size_t length = MappedLength(bytes);
    // Room to move the start to a huge-page boundary; the slack is given back at once.
    void* mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + length + HugePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);  // advice only: small pages if refused
#endif
    return block;
}

}  // namespace

void* AllocateCharged(std::size_t bytes, MemoryAccount* account) {
    if (account != nullptr && !account->Take(bytes)) return nullptr;
    void* block = IsLarge(bytes) ? MapLarge(bytes) : std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr && account != nullptr) account->Give(bytes);
    return block;
}

void ReleaseCharged(void* block, std::size_t bytes, MemoryAccount* account) {
    if (block == nullptr) return;
    if (IsLarge(bytes)) {
        munmap(block, MappedLength(bytes));
    } else {
        std::free(block);
    }
    if (account != nullptr) account->Give(bytes);
}
