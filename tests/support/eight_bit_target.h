// An 8-bit target for the 8-bit output: a memory context with an 8-bit DIB
// section selected and, when given, a palette selected and realised into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"

namespace orbits_test {

// Everything is given back on destruction.
class T8BitTarget {
 public:
  T8BitTarget(std::int32_t width, std::int32_t height, platform::HPALETTE palette)
      : FWidth(width), FHeight(height), FTarget(nullptr)
  {
    FTarget.CreateSection(platform::TBitmapInfo256(width, height, 8).Info());
    if (palette) {
      FOldPalette = platform::SelectPalette(FTarget.Context(), palette, platform::FALSE);
      platform::RealizePalette(FTarget.Context());
    }
  }
  ~T8BitTarget() { platform::SelectPalette(FTarget.Context(), FOldPalette, platform::FALSE); }
  T8BitTarget(const T8BitTarget&) = delete;
  T8BitTarget& operator=(const T8BitTarget&) = delete;

  platform::HDC Context() const { return FTarget.Context(); }
  // The index at column x, row y counted from the top.
  std::uint8_t Index(std::int32_t x, std::int32_t y) const
  {
    return FTarget.Bits()[std::size_t(FHeight - 1 - y) * std::size_t((FWidth + 3) & ~3) + x];
  }

 private:
  std::int32_t FWidth, FHeight;
  platform::TDibSection FTarget;
  platform::HPALETTE FOldPalette = nullptr;
};

}  // namespace orbits_test
