// Blocks charged to a memory account, and the one owning buffer type for them. The desktop
// charges its memory budget, so a small budget exercises the refusal paths; a null account
// allocates with no limit beyond the heap's.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

class MemoryAccount {
  public:
    virtual bool Take(std::size_t bytes) = 0;  // false: refused, nothing taken
    virtual void Give(std::size_t bytes) = 0;

  protected:
    ~MemoryAccount() = default;
};

// bytes zero-filled bytes, or nullptr when the account refuses them or the heap has none.
void* AllocateCharged(std::size_t bytes, MemoryAccount* account);
void ReleaseCharged(void* block, std::size_t bytes, MemoryAccount* account);

// count values, each value-initialised (zero for numbers), in one charged block; destroyed,
// released and given back by the last owner. A record is a buffer of one.
template <typename T>
class BudgetBuffer {
  public:
    BudgetBuffer() = default;
    // Empty when refused.
    static BudgetBuffer Allocate(std::size_t count, MemoryAccount* account) {
        BudgetBuffer buffer;
        buffer.data_ = static_cast<T*>(AllocateCharged(count * sizeof(T), account));
        if (buffer.data_ != nullptr) {
            // The block is zero-filled already: what a trivial type's value-initialisation gives.
            if constexpr (!std::is_trivially_default_constructible_v<T>)
                for (std::size_t i = 0; i < count; ++i) new (buffer.data_ + i) T();
            buffer.count_ = count;
            buffer.account_ = account;
        }
        return buffer;
    }
    BudgetBuffer(BudgetBuffer&& other) noexcept { Swap(other); }
    BudgetBuffer& operator=(BudgetBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            Swap(other);
        }
        return *this;
    }
    BudgetBuffer(const BudgetBuffer&) = delete;
    BudgetBuffer& operator=(const BudgetBuffer&) = delete;
    ~BudgetBuffer() { Release(); }

    void Release() {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (std::size_t i = count_; i > 0; --i) data_[i - 1].~T();
        if (data_ != nullptr) ReleaseCharged(data_, count_ * sizeof(T), account_);
        data_ = nullptr;
        count_ = 0;
        account_ = nullptr;
    }
    T* data() const { return data_; }
    std::size_t size() const { return count_; }
    std::size_t bytes() const { return count_ * sizeof(T); }
    bool empty() const { return data_ == nullptr; }
    T& operator[](std::size_t i) const { return data_[i]; }
    T* operator->() const { return data_; }
    T& operator*() const { return *data_; }

  private:
    void Swap(BudgetBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
        std::swap(account_, other.account_);
    }
    T* data_ = nullptr;
    std::size_t count_ = 0;
    MemoryAccount* account_ = nullptr;
};
