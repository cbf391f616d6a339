// PNG files read back through libpng, as an outside check of what our own
// writer and the committed icons hold.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/files.h"

namespace test_support {

struct TPngPicture {
  int Width = 0, Height = 0;
  int Channels = 3;
  Bytes Pixels;  // top row first, red, green, blue (and alpha)

  std::uint8_t Alpha(int x, int y) const { return Pixels[(std::size_t(y) * Width + x) * Channels + Channels - 1]; }
};

// A PNG file's stored samples as 8-bit RGB, or RGBA with alpha; empty (Width
// 0) when it is no PNG libpng can read. Colour-space chunks are dropped
// first, since libpng's simplified reader would otherwise convert the samples
// from the file's gamma.
inline TPngPicture ReadPng(const Bytes& file, bool alpha = false)
{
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
  if (!png_image_begin_read_from_memory(&png, plain.data(), plain.size())) return {};
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  TPngPicture out;
  out.Channels = alpha ? 4 : 3;
  out.Pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.Pixels.data(), 0, nullptr)) return {};
  out.Width = static_cast<int>(png.width);
  out.Height = static_cast<int>(png.height);
  return out;
}

inline TPngPicture ReadPng(const std::string& path, bool alpha = false) { return ReadPng(ReadFile(path), alpha); }

}  // namespace test_support
