#include "support/programs.h"

#include <random>
#include <stdexcept>

namespace test_support {

std::filesystem::path MakeScratchFolder(const std::string& prefix)
{
  // A process id is no name to rely on (a WebAssembly program's is always
  // the same): a random one, taken only if nothing has it yet.
  std::random_device entropy;
  std::mt19937_64 names((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = temp / (prefix + std::to_string(names()));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("no scratch folder could be made in " + temp.string());
}

}  // namespace test_support
