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

// The tone song with no samples and no patterns: the header, two order
// entries and the 32-byte default pan table, nothing after them.
std::vector<std::uint8_t> S3MOfTablesAlone()
{
  songgen::TSong song = testmod::ToneSong({0xFF}, {});
  song.Samples.clear();
  return songgen::WriteS3M(song);
}

// The tone song with its channels moved: only channel 20 of the 32 is on.
std::vector<std::uint8_t> S3MWithOnlyChannel20()
{
  std::vector<std::uint8_t> file = songgen::WriteS3M(testmod::ToneSong({0}, {64}));
  for (std::size_t c = 0; c < 32; ++c) file[0x40 + c] = c == 20 ? 8 : 255;
  return file;
}

// The tone song's XM with its one sample stored as 4-bit ADPCM of 201
// samples: a 16-byte table and 101 bytes (the last holds one half-byte), the
// file cut right after them.
std::vector<std::uint8_t> XMWithOddAdpcmSample(std::size_t& end)
{
  std::vector<std::uint8_t> file = songgen::WriteXM(testmod::ToneSong({0}, {64}));
  const std::string text(file.begin(), file.end());
  const std::size_t header = text.rfind("sine") - 18;  // the sample header's name is at 18
  file[header] = 201, file[header + 1] = file[header + 2] = file[header + 3] = 0;
  file[header + 17] = 0xAD;
  end = header + 40 + 16 + 101;
  file.resize(end);
  return file;
}

// Worked extents of small layouts: each ends with the block a slip in the
// reading would leave out.
TEST(ModuleExtent, SmallLayoutsEndAtTheirLastBlock)
{
  std::size_t adpcmEnd = 0;
  const std::vector<std::uint8_t> adpcm = XMWithOddAdpcmSample(adpcmEnd);
  const std::vector<std::uint8_t> channel20 = S3MWithOnlyChannel20();
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> File;
    std::uint64_t Extent;
  };
  const TCase cases[] = {
      {"an S3M of its tables alone ends after the pan table", S3MOfTablesAlone(), 0x60 + 2 + 32},
      {"an S3M whose one channel is the 21st has a layout", channel20, channel20.size()},
      {"an XM's odd ADPCM sample ends with its last half-byte", adpcm, adpcmEnd},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ModuleExtent(c.File), c.Extent);
  }
}

TEST(ModuleExtent, OtherFilesAreNotTracked)
{
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(ModuleExtent(text), kNotTracked);
  EXPECT_EQ(ModuleExtent({}), kNotTracked);
}

}  // namespace
