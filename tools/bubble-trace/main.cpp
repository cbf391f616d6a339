// bubble-trace --frames N [--period P] [--every K]
//
// Runs the bubble field alone, through the frame step's own code, for N
// frames with idle calls P ms apart (default 25): the bubbles' part of the
// frame (StepBubbles: each active bubble's corner is taken, then the bubble is
// advanced) around the centre of the main window's viewport, then the
// reshuffle. Prints the start angles and the 125 orbit steps a reshuffle can
// draw; every K frames (default 10000) and after the last frame: the frame,
// the bubble count, an FNV-1a hash of every corner of every frame so far, and
// all twenty angles. Angles are printed as their 64-bit mantissa and exponent,
// so two builds whose outputs are equal computed the same values bit for bit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/bubble_field.h"
#include "app/form_description.h"
#include "dib/win_dib.h"
#include "platform/system.h"

namespace {

using animation::Extended;

void PrintBits(Extended x)
{
  int exponent = 0;
  const Extended m = std::frexp(x, &exponent);
  const auto mantissa = static_cast<unsigned long long>(std::ldexp(std::fabs(m), animation::kExtendedDigits));
  std::printf(" %s%016llx:%d", m < 0 ? "-" : "", mantissa, exponent);
}

std::uint64_t Mix(std::uint64_t h, std::int32_t v)
{
  for (int i = 0; i < 4; ++i) h = (h ^ ((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  return h;
}

// The centre the frame step circles, from the main window's description.
animation::TPoint ViewportCentre()
{
  for (const app::TComponentDescription& c : app::Form1Description().Components)
    if (std::strcmp(c.Name, "Image2") == 0) return animation::OrbitCentre(c.Width, c.Height);
  std::fprintf(stderr, "bubble-trace: the form description has no viewport\n");
  std::exit(1);
}

bool ParseCount(const char* text, unsigned long& value)
{
  if (!text || !*text || *text == '-') return false;
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
  unsigned long frames = 0, period = 25, every = 10000;
  bool haveFrames = false;
  for (int i = 1; i < argc; i += 2) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = false;
    if (std::strcmp(argv[i], "--frames") == 0)
      ok = haveFrames = ParseCount(value, frames);
    else if (std::strcmp(argv[i], "--period") == 0)
      ok = ParseCount(value, period) && period > 0;
    else if (std::strcmp(argv[i], "--every") == 0)
      ok = ParseCount(value, every) && every > 0;
    if (!ok) {
      std::fprintf(stderr, "usage: bubble-trace --frames N [--period P] [--every K]\n");
      return 2;
    }
  }
  if (!haveFrames) {
    std::fprintf(stderr, "usage: bubble-trace --frames N [--period P] [--every K]\n");
    return 2;
  }

  animation::TBubbles bubbles{};
  animation::InitBubbles(bubbles);
  std::printf("start");
  for (const auto& b : bubbles) PrintBits(b.OrbitAngle);
  std::printf("\nsteps");
  for (int n = 0; n < 125; ++n) PrintBits(animation::ExtendedQuotient(n, 1000));
  std::printf("\n");

  auto back = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(1, 1);
  platform::RandSeed = 0;
  std::int32_t count = animation::kBubbleCount;
  std::uint32_t reshuffleTick = 0;
  const animation::TPoint centre = ViewportCentre();
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned long frame = 1; frame <= frames; ++frame) {
    animation::StepBubbles(
        bubbles, count, centre.X, centre.Y,
        [&](const animation::TBubble&, animation::TPoint corner) { hash = Mix(Mix(hash, corner.X), corner.Y); });
    animation::ReshuffleBubbles(static_cast<std::uint32_t>(frame * period), bubbles, count, reshuffleTick, *back);
    if (frame % every == 0 || frame == frames) {
      std::printf("frame %lu count %d corners %016llx", frame, static_cast<int>(count),
                  static_cast<unsigned long long>(hash));
      for (const auto& b : bubbles) PrintBits(b.OrbitAngle);
      std::printf("\n");
    }
  }
  return 0;
}
