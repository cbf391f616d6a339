// The committed artwork and desktop icons are the generator's output, byte for
// byte, and the asset library embeds exactly the artwork.

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "asset_support.h"
#include "platform/embedded.h"
#include "support/programs.h"

using namespace assets_test;

namespace {

// The embedding test walks this list and also expects exactly four embedded files, so a new asset
// changes both the list and that number.
const char* const kAssets[] = {"background.jpg", "bubble.bmp", "logo.bmp", "orbits.ico"};
const char* const kIcons[] = {"icons/orbits-16.png", "icons/orbits-24.png", "icons/orbits-32.png",
                              "icons/orbits-48.png", "icons/orbits-64.png", "icons/orbits-128.png",
                              "icons/orbits-256.png"};

TEST(Artwork, GeneratorReproducesTheCommittedFiles)
{
  const auto dir = test_support::MakeScratchFolder("artgen_");
  const test_support::TProgramRun run = test_support::RunProgram(ORBITS_ARTGEN, {dir.string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<const char*> names(std::begin(kAssets), std::end(kAssets));
  names.insert(names.end(), std::begin(kIcons), std::end(kIcons));
  for (const char* name : names) {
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
  // Each file under the name it is embedded as: the artwork under its own,
  // the icon under its resource name, the large desktop icon as the windows'.
  const std::pair<const char*, const char*> kEmbedded[] = {{"background.jpg", "background.jpg"},
                                                           {"bubble.bmp", "bubble.bmp"},
                                                           {"logo.bmp", "logo.bmp"},
                                                           {"orbits.ico", "MAINICON"},
                                                           {"icons/orbits-128.png", "WINDOWICON"}};
  ASSERT_EQ(count, std::size(kEmbedded));
  for (const auto& [name, embedded] : kEmbedded) {
    SCOPED_TRACE(name);
    const Bytes committed = Asset(name);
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
