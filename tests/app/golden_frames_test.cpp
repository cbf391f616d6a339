// Golden frames: whole pictures of the headless run pinned by a hash of their
// pixels. Each hash was derived once from render-frames with the same
// arguments, and the PNG was looked at before it was pinned:
//   --frames 1     twenty bubbles at their start corners over black, the logo
//                  at the top-left corner (back buffer);
//   --frames 1201  the frame of the first reshuffle: the window shows the
//                  accumulated trails; the back buffer was cleared after the
//                  copy, so it is black;
//   --frames 1230  one bubble (the first reshuffle's count) with 28 frames of
//                  trail over black, and the logo (back buffer).
// The hashes were cross-checked outside the test: ImageMagick's raw bytes of
// the render-frames PNGs (RGBA for the back buffer, RGB for the window) hashed
// with the same FNV-1a give the same numbers. A change of the artwork changes
// these pictures: derive them anew then, and look again.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "app/headless_run.h"
#include "npmod32_fake.h"

namespace {

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes)
{
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

app::THeadlessResult RenderFrames(std::uint32_t frames)
{
  fakeplug::Reset();
  app::THeadlessOptions options;
  options.Frames = frames;
  return app::RunHeadless(options);
}

}  // namespace

// On the simulated clock a period below the frame's wait would never end the
// wait: the run is refused before it starts.
TEST(GoldenFrames, PeriodBelowTheFramePeriodIsRefused)
{
  app::THeadlessOptions options;
  options.Period = 24;
  try {
    app::RunHeadless(options);
    FAIL() << "a 24 ms period was accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "RunHeadless needs a period of at least 25 ms between idle calls, not 24");
  }
}

TEST(GoldenFrames, FirstFrame)
{
  const auto r = RenderFrames(1);
  EXPECT_EQ(Fnv1a(r.BackRgba), 5189670621151577413ull);
}

TEST(GoldenFrames, FrameOfTheFirstReshuffle)
{
  const auto r = RenderFrames(1201);
  for (std::uint8_t b : r.BackRgba) ASSERT_EQ(b, 0);
  EXPECT_EQ(Fnv1a(r.WindowRgb), 122457841511762948ull);
}

TEST(GoldenFrames, AfterTheFirstReshuffle)
{
  const auto r = RenderFrames(1230);
  EXPECT_EQ(Fnv1a(r.BackRgba), 5826529708376763587ull);
}
