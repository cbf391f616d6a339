// The row stride of a device-independent bitmap: each row of `width` pixels at
// `bitCount` bits is padded to a multiple of 32 bits. Computed in 64 bits, so
// any 32-bit width at any bit count up to 128 gives the exact value; callers
// compare it with their limits before they narrow it.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::int64_t RowStride(std::int64_t width, std::int64_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

}  // namespace platform
