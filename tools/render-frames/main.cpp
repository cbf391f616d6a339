// render-frames --frames N --period P --out BACK.png [--window WIN.png] [--start T]
//
// Runs the intro headless for N frames (see app/headless_run.h) and writes the
// back buffer as an RGBA PNG of its stored bytes, and with --window the
// window's client area as an RGB PNG. Prints nothing on success; bad
// arguments give a usage message and exit status 2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/headless_run.h"
#include "platform/codecs.h"

namespace {

int Usage(const char* why)
{
  std::fprintf(stderr,
               "render-frames: %s\n"
               "usage: render-frames --frames N --period P --out BACK.png [--window WIN.png] [--start T]\n"
               "  N >= 0 frames, P >= %u ms between idle calls (default %u), T the first tick count (default 0)\n",
               why, unsigned{animation::kFramePeriod}, unsigned{animation::kFramePeriod});
  return 2;
}

bool ParseCount(const char* text, std::uint32_t& value)
{
  if (!text || !*text || *text == '-' || *text == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  app::THeadlessOptions options;
  bool haveFrames = false;
  std::string out, window;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--frames") {
      if (!ParseCount(value, options.Frames)) return Usage("--frames needs a whole number");
      haveFrames = true;
    } else if (arg == "--period") {
      if (!ParseCount(value, options.Period) || options.Period < animation::kFramePeriod)
        return Usage(("--period needs a whole number of at least " + std::to_string(animation::kFramePeriod)).c_str());
    } else if (arg == "--start") {
      if (!ParseCount(value, options.Start)) return Usage("--start needs a whole number below 2^32");
    } else if (arg == "--out") {
      if (!value || !*value) return Usage("--out needs a file name");
      out = value;
    } else if (arg == "--window") {
      if (!value || !*value) return Usage("--window needs a file name");
      window = value;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
    ++i;
  }
  if (!haveFrames) return Usage("--frames is required");
  if (out.empty()) return Usage("--out is required");

  try {
    const app::THeadlessResult result = app::RunHeadless(options);
    platform::codecs::WritePng(out, result.BackWidth, result.BackHeight, 4, result.BackRgba.data());
    if (!window.empty())
      platform::codecs::WritePng(window, result.WindowWidth, result.WindowHeight, 3, result.WindowRgb.data());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render-frames: %s\n", e.what());
    return 1;
  }
  return 0;
}
