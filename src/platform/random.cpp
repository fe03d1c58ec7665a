// The uniform generator: a Mersenne twister (its output sequence is fixed by the standard)
// turned into [0, 1) by our own 53-bit construction, so a seed gives the same numbers with
// every library.
#include "platform/random.h"

#include <random>

namespace platform {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(1);
    return generator;
}

}  // namespace

void Randomize(std::uint32_t seed) { Generator().seed(seed); }

double Random() {
    std::mt19937& g = Generator();
    std::uint64_t high = g() >> 5;  // 27 bits
    std::uint64_t low = g() >> 6;   // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

}  // namespace platform
