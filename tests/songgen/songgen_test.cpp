/*
 * Three checks hold the song generator and its two committed modules together. The generator is
 * run into a scratch folder and its output compared with the committed S3M and XM, so what the
 * later tests learn from the committed files also holds for the program. The next two tests walk
 * the packed patterns of each format byte by byte. The last plays both files through libxmp,
 * gathers the measurements in one struct per module and compares them as two forms of one song.
 */
#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module_extent.h"
#include "support/files.h"
#include "support/programs.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMusic = fs::path(ORBITS_SOURCE_DIR) / "assets" / "music";

// Both formats store words low byte first: the bytes 04 01 read as 0x0104. The at() calls throw on
// an offset past the end, so a bad pointer in a file fails the test.
unsigned U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

TEST(Songgen, ReproducesTheCommittedModulesByteForByte)
{
  const fs::path out = test_support::MakeScratchFolder("songgen-");
  const test_support::TProgramRun run = test_support::RunProgram(SONGGEN_PATH, {out.string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  for (const char* name : {"song.s3m", "song.xm"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> made = test_support::ReadFile(out / name);
    const std::vector<std::uint8_t> committed = test_support::ReadFile(kMusic / name);
    // Without this, two empty reads would compare equal and pass.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(made.size(), committed.size());
    EXPECT_TRUE(made == committed) << "regenerate with: songgen assets/music";
  }
  fs::remove_all(out);
}

// Walks the 64 rows of a packed S3M pattern; the length word counts itself.
TEST(Songgen, TheS3MFollowsItsLayout)
{
  const std::vector<std::uint8_t> b = test_support::ReadFile(kMusic / "song.s3m");
  // The header reads below that use b[] have no bounds check of their own, so the size must be
  // settled first.
  ASSERT_GT(b.size(), 0x60u);
  EXPECT_EQ(std::string(b.begin() + 0x2C, b.begin() + 0x30), "SCRM");
  EXPECT_EQ(b[0x1C], 0x1A);
  EXPECT_EQ(b[0x1D], 16);
  const unsigned orders = U16(b, 0x20), instruments = U16(b, 0x22), patterns = U16(b, 0x24);
  EXPECT_EQ(orders % 2, 0u);
  EXPECT_EQ(npmod32::ModuleExtent(b), b.size()) << "blocks missing or bytes left over";

  // Orders take one byte each and instrument pointers two, so 4 orders and 3 instruments put this
  // table at 0x60 + 4 + 6 = 0x6A. Its pointers count 16-byte units: 0x0010 means offset 256.
  const std::size_t patternTable = 0x60 + orders + 2 * instruments;
  for (unsigned p = 0; p < patterns; ++p) {
    SCOPED_TRACE("pattern " + std::to_string(p));
    const std::size_t at = std::size_t{U16(b, patternTable + 2 * p)} * 16;
    const std::size_t end = at + U16(b, at);
    std::size_t i = at + 2;
    for (int row = 0; row < 64; ++row) {
      while (i < end && b[i] != 0) {
        // The low five bits are the channel, the high three say which fields follow: 0xE3 is
        // channel 3 with note and instrument, volume, and a two-byte effect, five bytes in all.
        const unsigned what = b[i++];
        EXPECT_LT(what & 0x1F, 8u) << "a channel beyond the eight in use";
        if (what & 0x20) {
          const unsigned note = b[i], instrument = b[i + 1];
          // The high nibble is the octave, the low one the semitone: 0x4B passes, 0x4C does not.
          // 255 means no note.
          EXPECT_TRUE(note == 255 || ((note & 0x0F) < 12 && note >> 4 < 8)) << note;
          EXPECT_LE(instrument, instruments);
          i += 2;
        }
        if (what & 0x40) {
          EXPECT_LE(b[i], 64);
          ++i;
        }
        if (what & 0x80) i += 2;
      }
      ++i;  // the row's end
    }
    // A missing row end also shows here, because the step after each row then carries i past the
    // end.
    EXPECT_EQ(i, end);
  }
  for (unsigned s = 0; s < instruments; ++s) {
    const std::size_t at = std::size_t{U16(b, 0x60 + orders + 2 * s)} * 16;
    EXPECT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(at) + 0x4C,
                          b.begin() + static_cast<std::ptrdiff_t>(at) + 0x50),
              "SCRS");
    const std::uint32_t length = U32(b, at + 0x10), loopEnd = U32(b, at + 0x18);
    EXPECT_LE(loopEnd, length);
  }
}

TEST(Songgen, TheXMFollowsItsLayout)
{
  const std::vector<std::uint8_t> b = test_support::ReadFile(kMusic / "song.xm");
  ASSERT_GT(b.size(), 336u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  EXPECT_EQ(b[37], 0x1A);
  EXPECT_EQ(U16(b, 58), 0x0104u);
  // This size counts from its own offset: 60 + 276 = 336, where the patterns start.
  EXPECT_EQ(U32(b, 60), 276u);
  const unsigned channels = U16(b, 68), patterns = U16(b, 70);
  EXPECT_EQ(channels % 2, 0u);
  EXPECT_EQ(npmod32::ModuleExtent(b), b.size()) << "blocks missing or bytes left over";

  std::size_t at = 336;
  for (unsigned p = 0; p < patterns; ++p) {
    SCOPED_TRACE("pattern " + std::to_string(p));
    EXPECT_EQ(U32(b, at), 9u);
    EXPECT_EQ(b[at + 4], 0);
    const unsigned rows = U16(b, at + 5);
    // Unlike the S3M length word, this size leaves out the 9 header bytes.
    const std::size_t end = at + 9 + U16(b, at + 7);
    std::size_t i = at + 9;
    for (unsigned cell = 0; cell < rows * channels && i < end; ++cell) {
      // A byte with the high bit set is a mask of the fields that follow, so 0x83 brings a note
      // and an instrument. Otherwise the byte is itself the note and all five fields are present.
      unsigned fields = 0x1F;
      if (b[i] & 0x80) fields = b[i++];
      if (fields & 1) {
        EXPECT_LE(b[i], 97);  // a note or key off
        ++i;
      }
      for (unsigned bit : {2u, 4u, 8u, 16u}) i += (fields & bit) ? 1 : 0;
    }
    EXPECT_EQ(i, end) << "the packed data does not hold exactly " << rows << " rows";
    at = end;
  }
}

struct TModuleFacts {
  std::string Format;
  int Channels = 0;
  std::vector<int> Orders;
  int Samples = 0;
  int DurationMs = 0;
  std::vector<double> WindowRms;  // of each 5 s of one pass, in dBFS
  int Peak = 0;
  // The longest run of silence (both channels below -60 dBFS) in one pass and
  // on into the next, as the player loops, in milliseconds.
  double LongestSilenceMs = 0;
};

TModuleFacts Examine(const fs::path& path)
{
  TModuleFacts f;
  xmp_test_info test;
  EXPECT_EQ(xmp_test_module(path.string().c_str(), &test), 0);
  f.Format = test.type;
  xmp_context ctx = xmp_create_context();
  EXPECT_EQ(xmp_load_module(ctx, path.string().c_str()), 0);
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  f.Channels = info.mod->chn;
  for (int i = 0; i < info.mod->len; ++i) f.Orders.push_back(info.mod->xxo[i]);
  f.Samples = info.mod->smp;
  f.DurationMs = info.seq_data[0].duration;

  xmp_start_player(ctx, 44100, 0);
  constexpr std::size_t kWindow = 5 * 44100 * 2;
  std::vector<std::int16_t> pcm(kWindow);
  // The count rounds up: 62000 ms gives 13 windows, the last with only 2 s of song in it.
  for (int done = 0; done < f.DurationMs; done += 5000) {
    xmp_play_buffer(ctx, pcm.data(), static_cast<int>(pcm.size() * 2), 1);
    double sum = 0;
    for (std::int16_t v : pcm) {
      sum += static_cast<double>(v) * v;
      f.Peak = std::max(f.Peak, std::abs(static_cast<int>(v)));
    }
    // The small term keeps pure silence at -120 dB, where the logarithm of zero would be minus
    // infinity.
    f.WindowRms.push_back(10 * std::log10(sum / kWindow / (32768.0 * 32768.0) + 1e-12));
  }
  xmp_end_player(ctx);

  // Again from the start, looping, across the end into the start.
  xmp_start_player(ctx, 44100, 0);
  // 32768 x 10^(-60/20) is 32.8, so magnitudes up to 32 count as quiet.
  constexpr int kQuiet = 33;  // -60 dBFS
  // 44.1 frames per millisecond, two values per frame; multiplying before dividing keeps the
  // fraction. The extra 5000 ms reach into the next pass.
  std::vector<std::int16_t> looped(static_cast<std::size_t>(f.DurationMs + 5000) * 441 / 10 * 2);
  xmp_play_buffer(ctx, looped.data(), static_cast<int>(looped.size() * 2), 0);
  std::size_t run = 0, longest = 0;
  for (std::size_t i = 0; i + 1 < looped.size(); i += 2) {
    const bool quiet = std::abs(looped[i]) < kQuiet && std::abs(looped[i + 1]) < kQuiet;
    // Runs count stereo frames, and one loud channel ends them; 4410 frames are 100 ms.
    run = quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  f.LongestSilenceMs = static_cast<double>(longest) * 1000.0 / 44100;
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return f;
}

TEST(Songgen, BothModulesLoadAndPlayAsOneSong)
{
  const TModuleFacts s3m = Examine(kMusic / "song.s3m");
  const TModuleFacts xm = Examine(kMusic / "song.xm");
  EXPECT_EQ(s3m.Format, "Scream Tracker 3");
  EXPECT_EQ(xm.Format, "Fast Tracker II");
  EXPECT_EQ(s3m.Channels, 8);
  EXPECT_EQ(xm.Channels, s3m.Channels);
  EXPECT_EQ(xm.Orders, s3m.Orders);
  EXPECT_EQ(xm.Samples, s3m.Samples);
  EXPECT_GE(s3m.DurationMs, 45000);
  EXPECT_LE(s3m.DurationMs, 90000);
  EXPECT_EQ(xm.DurationMs, s3m.DurationMs);

  // The same loudness through the song, and no clipping in either.
  ASSERT_EQ(xm.WindowRms.size(), s3m.WindowRms.size());
  // The index runs over both lists, hence the fatal size check before it.
  for (std::size_t i = 0; i < s3m.WindowRms.size(); ++i) {
    SCOPED_TRACE("from " + std::to_string(5 * i) + " s");
    EXPECT_GT(s3m.WindowRms[i], -35.0) << "near silence";
    EXPECT_NEAR(xm.WindowRms[i], s3m.WindowRms[i], 1.0);
  }
  // 29000 of 32768 is about 1.06 dB below full scale.
  for (const TModuleFacts* f : {&s3m, &xm}) EXPECT_LT(f->Peak, 29000) << "less than 1 dB of headroom";

  // The end flows into the start: no pause longer than the song's own rests.
  for (const TModuleFacts* f : {&s3m, &xm}) EXPECT_LE(f->LongestSilenceMs, 100.0) << "a pause in the music";
}

}  // namespace
