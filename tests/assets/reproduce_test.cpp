// The committed artwork is the generator's output, byte for byte, and the
// asset library embeds exactly those files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

#include "asset_support.h"
#include "platform/embedded.h"

using namespace assets_test;

namespace {

const char* const kAssets[] = {"background.jpg", "bubble.bmp", "logo.bmp", "orbits.ico"};

TEST(Artwork, GeneratorReproducesTheCommittedFiles)
{
  const auto dir = std::filesystem::temp_directory_path() / ("artgen_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string command =
      std::string(ORBITS_TOOL_LAUNCHER) + " " + ORBITS_ARTGEN + " " + dir.string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : kAssets) {
    SCOPED_TRACE(name);
    const Bytes generated = ReadFile((dir / name).string());
    const Bytes committed = Asset(name);
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(generated.size(), committed.size());
    EXPECT_TRUE(generated == committed);
  }
  std::filesystem::remove_all(dir);
}

TEST(Artwork, AssetLibraryEmbedsTheFiles)
{
  std::size_t count = 0;
  const platform::EmbeddedFile* files = platform::EmbeddedFiles(count);
  ASSERT_EQ(count, 4u);
  for (const char* name : kAssets) {
    SCOPED_TRACE(name);
    const Bytes committed = Asset(name);
    // The icon is embedded under its resource name.
    const std::string_view embedded = std::string_view(name) == "orbits.ico" ? "MAINICON" : name;
    bool found = false;
    for (std::size_t i = 0; i < count; ++i)
      if (std::string_view(files[i].Name) == embedded) {
        found = true;
        EXPECT_TRUE(Bytes(files[i].Data, files[i].Data + files[i].Size) == committed);
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
