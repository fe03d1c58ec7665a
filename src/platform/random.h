// The reseedable uniform generator in [0, 1).
#pragma once

#include <cstdint>

namespace platform {

void Randomize(std::uint32_t seed);
double Random();

}  // namespace platform
