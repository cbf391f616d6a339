// Replays inputs through a fuzz target without libFuzzer: each argument is a
// file or a folder of files, and every file is fed to LLVMFuzzerTestOneInput
// once. A crash, a sanitizer report or an abort in the target ends the run;
// otherwise it prints how many inputs it fed and exits 0 (1 when a path is
// missing or holds no file, so that a lost corpus does not pass unnoticed).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Feed(const std::filesystem::path& file)
{
  const test_support::Bytes bytes = test_support::ReadFile(file);
  std::fprintf(stderr, "replay: %s\n", file.c_str());
  // A copy of exactly the input's size, so that a read past its end is seen.
  const auto copy = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(bytes.size(), 1));
  std::copy(bytes.begin(), bytes.end(), copy.get());
  LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : copy.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
  std::size_t fed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(arg)) {
      std::fprintf(stderr, "replay: %s does not exist\n", argv[i]);
      return 1;
    }
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(arg);
    }
    for (const auto& file : files) Feed(file);
    fed += files.size();
  }
  std::printf("replayed %zu inputs\n", fed);
  return fed == 0 ? 1 : 0;
}
