// The module stream without an audio device: its states, the formats it
// takes, how it cuts frames into buffers, and what hostile modules give.
#include "module_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "test_modules.h"

namespace {

using npmod32::TFrameFeed;
using npmod32::TModuleStream;
using npmod32::TPlayEvent;
using npmod32::TPlayState;
using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kMusic = std::filesystem::path(ORBITS_SOURCE_DIR) / "assets" / "music";

TEST(PlayState, EveryCallInEveryState)
{
  using enum TPlayState;
  using E = TPlayEvent;
  struct TRow {
    TPlayState From;
    TPlayEvent Event;
    TPlayState To;
    bool Rewind;
  };
  const TRow rows[] = {
      {Empty, E::Loaded, Stopped, false},   {Stopped, E::Loaded, Stopped, false},
      {Playing, E::Loaded, Stopped, false}, {Finished, E::Loaded, Stopped, false},
      {Empty, E::Unloaded, Empty, false},   {Stopped, E::Unloaded, Empty, false},
      {Playing, E::Unloaded, Empty, false}, {Finished, E::Unloaded, Empty, false},
      {Empty, E::Play, Empty, false},       {Stopped, E::Play, Playing, false},
      {Playing, E::Play, Playing, false},   {Finished, E::Play, Playing, true},
      {Empty, E::Stop, Empty, false},       {Stopped, E::Stop, Stopped, false},
      {Playing, E::Stop, Stopped, false},   {Finished, E::Stop, Finished, false},
      {Empty, E::Seek, Empty, false},       {Stopped, E::Seek, Stopped, false},
      {Playing, E::Seek, Playing, false},   {Finished, E::Seek, Stopped, true},
      {Empty, E::Ended, Empty, false},      {Stopped, E::Ended, Stopped, false},
      {Playing, E::Ended, Finished, false}, {Finished, E::Ended, Finished, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(row.From) << ", event "
                                    << static_cast<int>(row.Event));
    const npmod32::TTransition t = npmod32::Transition(row.From, row.Event);
    EXPECT_EQ(t.Next, row.To);
    EXPECT_EQ(t.Rewind, row.Rewind);
  }
}

// A source of frames with the given sizes, each filled with the next values
// of one counter, so that the output shows order and losses.
class TCountingFrames {
 public:
  explicit TCountingFrames(std::vector<std::size_t> sizes) : sizes_(std::move(sizes)) {}
  bool operator()(std::span<const std::uint8_t>& frame)
  {
    ++asked_;
    if (next_ == sizes_.size()) return false;
    frames_.emplace_back(sizes_[next_++]);
    for (std::uint8_t& b : frames_.back()) b = counter_++;
    frame = frames_.back();
    return true;
  }
  int Asked() const { return asked_; }

 private:
  std::vector<std::size_t> sizes_;
  std::size_t next_ = 0;
  std::vector<Bytes> frames_;  // kept alive: the feed points into them
  std::uint8_t counter_ = 1;
  int asked_ = 0;
};

TEST(FrameFeed, CarriesWhatABufferCannotTakeIntoTheNext)
{
  TCountingFrames frames({3, 0, 5, 7, 1});  // 16 bytes: 1..16
  TFrameFeed feed;
  Bytes out;
  for (std::size_t length : {4, 4, 6}) {
    Bytes buffer(length, 0xEE);
    EXPECT_TRUE(feed.Fill(buffer.data(), buffer.size(), frames));
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  Bytes expected(14);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(out, expected);

  // The end of the music: the two bytes left, then silence.
  Bytes last(6, 0xEE);
  EXPECT_FALSE(feed.Fill(last.data(), last.size(), frames));
  EXPECT_EQ(last, (Bytes{15, 16, 0, 0, 0, 0}));
}

TEST(FrameFeed, FramesWithoutSamplesEndTheMusicInsteadOfSpinning)
{
  // For ever empty, as libxmp's frames are at a tempo of 0.
  int asked = 0;
  const auto silent = [&asked](std::span<const std::uint8_t>& frame) {
    ++asked;
    frame = {};
    return true;
  };
  TFrameFeed feed;
  Bytes buffer(4096, 0xEE);
  EXPECT_FALSE(feed.Fill(buffer.data(), buffer.size(), silent));
  EXPECT_EQ(asked, npmod32::kMaxEmptyFrames);
  EXPECT_EQ(buffer, Bytes(4096, 0));

  // Fewer empty frames in a row than the bound are passed over.
  std::vector<std::size_t> sizes(npmod32::kMaxEmptyFrames - 1, 0);
  sizes.push_back(4);
  TCountingFrames gaps(sizes);
  Bytes four(4);
  EXPECT_TRUE(feed.Fill(four.data(), four.size(), gaps));
  EXPECT_EQ(four, (Bytes{1, 2, 3, 4}));
}

// The bound the feed promises, in numbers: 63 empty frames in a row are
// passed over and the 64th ends the music, and a frame with samples starts
// the count again, so separate gaps of one fill never add up.
TEST(FrameFeed, SixtyFourEmptyFramesInARowEndTheMusic)
{
  struct TCase {
    const char* Name;
    std::vector<std::size_t> Frames;
    bool More;
    Bytes Out;
  };
  const auto gap = [](std::size_t n) { return std::vector<std::size_t>(n, 0); };
  const auto join = [](std::initializer_list<std::vector<std::size_t>> parts) {
    std::vector<std::size_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const TCase cases[] = {
      {"63 empty, then samples", join({gap(63), {4}}), true, {1, 2, 3, 4}},
      {"64 empty, then samples", join({gap(64), {4}}), false, {0, 0, 0, 0}},
      {"two gaps of 40 around samples", join({gap(40), {2}, gap(40), {2}}), true, {1, 2, 3, 4}},
      {"samples, then 64 empty", join({{2}, gap(64), {2}}), false, {1, 2, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCountingFrames frames(c.Frames);
    TFrameFeed feed;
    Bytes out(4, 0xEE);
    EXPECT_EQ(feed.Fill(out.data(), out.size(), frames), c.More);
    EXPECT_EQ(out, c.Out);
  }
}

Bytes Read(const char* name) { return test_support::ReadFile(kMusic / name); }

TEST(ModuleStream, TakesOnlyS3MAndXMByContent)
{
  const Bytes s3m = Read("song.s3m"), xm = Read("song.xm");
  ASSERT_FALSE(s3m.empty());
  ASSERT_FALSE(xm.empty());
  // An S3M by its own layout whose title begins with the signature of an
  // Impulse Tracker module, which libxmp tests for before S3M.
  songgen::TSong impulse = testmod::ToneSong({0}, {64});
  impulse.Title = "IMPM tone";
  Bytes lateSignature = xm;  // an XM signature one byte in is no XM
  lateSignature.insert(lateSignature.begin(), ' ');
  Bytes typeless = s3m;  // without the type byte libxmp's S3M test wants
  typeless[0x1D] = 0;
  struct TCase {
    const char* Name;
    Bytes File;
    bool Taken;
  };
  const TCase cases[] = {
      {"the soundtrack's S3M", s3m, true},
      {"the soundtrack's XM", xm, true},
      {"a tone S3M", songgen::WriteS3M(testmod::ToneSong({0}, {64})), true},
      {"a tone XM", songgen::WriteXM(testmod::ToneSong({0}, {64})), true},
      {"a 6-channel MOD with samples without data", testmod::ModWithoutSampleData(), false},
      {"a DIGI Booster module without channels", testmod::DigiWithoutChannels(), false},
      {"an S3M without channels", songgen::WriteS3M(testmod::SongWithoutChannels()), false},
      {"an XM without channels", songgen::WriteXM(testmod::SongWithoutChannels()), false},
      {"an XM signature one byte late", lateSignature, false},
      {"an S3M that libxmp reads as another format", songgen::WriteS3M(impulse), false},
      {"an S3M without its type byte", typeless, false},
      {"nothing", {}, false},
  };
  std::vector<TCase> all(std::begin(cases), std::end(cases));
  const std::vector<testmod::TNamedFile> shapes = testmod::OctaMedShapes();
  for (const testmod::TNamedFile& shape : shapes) all.push_back({shape.Name.c_str(), shape.Bytes, false});
  for (const TCase& c : all) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(npmod32::IsPlayableModule(c.File), c.Taken);
    TModuleStream stream(true);
    EXPECT_EQ(stream.Load(c.File), c.Taken);
    EXPECT_EQ(stream.State(), c.Taken ? TPlayState::Stopped : TPlayState::Empty);
    stream.Play();
    EXPECT_EQ(stream.State(), c.Taken ? TPlayState::Playing : TPlayState::Empty);
    Bytes buffer(4096, 0xEE);
    stream.Render(buffer.data(), buffer.size());
    if (!c.Taken) {
      EXPECT_EQ(buffer, Bytes(4096, 0));
    }
  }
}

TEST(ModuleStream, TheCommittedReproducersAreTheseFixtures)
{
  // The fuzz corpus and the program's end-to-end test use them as files.
  const std::filesystem::path corpus = std::filesystem::path(ORBITS_SOURCE_DIR) / "tests/fuzz/corpus/module";
  EXPECT_EQ(test_support::ReadFile(corpus / "mod-6chn-samples-without-data.mod"), testmod::ModWithoutSampleData());
  EXPECT_EQ(test_support::ReadFile(corpus / "digi-without-channels.digi"), testmod::DigiWithoutChannels());
  EXPECT_EQ(test_support::ReadFile(corpus / "s3m-tempo0-speed0.s3m"), testmod::S3MWithTiming(0, 0));
  for (const testmod::TNamedFile& shape : testmod::OctaMedShapes())
    EXPECT_EQ(test_support::ReadFile(corpus / shape.Name), shape.Bytes) << shape.Name;
}

TEST(ModuleStream, ALoadThatFailsLetsTheOldModuleGo)
{
  TModuleStream stream(true);
  ASSERT_TRUE(stream.Load(Read("song.xm")));
  stream.Play();
  EXPECT_FALSE(stream.Load(testmod::ModWithoutSampleData()));
  EXPECT_EQ(stream.State(), TPlayState::Empty);
  stream.Seek(1000);
  stream.Play();
  EXPECT_EQ(stream.State(), TPlayState::Empty);
}

// Renders until the stream leaves Playing or `buffers` buffers are done;
// returns the loudest sample heard.
int RenderFor(TModuleStream& stream, int buffers)
{
  Bytes buffer(4096);
  int peak = 0;
  for (int i = 0; i < buffers && stream.State() == TPlayState::Playing; ++i) {
    stream.Render(buffer.data(), buffer.size());
    peak = std::max(peak, testmod::PeakIn(buffer));
  }
  return peak;
}

TEST(ModuleStream, TempoOrSpeedZeroPlaysToItsEnd)
{
  // libxmp's S3M reader takes a tempo of 0 as its lowest tempo and a speed of
  // 0 as the default; either way the module plays through and ends once.
  for (const auto& [tempo, speed] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{250, 0}}) {
    SCOPED_TRACE(testing::Message() << "tempo " << tempo << ", speed " << speed);
    TModuleStream stream(false);
    ASSERT_TRUE(stream.Load(testmod::S3MWithTiming(tempo, speed)));
    stream.Play();
    EXPECT_GT(RenderFor(stream, 4000), testmod::kAudible);
    EXPECT_EQ(stream.State(), TPlayState::Finished);
  }
}

// After a seek the next buffer holds only music from the new place: what the
// frame before it had left is dropped. Pattern 0 sounds, pattern 1 is silent;
// the buffers are shorter than a frame, so one is always part-used.
TEST(ModuleStream, ASeekDropsWhatWasMixedBeforeIt)
{
  TModuleStream stream(true);
  ASSERT_TRUE(stream.Load(songgen::WriteXM(testmod::ToneSong({0, 1}, {64, 0}))));
  stream.Play();
  Bytes buffer(1000);
  for (int i = 0; i < 8; ++i) stream.Render(buffer.data(), buffer.size());
  ASSERT_GT(testmod::PeakIn(buffer), testmod::kAudible);
  stream.Seek(testmod::kPatternMs + 200);
  stream.Render(buffer.data(), buffer.size());
  EXPECT_LT(testmod::PeakIn(buffer), testmod::kAudible);
}

TEST(ModuleStream, PlayAfterTheEndStartsAgainAndSeekRewindsFirst)
{
  TModuleStream stream(false);
  ASSERT_TRUE(stream.Load(songgen::WriteXM(testmod::ToneSong({0}, {64}))));
  stream.Play();
  RenderFor(stream, 1000);
  ASSERT_EQ(stream.State(), TPlayState::Finished);
  stream.Play();
  EXPECT_GT(RenderFor(stream, 20), testmod::kAudible);

  RenderFor(stream, 1000);
  ASSERT_EQ(stream.State(), TPlayState::Finished);
  stream.Seek(0);
  EXPECT_EQ(stream.State(), TPlayState::Stopped);
  stream.Play();
  EXPECT_GT(RenderFor(stream, 20), testmod::kAudible);
}

}  // namespace
