// Helpers of the codec tests: pixel access in decoded pictures and the
// invariants they keep (files and PNG reading come from tests/support).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/codecs.h"
#include "support/files.h"
#include "support/png_reading.h"

namespace codecs_test {

using test_support::Asset;
using test_support::AssetPath;
using test_support::Bytes;
using test_support::ReadFile;
using test_support::ReadPng;
using test_support::TPngPicture;

// Red, green and blue of the pixel at (x, y), y counted from the top.
inline std::array<std::uint8_t, 3> RgbAt(const platform::codecs::TDibImage& image, int x, int y)
{
  const std::uint8_t* row = image.Bits.data() + static_cast<std::size_t>(image.Stride()) * (image.Height - 1 - y);
  const std::uint8_t* p = image.BitCount == 8 ? image.Palette.at(row[x]).data() : row + x * (image.BitCount / 8);
  return {p[2], p[1], p[0]};
}

// Checks the invariants every decoded picture keeps.
inline bool WellFormed(const platform::codecs::TDibImage& image)
{
  if (image.Width <= 0 || image.Height <= 0) return false;
  if (image.Bits.size() != static_cast<std::size_t>(image.Stride()) * image.Height) return false;
  if (image.BitCount == 8) {
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        if (image.Bits[static_cast<std::size_t>(image.Stride()) * y + x] >= image.Palette.size()) return false;
  }
  return image.BitCount == 8 || image.BitCount == 24 || image.BitCount == 32;
}

}  // namespace codecs_test
