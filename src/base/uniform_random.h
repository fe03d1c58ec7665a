// A reseedable uniform generator in [0, 1): a Mersenne twister (its output sequence is fixed
// by the language standard) turned into [0, 1) by our own 53-bit construction, so a seed
// gives the same numbers with every library. Each generator is its own value.
#pragma once

#include <cstdint>
#include <random>

class UniformRandom {
  public:
    explicit UniformRandom(std::uint32_t seed = 1) : generator_(seed) {}
    void Seed(std::uint32_t seed) { generator_.seed(seed); }
    double Next() {
        const std::uint64_t high = generator_() >> 5;  // 27 bits
        const std::uint64_t low = generator_() >> 6;   // 26 bits
        return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
    }

  private:
    std::mt19937 generator_;
};
