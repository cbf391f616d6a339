/*
 * Repacks a bottom-up picture, holding palette indices or blue-green-red pixels, into top-down RGB
 * or RGBA rows without padding, walking the stored rows backwards and swapping red with blue.
 */
#include "platform/pixel_rows.h"

#include <cstddef>

namespace platform {

std::vector<std::uint8_t> TopDownRgb(const TDibPixels& picture, TRowFormat format)
{
  const int channels = format == TRowFormat::Rgb ? 3 : 4;
  std::vector<std::uint8_t> out(std::size_t(picture.Width) * std::size_t(picture.Height) * std::size_t(channels));
  // Stored alpha needs 32-bit pixels; other RGBA output is opaque.
  const bool storedAlpha = format == TRowFormat::RgbaStored && picture.BitCount == 32;
  const int bytes = picture.BitCount / 8;
  std::uint8_t* to = out.data();
  for (std::int32_t y = 0; y < picture.Height; ++y) {
    // With Height 3, y = 0 reads stored row 2.
    const std::uint8_t* row = picture.Bits + (picture.Height - 1 - y) * picture.Stride;
    for (std::int32_t x = 0; x < picture.Width; ++x, to += channels) {
      const std::uint8_t* p = picture.BitCount == 8 ? picture.Palette[row[x]].data() : row + std::size_t(x) * bytes;
      to[0] = p[2], to[1] = p[1], to[2] = p[0];
      if (channels == 4) to[3] = storedAlpha ? p[3] : 255;
    }
  }
  return out;
}

}  // namespace platform
