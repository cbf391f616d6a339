// The committed artwork's little-endian fields (the files come from
// tests/support).
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/files.h"

namespace assets_test {

using test_support::Asset;
using test_support::Bytes;
using test_support::ReadFile;

inline std::uint32_t Le(const Bytes& b, std::size_t at, int n)
{
  std::uint32_t v = 0;
  // Starts at the last byte, the most significant: 36 30 (hex) gives 0x30, then 0x3036, 12342. A
  // read past the end throws.
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

}  // namespace assets_test
