// The program's one uniform generator, reseeded by the commands that need a fixed sequence.
#include "platform/random.h"

#include "base/uniform_random.h"

namespace platform {
namespace {

UniformRandom& Generator() {
    static UniformRandom generator(1);
    return generator;
}

}  // namespace

void Randomize(std::uint32_t seed) {
    Generator().Seed(seed);
}

double Random() {
    return Generator().Next();
}

}  // namespace platform
