// The device-free part of Render8Bit: clipping, the index stride, the lookup
// cell of a pixel and the filling of the bottom-up index buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "dib/render8bit.h"

namespace {

using dib::TIndexRegion;

TEST(IndexStride, RoundsTheWidthUpToFourBytes)
{
  const struct {
    std::int32_t Width, Stride;
  } cases[] = {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {481, 484}};
  for (const auto& c : cases) EXPECT_EQ(dib::IndexStride(c.Width), c.Stride) << c.Width;
}

TEST(ClipIndexRegion, KeepsTheRectangleInsideTheSurface)
{
  const struct {
    std::uint16_t SurfaceW, SurfaceH, SrcX, SrcY;
    std::int32_t W, H;
    bool Draws;
    TIndexRegion Region;
  } cases[] = {
      {64, 64, 60, 0, 64, 10, true, {60, 0, 4, 10}},  // four columns left
      {64, 64, 0, 0, 10, 100, true, {0, 0, 10, 64}},  // 64 rows, not 100
      {64, 64, 63, 63, 1, 1, true, {63, 63, 1, 1}},   // the last pixel
      {64, 64, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, true, {0, 0, 64, 64}},
      {64, 64, 64, 0, 5, 5, false, {}},  // SrcX = Width
      {64, 64, 0, 64, 5, 5, false, {}},  // SrcY = Height
      {64, 64, 0, 0, 0, 5, false, {}},
      {64, 64, 0, 0, 5, -3, false, {}},
      {0, 0, 0, 0, 5, 5, false, {}},  // no pixels at all
  };
  for (const auto& c : cases) {
    TIndexRegion region;
    EXPECT_EQ(dib::ClipIndexRegion(c.SurfaceW, c.SurfaceH, c.SrcX, c.SrcY, c.W, c.H, region), c.Draws)
        << c.SrcX << "," << c.SrcY << " " << c.W << "x" << c.H;
    if (c.Draws) {
      EXPECT_EQ(region, c.Region) << c.SrcX << "," << c.SrcY << " " << c.W << "x" << c.H;
    }
  }
}

TEST(LookupCell, TopSixBitsRedFirstAlphaIgnored)
{
  EXPECT_EQ(dib::LookupCell(0xFFFF0000), 258048u);  // pure red
  EXPECT_EQ(dib::LookupCell(0xFF00FF00), 4032u);    // pure green
  EXPECT_EQ(dib::LookupCell(0xFF0000FF), 63u);      // pure blue
  EXPECT_EQ(dib::LookupCell(0xFFFFFFFF), 262143u);  // white
  EXPECT_EQ(dib::LookupCell(0x00030303), 0u);       // every channel below 4
  EXPECT_EQ(dib::LookupCell(0x00804020), (32u << 12) | (16u << 6) | 8u);
  // Only alpha or the two low bits of a channel differ: the same cell.
  const std::uint32_t base = 0x80A4B8CC;
  for (const std::uint32_t other : {0x00A4B8CCu, 0xFFA4B8CCu, 0x80A7B8CCu, 0x80A4BBCCu, 0x80A4B8CFu, 0x37A7BBCFu})
    EXPECT_EQ(dib::LookupCell(other), dib::LookupCell(base)) << std::hex << other;
  EXPECT_NE(dib::LookupCell(0x80A4B8D0), dib::LookupCell(base));
}

// A surface of width x height pixels (bottom-up) filled with distinct values.
struct TSurface {
  std::uint16_t Width, Height;
  std::vector<std::uint32_t> Pixels;

  TSurface(std::uint16_t w, std::uint16_t h) : Width(w), Height(h), Pixels(std::size_t(w) * h)
  {
    for (std::size_t i = 0; i < Pixels.size(); ++i) Pixels[i] = std::uint32_t(i * 2654435761u);
  }
  // Column x, row y from the top.
  std::uint32_t At(int x, int y) const { return Pixels[std::size_t(Height - 1 - y) * Width + x]; }
  const std::uint8_t* Bits() const { return reinterpret_cast<const std::uint8_t*>(Pixels.data()); }
};

std::vector<std::uint8_t> ScrambledTable()
{
  std::vector<std::uint8_t> table(64 * 64 * 64);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::uint8_t((i * 7) ^ (i >> 9));
  return table;
}

TEST(MapToIndices, FillsBottomUpRowsAndLeavesThePaddingAlone)
{
  const TSurface surface(13, 9);
  const std::vector<std::uint8_t> table = ScrambledTable();
  const TIndexRegion regions[] = {{0, 0, 13, 9}, {2, 3, 5, 4}, {12, 8, 1, 1}, {4, 0, 1, 9}, {1, 1, 3, 2}};
  for (const TIndexRegion& r : regions) {
    const std::int32_t stride = dib::IndexStride(r.Width);
    std::vector<std::uint8_t> indices(std::size_t(stride) * r.Height, 0xEE);
    dib::MapToIndices(surface.Bits(), surface.Width, surface.Height, r, table.data(), indices.data());
    for (std::int32_t k = 0; k < r.Height; ++k) {
      // The rectangle's top row (k = 0) is the last stored row.
      const std::uint8_t* row = indices.data() + std::size_t(r.Height - 1 - k) * stride;
      for (std::int32_t c = 0; c < r.Width; ++c)
        ASSERT_EQ(row[c], table[dib::LookupCell(surface.At(r.SrcX + c, r.SrcY + k))])
            << "region at " << r.SrcX << "," << r.SrcY << " row " << k << " column " << c;
      for (std::int32_t c = r.Width; c < stride; ++c) ASSERT_EQ(row[c], 0xEE) << "padding written";
    }
  }
}

}  // namespace
