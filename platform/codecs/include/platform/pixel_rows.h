// Pictures in device-independent layout turned into the top-down red, green,
// blue (and alpha) rows that PNG files and image tools use.
//
// Contract: the picture holds Height rows of Stride bytes, the bottom row
// first, each pixel an index into Palette (8 bits: every index is below the
// palette's size), or blue, green, red (24 bits), or blue, green, red, alpha
// (32 bits). The result has Width * Height pixels of the format's channels,
// top row first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct TDibPixels {
  const std::uint8_t* Bits = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int64_t Stride = 0;  // bytes per stored row
  std::uint16_t BitCount = 32;
  const std::array<std::uint8_t, 4>* Palette = nullptr;  // BitCount 8 only
};

enum class TRowFormat {
  Rgb,         // red, green, blue
  RgbaOpaque,  // red, green, blue, 255
  RgbaStored,  // red, green, blue and the stored alpha of a 32-bit picture (255 for fewer bits)
};

std::vector<std::uint8_t> TopDownRgb(const TDibPixels& picture, TRowFormat format);

}  // namespace platform
