/*
 * Gives repeatable numbers from 0 to n - 1 by scaling a seed advanced on every call.
 */
#include "platform/system.h"

namespace platform {

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t n)
{
  RandSeed = RandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<std::int32_t>((std::uint64_t(std::uint32_t(n)) * RandSeed) >> 32);
}

}  // namespace platform
