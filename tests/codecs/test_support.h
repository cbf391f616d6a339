// Helpers of the codec tests: files, PNG reading through libpng and pixel
// access in decoded pictures.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>

#include "platform/codecs.h"

namespace codecs_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Asset(const std::string& name) { return std::string(ORBITS_SOURCE_DIR) + "/assets/" + name; }

struct RgbPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;  // top row first, R G B (A)
};

// Reads a PNG file's stored samples as 8-bit RGB or RGBA; empty on failure.
// Colour-space chunks are dropped first, since libpng's simplified reader
// would otherwise convert the samples from the file's gamma.
inline RgbPicture ReadPng(const std::string& path, bool alpha = false)
{
  const Bytes file = ReadFile(path);
  Bytes plain(file.begin(), file.begin() + std::min<std::size_t>(8, file.size()));
  for (std::size_t p = 8; p + 12 <= file.size();) {
    const std::size_t length =
        static_cast<std::size_t>(file[p]) << 24 | file[p + 1] << 16 | file[p + 2] << 8 | file[p + 3];
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(p + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(p + 8));
    const std::size_t end = std::min(file.size(), p + 12 + length);
    if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
      plain.insert(plain.end(), file.begin() + static_cast<std::ptrdiff_t>(p),
                   file.begin() + static_cast<std::ptrdiff_t>(end));
    p = end;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  RgbPicture out;
  if (!png_image_begin_read_from_memory(&png, plain.data(), plain.size())) return out;
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  out.Width = static_cast<int>(png.width);
  out.Height = static_cast<int>(png.height);
  out.Pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.Pixels.data(), 0, nullptr)) return {};
  return out;
}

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
