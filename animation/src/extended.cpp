#include "animation/extended.h"

#include <cmath>

namespace animation {

namespace {

constexpr bool kWide = std::numeric_limits<Extended>::digits > kExtendedDigits;

// x rounded to a 64-bit mantissa, to nearest with ties to even; exact - x is
// the remainder that x's own rounding left, and only its sign counts: where x
// lies exactly halfway between two 64-bit values, the exact value lies beyond
// it on that side (or on it, when the remainder is 0). Every result keeps 64
// bits, also below 2^-16382 where the 80-bit type would have fewer; no angle
// or speed comes near that.
[[maybe_unused]] Extended Round(Extended x, Extended remainder)
{
  if (x == 0 || !std::isfinite(x)) return x;
  int exponent = 0;
  // |scaled| in [2^63, 2^64): its whole part is the 64-bit mantissa.
  const Extended scaled = std::ldexp(std::frexp(x, &exponent), kExtendedDigits);
  const Extended whole = std::trunc(scaled);
  Extended mantissa;
  if (std::fabs(scaled - whole) == 0.5L && remainder != 0)
    mantissa = (remainder > 0) == (scaled > 0) ? whole + std::copysign(Extended{1}, scaled) : whole;
  else
    mantissa = std::nearbyint(scaled);
  return std::ldexp(mantissa, exponent - kExtendedDigits);
}

}  // namespace

Extended ExtendedSum(Extended a, Extended b)
{
  const Extended s = a + b;
  if constexpr (!kWide) {
    return s;
  } else {
    // The error-free sum: s + e is a + b exactly.
    const Extended bPart = s - a;
    const Extended e = (a - (s - bPart)) + (b - bPart);
    return Round(s, e);
  }
}

Extended ExtendedProduct(Extended a, Extended b)
{
  const Extended p = a * b;
  if constexpr (!kWide)
    return p;
  else
    return Round(p, std::fma(a, b, -p));
}

Extended ExtendedQuotient(Extended a, Extended b)
{
  const Extended q = a / b;
  if constexpr (!kWide) {
    return q;
  } else {
    // a - q b is exact; the exact quotient is q + (a - q b) / b.
    const Extended r = std::fma(-q, b, a);
    return Round(q, b > 0 ? r : -r);
  }
}

Extended ToExtended(Extended x)
{
  if constexpr (!kWide)
    return x;
  else
    return Round(x, 0);
}

}  // namespace animation
