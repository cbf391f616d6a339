// Pictures in device-independent layout turned into the top-down red, green,
// blue (and alpha) rows that PNG files and image tools use.
//
// Contract: `bits` holds `height` rows of `stride` bytes, the bottom row first,
// each pixel an index into `palette` (8 bits), or blue, green, red (24 bits),
// or blue, green, red, alpha (32 bits). The result has width * height *
// channels bytes, top row first; with channels 4 the alpha is the stored one
// when keepAlpha is set and the picture has 32 bits, else 255.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

std::vector<std::uint8_t> TopDownRgb(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                                     std::int64_t stride, std::uint16_t bitCount,
                                     const std::array<std::uint8_t, 4>* palette, int channels, bool keepAlpha);

}  // namespace platform
