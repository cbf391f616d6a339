// Files the tests and their helper programs read: a whole file as bytes, and
// the committed artwork of assets/ by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// The whole file; empty when it cannot be read.
inline Bytes ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef ORBITS_SOURCE_DIR
// Where the committed file assets/NAME is.
inline std::string AssetPath(const std::string& name) { return std::string(ORBITS_SOURCE_DIR) + "/assets/" + name; }

// The bytes of the committed file assets/NAME.
inline Bytes Asset(const std::string& name) { return ReadFile(AssetPath(name)); }
#endif

}  // namespace test_support
