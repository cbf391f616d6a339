// Helpers shared by the 8-bit output tests: a naive nearest-colour search, and
// an 8-bit memory context with a palette selected and realised.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "dib/dib_palette.h"
#include "platform/gdi.h"

namespace test8 {

// Lowest index of the colours nearest to (r, g, b) by dr^2 + dg^2 + db^2.
inline std::uint8_t NaiveNearest(std::span<const platform::PALETTEENTRY> colors, int r, int g, int b)
{
  int best = std::numeric_limits<int>::max();
  std::uint8_t index = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const int dr = colors[i].peRed - r, dg = colors[i].peGreen - g, db = colors[i].peBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) best = d, index = static_cast<std::uint8_t>(i);
  }
  return index;
}

inline std::vector<std::uint8_t> NaiveTable(std::span<const platform::PALETTEENTRY> colors)
{
  std::vector<std::uint8_t> table(dib::kLookupCells);
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b)
        table[(r << 12) | (g << 6) | b] = NaiveNearest(colors, dib::CellLevel(r), dib::CellLevel(g), dib::CellLevel(b));
  return table;
}

// A header with a 256-entry colour table, passable as a BITMAPINFO.
struct TInfo256 {
  platform::BITMAPINFOHEADER Header{};
  platform::RGBQUAD Colors[256]{};
  const platform::BITMAPINFO* Info() const { return reinterpret_cast<const platform::BITMAPINFO*>(this); }
};

inline TInfo256 Header8(std::int32_t width, std::int32_t height)
{
  TInfo256 info;
  info.Header.biSize = sizeof(platform::BITMAPINFOHEADER);
  info.Header.biWidth = width;
  info.Header.biHeight = height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = 8;
  info.Header.biCompression = platform::BI_RGB;
  return info;
}

// A memory context with an 8-bit DIB section selected and, when given, a
// palette selected and realised into it; everything given back on destruction.
class T8BitTarget {
 public:
  T8BitTarget(std::int32_t width, std::int32_t height, platform::HPALETTE palette)
      : FWidth(width), FHeight(height), FContext(platform::CreateCompatibleDC(nullptr))
  {
    const TInfo256 info = Header8(width, height);
    void* bits = nullptr;
    FSection = platform::CreateDIBSection(FContext, info.Info(), platform::DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<std::uint8_t*>(bits);
    FOldBitmap = platform::SelectObject(FContext, FSection);
    if (palette) {
      FOldPalette = platform::SelectPalette(FContext, palette, platform::FALSE);
      platform::RealizePalette(FContext);
    }
  }
  ~T8BitTarget()
  {
    platform::SelectPalette(FContext, FOldPalette, platform::FALSE);
    platform::SelectObject(FContext, FOldBitmap);
    platform::DeleteObject(FSection);
    platform::DeleteDC(FContext);
  }
  T8BitTarget(const T8BitTarget&) = delete;
  T8BitTarget& operator=(const T8BitTarget&) = delete;

  platform::HDC Context() const { return FContext; }
  // The index at column x, row y counted from the top.
  std::uint8_t Index(std::int32_t x, std::int32_t y) const
  {
    return FBits[std::size_t(FHeight - 1 - y) * std::size_t((FWidth + 3) & ~3) + x];
  }

 private:
  std::int32_t FWidth, FHeight;
  platform::HDC FContext;
  platform::HBITMAP FSection = nullptr;
  platform::HGDIOBJ FOldBitmap = nullptr;
  platform::HPALETTE FOldPalette = nullptr;
  std::uint8_t* FBits = nullptr;
};

}  // namespace test8
