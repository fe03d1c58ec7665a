// Charged blocks come from the system, so an account has no fragmentation of its own: small
// ones from the heap, large ones (the polynomial store of a large circuit) from mappings of
// their own, aligned to and advised for huge pages. A fresh mapping is zero already, and a
// few huge pages fault in where thousands of small ones would; a released mapping is kept
// for the next block of its size, since clearing it costs less than mapping anew.
#include "base/budget_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t LargeBlock = 2 * HugePage;
constexpr std::size_t KeptBytesLimit = std::size_t{256} << 20;

bool IsLarge(std::size_t bytes) {
    return bytes >= LargeBlock;
}

std::size_t MappedLength(std::size_t bytes) {
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

void* MapLarge(std::size_t length) {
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

// Released large mappings, for blocks of the same mapped length (repeated analyses of one
// circuit, on any thread).
class KeptMappings {
  public:
    void* Take(std::size_t length) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            if (kept_[i].length != length) continue;
            void* block = kept_[i].block;
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
            bytes_ -= length;
            return block;
        }
        return nullptr;
    }
    bool Keep(void* block, std::size_t length) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (bytes_ + length > KeptBytesLimit) return false;
        kept_.push_back({block, length});
        bytes_ += length;
        return true;
    }

  private:
    struct Mapping {
        void* block;
        std::size_t length;
    };
    std::mutex mutex_;
    std::vector<Mapping> kept_;
    std::size_t bytes_ = 0;
};

// Never destroyed: blocks may be released while the program ends.
KeptMappings& Kept() {
    static KeptMappings* kept = new KeptMappings;
    return *kept;
}

void* AllocateLarge(std::size_t bytes) {
    const std::size_t length = MappedLength(bytes);
    if (void* block = Kept().Take(length)) {
        std::memset(block, 0, bytes);
        return block;
    }
    return MapLarge(length);
}

void ReleaseLarge(void* block, std::size_t bytes) {
    const std::size_t length = MappedLength(bytes);
    if (!Kept().Keep(block, length)) munmap(block, length);
}

}  // namespace

void* AllocateCharged(std::size_t bytes, MemoryAccount* account) {
    if (account != nullptr && !account->Take(bytes)) return nullptr;
    void* block = IsLarge(bytes) ? AllocateLarge(bytes) : std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr && account != nullptr) account->Give(bytes);
    return block;
}

void ReleaseCharged(void* block, std::size_t bytes, MemoryAccount* account) {
    if (block == nullptr) return;
    if (IsLarge(bytes)) {
        ReleaseLarge(block, bytes);
    } else {
        std::free(block);
    }
    if (account != nullptr) account->Give(bytes);
}
