// The two sprite bitmaps: exact headers, the yellow key colour and the pixel
// counts the colour key relies on.
#include <set>

#include <gtest/gtest.h>

#include "asset_support.h"
#include "platform/codecs.h"

using namespace assets_test;

namespace {

// The members stand in file order because ReadHeader fills them by position; swapping two here
// would mix up their values without a compile error. The two-byte fields are widened to 32 bits.
struct Header {
  std::uint32_t FileSize, Reserved, Offset, InfoSize, Width, Height, Planes, BitCount, Compression, ImageSize, XPpm,
      YPpm, Used, Important;
};

Header ReadHeader(const Bytes& f)
{
  // The fatal ASSERT_ macros need a function returning void, so a wrong signature is only recorded
  // here and the fields are still read.
  EXPECT_EQ(f.at(0), 'B');
  EXPECT_EQ(f.at(1), 'M');
  return {Le(f, 2, 4),  Le(f, 6, 4),  Le(f, 10, 4), Le(f, 14, 4), Le(f, 18, 4), Le(f, 22, 4), Le(f, 26, 2),
          Le(f, 28, 2), Le(f, 30, 4), Le(f, 34, 4), Le(f, 38, 4), Le(f, 42, 4), Le(f, 46, 4), Le(f, 50, 4)};
}

// How far a colour leans towards yellow: how much its weaker of red and
// green exceeds its blue.
int Yellowness(int r, int g, int b) { return std::min(r, g) - b; }

TEST(Bubble, HeaderValues)
{
  const Bytes f = Asset("bubble.bmp");
  ASSERT_EQ(f.size(), 12342u);
  const Header h = ReadHeader(f);
  EXPECT_EQ(h.FileSize, 12342u);
  EXPECT_EQ(h.Reserved, 0u);
  EXPECT_EQ(h.Offset, 54u);
  EXPECT_EQ(h.InfoSize, 40u);
  EXPECT_EQ(h.Width, 64u);
  EXPECT_EQ(h.Height, 64u);
  EXPECT_EQ(h.Planes, 1u);
  EXPECT_EQ(h.BitCount, 24u);
  EXPECT_EQ(h.Compression, 0u);
  // 64 rows of 64 * 3 = 192 bytes. 192 is already a multiple of 4, so the rows carry no padding,
  // and 54 + 12288 gives the file size.
  EXPECT_EQ(h.ImageSize, 12288u);
  EXPECT_EQ(h.XPpm, 2833u);
  EXPECT_EQ(h.YPpm, 2833u);
  EXPECT_EQ(h.Used, 0u);
  EXPECT_EQ(h.Important, 0u);
}

TEST(Bubble, YellowOutsideTheDiscOnly)
{
  const Bytes f = Asset("bubble.bmp");
  EXPECT_EQ(f[54], 0);  // first stored pixel: blue 0, green 255, red 255
  EXPECT_EQ(f[55], 255);
  EXPECT_EQ(f[56], 255);
  int yellow = 0, maxInsideYellowness = -255;
  for (int row = 0; row < 64; ++row)
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t* p = &f[54 + row * 192 + x * 3];
      const bool isYellow = p[0] == 0 && p[1] == 255 && p[2] == 255;
      // Measured from the pixel's centre to the middle of the square. The corner pixel has dx = dy
      // = -31.5, a squared distance of 1984.5 against 961, so it must be yellow.
      const double dx = x + 0.5 - 32, dy = row + 0.5 - 32;
      const bool inDisc = dx * dx + dy * dy < 31 * 31;
      yellow += isYellow;
      // Checks both directions at once: a yellow pixel inside the disc fails, and so does any
      // other colour outside it.
      EXPECT_NE(isYellow, inDisc) << x << "," << row;
      if (inDisc) maxInsideYellowness = std::max(maxInsideYellowness, Yellowness(p[2], p[1], p[0]));
    }
  EXPECT_EQ(yellow, 1072);
  // Pure yellow scores 255, so a limit of 40 keeps even the yellowest disc pixel far from the key
  // colour.
  EXPECT_LT(maxInsideYellowness, 40);
}

TEST(Logo, HeaderValues)
{
  const Bytes f = Asset("logo.bmp");
  ASSERT_EQ(f.size(), 8458u);
  const Header h = ReadHeader(f);
  EXPECT_EQ(h.FileSize, 8458u);
  EXPECT_EQ(h.Reserved, 0u);
  // 54 bytes of headers plus 256 palette entries of 4 bytes.
  EXPECT_EQ(h.Offset, 1078u);
  EXPECT_EQ(h.InfoSize, 40u);
  EXPECT_EQ(h.Width, 178u);
  EXPECT_EQ(h.Height, 41u);
  EXPECT_EQ(h.Planes, 1u);
  EXPECT_EQ(h.BitCount, 8u);
  EXPECT_EQ(h.Compression, 0u);
  // Each row of 178 one-byte pixels is padded to 180, a multiple of 4, and 41 * 180 = 7380.
  EXPECT_EQ(h.ImageSize, 7380u);
  EXPECT_EQ(h.XPpm, 2834u);
  EXPECT_EQ(h.YPpm, 2834u);
  EXPECT_EQ(h.Used, 256u);
  EXPECT_EQ(h.Important, 0u);
}

TEST(Logo, PaletteAndPixels)
{
  const Bytes f = Asset("logo.bmp");
  ASSERT_EQ(f.size(), 8458u);
  const std::uint8_t* palette = &f[54];
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t* e = palette + 4 * i;
    EXPECT_EQ(e[3], 0);
    const bool isYellow = e[0] == 0 && e[1] == 255 && e[2] == 255;
    // Exactly one entry is pure yellow, which lets the pixel loop below test for the index 248
    // instead of comparing colours.
    EXPECT_EQ(isYellow, i == 248);
    if (i != 248) {
      EXPECT_LT(Yellowness(e[2], e[1], e[0]), 40);
    }
  }
  std::set<int> used;
  // The bounds start inside out, so the first pixel that isn't yellow sets all four.
  int yellow = 0, left = 178, right = -1, top = 41, bottom = -1;
  for (int row = 0; row < 41; ++row) {
    const std::uint8_t* r = &f[1078 + row * 180];
    EXPECT_EQ(r[178], 0);
    EXPECT_EQ(r[179], 0);
    for (int x = 0; x < 178; ++x) {
      used.insert(r[x]);
      if (r[x] == 248) {
        ++yellow;
        continue;
      }
      // Rows are stored bottom-up: row 0 is y = 40, the lowest line of the picture.
      const int y = 40 - row;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // The first stored pixel is the bottom-left one, from which the sprite takes its key colour.
  EXPECT_EQ(f[1078], 248);
  EXPECT_EQ(used.size(), 256u);
  EXPECT_EQ(yellow, 3138);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 171);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 35);
}

TEST(Logo, DecodesWithItsPalette)
{
  const auto image = platform::codecs::DecodeBmp(Asset("logo.bmp"));
  EXPECT_EQ(image.BitCount, 8);
  EXPECT_EQ(image.Palette.size(), 256u);
  EXPECT_EQ(image.Width, 178);
  EXPECT_EQ(image.Height, 41);
}

}  // namespace
