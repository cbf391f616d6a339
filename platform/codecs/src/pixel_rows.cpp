#include "platform/pixel_rows.h"

#include <cstddef>

namespace platform {

std::vector<std::uint8_t> TopDownRgb(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                                     std::int64_t stride, std::uint16_t bitCount,
                                     const std::array<std::uint8_t, 4>* palette, int channels, bool keepAlpha)
{
  std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * std::size_t(channels));
  const bool storedAlpha = keepAlpha && bitCount == 32;
  const int bytes = bitCount / 8;
  std::uint8_t* to = out.data();
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bits + (height - 1 - y) * stride;
    for (std::int32_t x = 0; x < width; ++x, to += channels) {
      const std::uint8_t* p = bitCount == 8 ? palette[row[x]].data() : row + std::size_t(x) * bytes;
      to[0] = p[2], to[1] = p[1], to[2] = p[0];
      if (channels == 4) to[3] = storedAlpha ? p[3] : 255;
    }
  }
  return out;
}

}  // namespace platform
