// The extended arithmetic of the bubble angles: binary floating point with a
// 64-bit mantissa, every result rounded once to nearest, ties to even, as the
// 80-bit extended type computes it.
//
// Extended is long double. Where that is the 80-bit type itself (x86), the
// functions below are the plain operators. Where it is wider (128-bit IEEE on
// 64-bit ARM), each result is rounded to a 64-bit mantissa. A wide result
// rounded again would round twice, and the two roundings can differ from one
// in the last bit; so each function also forms the exact remainder of its wide
// result (an error-free sum or a fused multiply-add) and lets it decide the
// ties that the wide rounding made. That keeps every value equal, bit for bit,
// to the one the 80-bit type gives.
#pragma once

#include <limits>

namespace animation {

using Extended = long double;

// What the arithmetic needs: a binary type that holds every 80-bit extended
// value (64-bit mantissa, its exponent range) and rounds to nearest.
static_assert(std::numeric_limits<Extended>::radix == 2 && std::numeric_limits<Extended>::digits >= 64 &&
                  std::numeric_limits<Extended>::max_exponent >= 16384 &&
                  std::numeric_limits<Extended>::min_exponent <= -16381 &&
                  std::numeric_limits<Extended>::round_style == std::round_to_nearest,
              "bubble angles need a binary type that holds the 80-bit extended values");

inline constexpr int kExtendedDigits = 64;

// a + b, a x b and a / b, each rounded once to a 64-bit mantissa.
Extended ExtendedSum(Extended a, Extended b);
Extended ExtendedProduct(Extended a, Extended b);
Extended ExtendedQuotient(Extended a, Extended b);
// x rounded to a 64-bit mantissa: for values that come from elsewhere, such
// as a library's cosine.
Extended ToExtended(Extended x);

}  // namespace animation
