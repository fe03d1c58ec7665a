// Splitting a fuzzer's bytes: a first byte choosing a setting, the rest as file text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The first byte taken as a value in 1..count (1 when there are no bytes), the rest as text.
inline int TakeChoice(const std::uint8_t*& data, std::size_t& size, int count) {
    if (size == 0) return 1;
    const int choice = data[0] % count + 1;
    ++data;
    --size;
    return choice;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// An invariant of the code under test; a broken one is named and aborts, which the fuzzer
// reports with the input that broke it.
#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
