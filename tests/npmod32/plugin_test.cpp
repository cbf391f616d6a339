// The real plug-in, heard through SDL's disk audio driver (in the browser
// build, its Web Audio driver, recorded by the test): the output goes to a
// file as raw 16-bit stereo, written as fast as the mixer runs.
#include "platform/npmod32.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "disk_output.h"
#include "support/system_calls.h"
#include "test_modules.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Asks for looping, so a module played with this text repeats; tests that need the music to end
// pass their own text with loop set to false.
constexpr const char* kComponentText =
    "controls|stereo|loop|true|vucolor|#0000ff|bgcolor|#000000|vucolorhi|#ffffff|spcolor|#0000ff|spcolorhi|#ffff00";
const fs::path kMusic = fs::path(ORBITS_SOURCE_DIR) / "assets" / "music";

// SDL reads the driver's variables when the first instance joins the audio
// subsystem and when a device opens, so each test sets them before creating one.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("npmod32-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::create_directories(dir_);
    output_ = dir_ / "output.raw";
    disk_ = std::make_unique<testmod::TDiskOutput>(output_);
    test_support::SetEnvironment("SDL_AUDIODRIVER", testmod::TDiskOutput::kDriver);
    test_support::SetEnvironment("SDL_DISKAUDIOFILE", disk_->DriverPath().c_str());
    // No pause between buffers. SDL's Windows build returns every variable
    // in one buffer, so the file name it reads first would become the delay
    // it reads next: the delay is given the same text, which reads as 0.
    test_support::SetEnvironment("SDL_DISKAUDIODELAY", disk_->DriverPath().c_str());
  }

  void TearDown() override
  {
    disk_.reset();
    std::error_code error;
    fs::remove_all(dir_, error);
  }

  std::size_t OutputSize() const
  {
    disk_->Settle();
    std::error_code error;
    const auto size = fs::file_size(output_, error);
    return error ? 0 : static_cast<std::size_t>(size);
  }

  // Waits until the driver has written at least `bytes`; the disk driver runs
  // far faster than real time, so the limit only guards against a stall.
  void WaitForOutput(std::size_t bytes) const
  {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (OutputSize() < bytes) {
      // A fatal failure returns only from this helper; the calling test records it and goes on
      // with its next statement.
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the audio output stalled";
      std::this_thread::sleep_for(1ms);
    }
  }

  // The offset of the first sound at or after `from`, waiting for it through
  // at most `limit` bytes of output; SIZE_MAX (and a failure) when none comes.
  std::size_t WaitForSound(std::size_t from, std::size_t limit = testmod::BytesFor(10000)) const
  {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::size_t scanned = from;
    // The deadline ends the wait when the output stalls, the byte limit when output keeps coming
    // but stays silent.
    while (std::chrono::steady_clock::now() < deadline && scanned < from + limit) {
      // One frame of 16-bit stereo takes 4 bytes, so a size of 4099 is rounded down to 4096 and a
      // half-written frame is left for the next round.
      const std::size_t size = std::min(OutputSize(), from + limit) / 4 * 4;
      if (size > scanned) {
        const std::vector<std::uint8_t> chunk = Output(scanned, size);
        const std::size_t at = testmod::FirstSound(chunk, 0);
        // The offset found is relative to the chunk, so the chunk's own start is added to give a
        // position in the file.
        if (at < chunk.size()) return scanned + at;
        // Advances by the whole frames actually read, so nothing is skipped if the read returned
        // less than asked.
        scanned += chunk.size() / 4 * 4;
      }
      std::this_thread::sleep_for(1ms);
    }
    ADD_FAILURE() << "no sound after offset " << from;
    return SIZE_MAX;
  }

  // The recorded output in [from, to), read without waiting for the rest.
  std::vector<std::uint8_t> Output(std::size_t from, std::size_t to) const
  {
    disk_->Settle();
    return testmod::ReadRange(output_, from, to);
  }

  // Files go into the test's own folder and vanish with it in TearDown, so their paths are good
  // for one test only.
  fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
  {
    const fs::path path = dir_ / name;
    testmod::WriteBytes(path, bytes);
    return path;
  }

  fs::path dir_;
  fs::path output_;
  std::unique_ptr<testmod::TDiskOutput> disk_;
};

TEST_F(DiskAudio, TheSoundtrackPlaysAudiblyAndStops)
{
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  ASSERT_NE(h, 0u);
  ModPlug_Load(h, (kMusic / "song.s3m").string().c_str());
  EXPECT_EQ(ModPlug_IsReady(h), 1);
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);

  const std::size_t start = OutputSize();
  ModPlug_Play(h);
  EXPECT_EQ(ModPlug_IsPlaying(h), 1);
  const std::size_t sound = WaitForSound(start);
  ASSERT_NE(sound, SIZE_MAX);
  WaitForOutput(sound + testmod::BytesFor(3000));
  EXPECT_GT(testmod::PeakIn(Output(sound, sound + testmod::BytesFor(3000))), testmod::kAudible);

  ModPlug_Stop(h);
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);
  EXPECT_EQ(ModPlug_IsReady(h), 1);
  const std::size_t stopped = OutputSize();
  WaitForOutput(stopped + testmod::BytesFor(500));
  // A buffer that was being mixed when Stop came may still follow.
  EXPECT_EQ(testmod::PeakIn(Output(stopped + testmod::BytesFor(100), stopped + testmod::BytesFor(500))), 0);
  ModPlug_Destroy(h);
}

TEST_F(DiskAudio, LoopingPlaysOnPastTheEndAndPlayingOnceStopsThere)
{
  const fs::path tone = Write("tone.s3m", songgen::WriteS3M(testmod::ToneSong({0}, {64})));
  const std::size_t pattern = testmod::BytesFor(testmod::kPatternMs);
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    const ModPlugHandle h = ModPlug_CreateEx(loop ? kComponentText : "controls|stereo|loop|false");
    ModPlug_Load(h, tone.string().c_str());
    ASSERT_EQ(ModPlug_IsReady(h), 1);
    ModPlug_Play(h);
    const std::size_t sound = WaitForSound(0);
    ASSERT_NE(sound, SIZE_MAX);
    WaitForOutput(sound + 4 * pattern);
    EXPECT_EQ(ModPlug_IsPlaying(h), loop ? 1 : 0);
    const std::vector<std::uint8_t> raw = Output(sound, sound + 4 * pattern);
    ModPlug_Destroy(h);

    EXPECT_GT(testmod::PeakIn(raw, 0, pattern - testmod::BytesFor(50)), testmod::kAudible);
    const int after = testmod::PeakIn(raw, pattern + testmod::BytesFor(50), 4 * pattern);
    if (loop)
      EXPECT_GT(after, testmod::kAudible);
    else
      EXPECT_EQ(after, 0);
  }
}

TEST_F(DiskAudio, PlayAfterTheEndStartsAgain)
{
  const fs::path tone = Write("tone.xm", songgen::WriteXM(testmod::ToneSong({0}, {64})));
  const ModPlugHandle h = ModPlug_CreateEx("loop|false");
  ModPlug_Load(h, tone.string().c_str());
  ModPlug_Play(h);
  const std::size_t first = WaitForSound(0);
  ASSERT_NE(first, SIZE_MAX);
  WaitForOutput(first + testmod::BytesFor(2 * testmod::kPatternMs));
  ASSERT_EQ(ModPlug_IsPlaying(h), 0);

  const std::size_t again = OutputSize();
  ModPlug_Play(h);
  EXPECT_EQ(ModPlug_IsPlaying(h), 1);
  EXPECT_NE(WaitForSound(again), SIZE_MAX);
  ModPlug_Destroy(h);
}

TEST_F(DiskAudio, SetCurrentPositionSeeksInMilliseconds)
{
  // A quiet pattern, then a loud one: the first sound tells where play began.
  const fs::path twoParts = Write("two.xm", songgen::WriteXM(testmod::ToneSong({0, 1}, {16, 64})));
  for (const int position : {0, testmod::kPatternMs}) {
    SCOPED_TRACE(position);
    const ModPlugHandle h = ModPlug_CreateEx("loop|false");
    ModPlug_Load(h, twoParts.string().c_str());
    ModPlug_SetCurrentPosition(h, position);
    ModPlug_Play(h);
    const std::size_t sound = WaitForSound(0, testmod::BytesFor(10000));
    ASSERT_NE(sound, SIZE_MAX);
    WaitForOutput(sound + testmod::BytesFor(500));
    const int peak = testmod::PeakIn(Output(sound, sound + testmod::BytesFor(500)));
    ModPlug_Destroy(h);
    if (position == 0)
      EXPECT_LT(peak, testmod::kAudible);
    else
      EXPECT_GT(peak, testmod::kAudible);
  }
}

TEST_F(DiskAudio, MissingEmptyAndDamagedFilesLeaveTheInstanceNotReady)
{
  const std::vector<std::uint8_t> s3m = test_support::ReadFile(kMusic / "song.s3m");
  const std::vector<std::uint8_t> xm = test_support::ReadFile(kMusic / "song.xm");
  ASSERT_FALSE(s3m.empty());
  std::vector<std::uint8_t> noise(4096);
  std::uint32_t seed = 12345;
  for (std::uint8_t& b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  const auto cut = [](const std::vector<std::uint8_t>& v, std::size_t n) {
    return std::vector<std::uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
  };
  const fs::path good = Write("good.s3m", songgen::WriteS3M(testmod::ToneSong({0}, {64})));
  fs::create_directories(dir_ / "folder.s3m");

  struct TCase {
    const char* Name;
    fs::path Path;
  };
  const TCase cases[] = {
      {"missing", dir_ / "nothing-here.s3m"},
      {"empty", Write("empty.s3m", {})},
      {"a folder", dir_ / "folder.s3m"},
      {"random bytes", Write("noise.s3m", noise)},
      {"S3M cut in its header", Write("cut-header.s3m", cut(s3m, 0x50))},
      {"S3M cut in its patterns", Write("cut-patterns.s3m", cut(s3m, 1500))},
      {"S3M cut in its samples", Write("cut-half.s3m", cut(s3m, s3m.size() / 2))},
      {"S3M one byte short", Write("cut-one.s3m", cut(s3m, s3m.size() - 1))},
      {"XM cut in its samples", Write("cut-half.xm", cut(xm, xm.size() / 2))},
      {"XM cut in its header", Write("cut-header.xm", cut(xm, 100))},
      // Formats libxmp plays that the plug-in does not take, whatever the name.
      {"a MOD named .s3m", Write("mod.s3m", testmod::ModWithoutSampleData())},
      {"a DIGI Booster module named .xm", Write("digi.xm", testmod::DigiWithoutChannels())},
  };
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ModPlug_Load(h, good.string().c_str());
    ASSERT_EQ(ModPlug_IsReady(h), 1);
    ModPlug_Play(h);
    ModPlug_Load(h, c.Path.string().c_str());
    EXPECT_EQ(ModPlug_IsReady(h), 0);
    EXPECT_EQ(ModPlug_IsPlaying(h), 0);
    ModPlug_Play(h);
    EXPECT_EQ(ModPlug_IsPlaying(h), 0);
    ModPlug_SetCurrentPosition(h, 1000);
  }
  ModPlug_Load(h, nullptr);
  EXPECT_EQ(ModPlug_IsReady(h), 0);
  EXPECT_EQ(ModPlug_Destroy(h), 1);
}

TEST_F(DiskAudio, AModuleWithNothingToPlayGivesSilence)
{
  // An XM whose order list is empty loads, but libxmp ends it at once.
  const fs::path empty = Write("empty-song.xm", songgen::WriteXM(testmod::ToneSong({}, {64})));
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  ModPlug_Load(h, empty.string().c_str());
  ASSERT_EQ(ModPlug_IsReady(h), 1);
  const std::size_t start = OutputSize();
  ModPlug_Play(h);
  WaitForOutput(start + testmod::BytesFor(1000));
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);
  EXPECT_EQ(testmod::PeakIn(Output(0, OutputSize())), 0);
  ModPlug_Destroy(h);
}

TEST_F(DiskAudio, TempoZeroPlaysWithoutASetPositionAndEveryCallReturns)
{
  // Play straight after Load, with no position set in between, then each
  // call in turn while the audio thread mixes; a callback that spun with the
  // device lock held would leave the next call waiting (the test's timeout).
  const fs::path slow = Write("slow.s3m", testmod::S3MWithTiming(0, 0));
  const ModPlugHandle h = ModPlug_CreateEx("loop|true");
  ModPlug_Load(h, slow.string().c_str());
  ASSERT_EQ(ModPlug_IsReady(h), 1);
  ModPlug_Play(h);
  const std::size_t sound = WaitForSound(0);
  ASSERT_NE(sound, SIZE_MAX);
  EXPECT_EQ(ModPlug_IsPlaying(h), 1);
  ModPlug_SetCurrentPosition(h, 500);
  ModPlug_Stop(h);
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);
  ModPlug_Play(h);
  EXPECT_EQ(ModPlug_IsPlaying(h), 1);
  EXPECT_EQ(ModPlug_Destroy(h), 1);
}

TEST_F(DiskAudio, DestroyWhilePlayingEndsTheOutput)
{
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  ModPlug_SetWindow(h, reinterpret_cast<void*>(0x1234));
  ModPlug_Load(h, (kMusic / "song.xm").string().c_str());
  ASSERT_EQ(ModPlug_IsReady(h), 1);
  ModPlug_Play(h);
  WaitForOutput(testmod::BytesFor(1000));
  EXPECT_EQ(ModPlug_Destroy(h), 1);
  const std::size_t ended = OutputSize();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(OutputSize(), ended);
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The module helper's process on Linux (Windows' is helper_test.cpp's; the
// browser has none).

// The process ids of this process's children.
std::vector<pid_t> Children()
{
  std::vector<pid_t> children;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    for (pid_t pid; list >> pid;) children.push_back(pid);
  }
  return children;
}

TEST_F(DiskAudio, AHelperKilledFromOutsideOnlySilencesTheInstance)
{
  const fs::path tone = Write("tone.s3m", songgen::WriteS3M(testmod::ToneSong({0}, {64})));
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  ModPlug_Load(h, tone.c_str());
  ModPlug_Play(h);
  ASSERT_NE(WaitForSound(0), SIZE_MAX);
  const std::vector<pid_t> helpers = Children();
  ASSERT_EQ(helpers.size(), 1u);
  ASSERT_EQ(::kill(helpers[0], SIGKILL), 0);

  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (ModPlug_IsPlaying(h) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);
  EXPECT_EQ(ModPlug_IsReady(h), 0);
  EXPECT_TRUE(Children().empty()) << "a zombie is left";
  const std::size_t silent = OutputSize();
  WaitForOutput(silent + testmod::BytesFor(300));
  EXPECT_EQ(testmod::PeakIn(Output(silent + testmod::BytesFor(100), silent + testmod::BytesFor(300))), 0);

  ModPlug_Load(h, tone.c_str());
  EXPECT_EQ(ModPlug_IsReady(h), 1);
  const std::size_t again = OutputSize();
  ModPlug_Play(h);
  EXPECT_NE(WaitForSound(again), SIZE_MAX);
  EXPECT_EQ(ModPlug_Destroy(h), 1);
  EXPECT_TRUE(Children().empty());
}

TEST_F(DiskAudio, TheHelperLoadsNoLibraryFromTheWorkingFolder)
{
  // A libxmp.so.4 in the working folder, named by an empty entry of
  // LD_LIBRARY_PATH: the helper starts in the root folder and never sees it.
  const fs::path planted = dir_ / "planted";
  fs::create_directories(planted);
  fs::copy_file(fs::path(ORBITS_PLANTED_DIR) / "libxmp.so.4", planted / "libxmp.so.4");
  const fs::path marker = dir_ / "marker";
  const fs::path tone = Write("tone.xm", songgen::WriteXM(testmod::ToneSong({0}, {64})));
  const fs::path before = fs::current_path();
  fs::current_path(planted);
  setenv("LD_LIBRARY_PATH", "/usr/local/lib:", 1);
  setenv("ORBITS_PLANTED_MARKER", marker.c_str(), 1);
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  ModPlug_Load(h, tone.c_str());
  ModPlug_Play(h);
  const std::size_t sound = WaitForSound(0);
  ModPlug_Destroy(h);
  unsetenv("LD_LIBRARY_PATH");
  unsetenv("ORBITS_PLANTED_MARKER");
  fs::current_path(before);
  EXPECT_NE(sound, SIZE_MAX);
  EXPECT_FALSE(fs::exists(marker)) << "the helper loaded the planted libxmp.so.4";
}
#endif

TEST(Plugin, WithoutAnAudioDeviceAnInstanceIsNeverReady)
{
  test_support::SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
  const ModPlugHandle h = ModPlug_CreateEx(kComponentText);
  ASSERT_NE(h, 0u);
  ModPlug_Load(h, (kMusic / "song.s3m").string().c_str());
  EXPECT_EQ(ModPlug_IsReady(h), 0);
  ModPlug_Play(h);
  EXPECT_EQ(ModPlug_IsPlaying(h), 0);
  EXPECT_EQ(ModPlug_Destroy(h), 1);
}

TEST(Plugin, MalformedParameterTextsStillMakeAnInstance)
{
  test_support::SetEnvironment("SDL_AUDIODRIVER", testmod::TDiskOutput::kQuietDriver);
  const std::string longText = "loop|" + std::string(200000, 't');
  for (const char* text : {"", "loop", "loop|true|", "controls|stereo|loop", "|||", longText.c_str()}) {
    const ModPlugHandle h = ModPlug_CreateEx(text);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(ModPlug_Destroy(h), 1);
  }
  const ModPlugHandle h = ModPlug_CreateEx(nullptr);
  EXPECT_NE(h, 0u);
  ModPlug_Destroy(h);
}

TEST(Plugin, UnknownHandlesAreHarmless)
{
  test_support::SetEnvironment("SDL_AUDIODRIVER", testmod::TDiskOutput::kQuietDriver);
  const ModPlugHandle first = ModPlug_CreateEx(kComponentText);
  const ModPlugHandle second = ModPlug_CreateEx(kComponentText);
  EXPECT_NE(first, second);
  ASSERT_EQ(ModPlug_Destroy(first), 1);

  for (const ModPlugHandle h : {ModPlugHandle{0}, first, ModPlugHandle{0xDEADBEEF}}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(ModPlug_SetWindow(h, nullptr), 0);
    EXPECT_EQ(ModPlug_Load(h, (kMusic / "song.s3m").string().c_str()), 0);
    EXPECT_EQ(ModPlug_SetCurrentPosition(h, 0), 0);
    EXPECT_EQ(ModPlug_Play(h), 0);
    EXPECT_EQ(ModPlug_IsReady(h), 0);
    EXPECT_EQ(ModPlug_IsPlaying(h), 0);
    EXPECT_EQ(ModPlug_Stop(h), 0);
    EXPECT_EQ(ModPlug_Destroy(h), 0);
  }
  // The live instance is untouched by all that.
  EXPECT_EQ(ModPlug_Load(second, (kMusic / "song.s3m").string().c_str()), 1);
  EXPECT_EQ(ModPlug_IsReady(second), 1);
  EXPECT_EQ(ModPlug_Destroy(second), 1);
}

}  // namespace
