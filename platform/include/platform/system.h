// The framework's pseudo-random generator.
//
// Contract: RandSeed starts at 0 and is never set by the framework itself.
// Random(n), for n > 0, steps the seed to seed * 134775813 + 1 (mod 2^32) and
// returns (n * seed) div 2^32, with the seed unsigned and the product in 64
// bits: a value in 0 .. n - 1. Random(0) steps the seed and returns 0.
#pragma once

#include <cstdint>

namespace platform {

extern std::uint32_t RandSeed;

std::int32_t Random(std::int32_t n);

}  // namespace platform
