#include "module_extent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_modules.h"

namespace {

using npmod32::kBrokenLayout;
using npmod32::kNotTracked;
using npmod32::ModuleExtent;

const std::filesystem::path kMusic = std::filesystem::path(ORBITS_SOURCE_DIR) / "assets" / "music";

TEST(ModuleExtent, CompleteFilesEndWhereTheirLayoutEnds)
{
  for (const char* name : {"song.s3m", "song.xm"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = test_support::ReadFile(kMusic / name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ModuleExtent(bytes), bytes.size());
  }
}

TEST(ModuleExtent, CutFilesReachPastTheirEndOrAreBroken)
{
  for (const char* name : {"song.s3m", "song.xm"}) {
    const std::vector<std::uint8_t> bytes = test_support::ReadFile(kMusic / name);
    // Cuts in the header, the tables, the patterns and the sample data.
    for (std::size_t cut : {std::size_t{0x30}, std::size_t{0x70}, std::size_t{400}, std::size_t{3000}, bytes.size() / 2,
                            bytes.size() - 1}) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      const std::span<const std::uint8_t> cutBytes(bytes.data(), cut);
      const std::uint64_t extent = ModuleExtent(cutBytes);
      EXPECT_TRUE(extent == kBrokenLayout || extent > cut) << extent;
    }
  }
}

TEST(ModuleExtent, OtherFilesAreNotTracked)
{
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(ModuleExtent(text), kNotTracked);
  EXPECT_EQ(ModuleExtent({}), kNotTracked);
}

}  // namespace
