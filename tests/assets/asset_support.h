// Reading the committed artwork and its little-endian fields.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace assets_test {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives empty Bytes, not an error.
inline Bytes ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Bytes Asset(const std::string& name) { return ReadFile(std::string(ORBITS_SOURCE_DIR) + "/assets/" + name); }

inline std::uint32_t Le(const Bytes& b, std::size_t at, int n)
{
  std::uint32_t v = 0;
  // Starts at the last byte, the most significant: 36 30 (hex) gives 0x30, then 0x3036, 12342. A
  // read past the end throws.
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

}  // namespace assets_test
