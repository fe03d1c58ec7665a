// The random numbers of a Monte Carlo sample: a generator per sample, seeded from the study's
// seed and the sample's index alone, and standard variates drawn from it with formulas of our
// own, so that no library's distribution can change the numbers.
#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace bliv {

// The SplitMix64 finaliser: a bijection of 64-bit words that scatters neighbouring inputs.
std::uint64_t SplitMix64(std::uint64_t x);

// Fills `out` with independent variates of mean 0 and standard deviation 1: normal by the
// Box-Muller transform (both of each pair used), or uniform on [-sqrt 3, +sqrt 3].
void StandardNormals(std::mt19937_64& generator, std::span<double> out);
void StandardUniforms(std::mt19937_64& generator, std::span<double> out);

}  // namespace bliv
