// BMP reader on small hand-made files: the layouts the corpus lacks and the
// damage a reader must survive.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace codecs_test;
using platform::codecs::DecodeBmp;
using platform::codecs::ECodecError;
using platform::codecs::TDibImage;

namespace {

void Put(Bytes& b, std::uint32_t v, int n)
{
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A file with a 40-byte header; `extra` (masks, palette) sits between the
// header and the pixel data.
Bytes MakeBmp(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression, const Bytes& extra,
              const Bytes& pixels, std::uint32_t coloursUsed = 0)
{
  Bytes b = {'B', 'M'};
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(extra.size());
  Put(b, offset + static_cast<std::uint32_t>(pixels.size()), 4);
  Put(b, 0, 4);
  Put(b, offset, 4);
  Put(b, 40, 4);
  Put(b, static_cast<std::uint32_t>(width), 4);
  Put(b, static_cast<std::uint32_t>(height), 4);
  Put(b, 1, 2);
  Put(b, static_cast<std::uint32_t>(bitCount), 2);
  Put(b, compression, 4);
  Put(b, static_cast<std::uint32_t>(pixels.size()), 4);
  Put(b, 2835, 4), Put(b, 2835, 4), Put(b, coloursUsed, 4), Put(b, 0, 4);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

Bytes GreyPalette(int n)
{
  Bytes p;
  for (int i = 0; i < n; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * 10);
    for (std::uint8_t byte : {grey, grey, grey, std::uint8_t{0}}) p.push_back(byte);
  }
  return p;
}

int IndexAt(const TDibImage& image, int x, int yFromTop)
{
  return image.Bits[static_cast<std::size_t>(image.Stride()) * (image.Height - 1 - yFromTop) + x];
}

TEST(Bmp, TopDownFileIsReturnedBottomUp)
{
  // 2 x 2, 24 bits, rows padded to 8 bytes; stored top row first.
  const Bytes pixels = {0,   0, 255, 0,   255, 0,   0, 0,   // top: red, green
                        255, 0, 0,   255, 255, 255, 0, 0};  // bottom: blue, white
  const TDibImage image = DecodeBmp(MakeBmp(2, -2, 24, 0, {}, pixels));
  ASSERT_EQ(image.BitCount, 24);
  EXPECT_EQ(RgbAt(image, 0, 0), (std::array<std::uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(RgbAt(image, 1, 0), (std::array<std::uint8_t, 3>{0, 255, 0}));
  EXPECT_EQ(RgbAt(image, 0, 1), (std::array<std::uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(RgbAt(image, 1, 1), (std::array<std::uint8_t, 3>{255, 255, 255}));
}

TEST(Bmp, OneAndFourBitIndicesAreUnpacked)
{
  const TDibImage one = DecodeBmp(MakeBmp(10, 1, 1, 0, GreyPalette(2), {0b10110000, 0b01000000, 0, 0}));
  ASSERT_EQ(one.BitCount, 8);
  const int wantOne[10] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(IndexAt(one, x, 0), wantOne[x]) << x;
  const TDibImage four = DecodeBmp(MakeBmp(3, 1, 4, 0, GreyPalette(16), {0x3F, 0x70, 0, 0}));
  EXPECT_EQ(IndexAt(four, 0, 0), 3);
  EXPECT_EQ(IndexAt(four, 1, 0), 15);
  EXPECT_EQ(IndexAt(four, 2, 0), 7);
}

TEST(Bmp, SixteenBitPixelsUseTheirMasks)
{
  // Default 5-5-5, then explicit 5-6-5 bit fields.
  const TDibImage rgb555 = DecodeBmp(MakeBmp(1, 1, 16, 0, {}, {0x1F, 0x7C, 0, 0}));  // 0x7C1F: red and blue full
  EXPECT_EQ(RgbAt(rgb555, 0, 0), (std::array<std::uint8_t, 3>{255, 0, 255}));
  Bytes masks;
  Put(masks, 0xF800, 4), Put(masks, 0x07E0, 4), Put(masks, 0x001F, 4);
  const TDibImage rgb565 = DecodeBmp(MakeBmp(1, 1, 16, 3, masks, {0xE0, 0x07, 0, 0}));  // green full
  EXPECT_EQ(RgbAt(rgb565, 0, 0), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

TEST(Bmp, Rle8RunsAreClippedToThePicture)
{
  // A run longer than the row, a delta far outside, then a literal run that
  // would write past the end: nothing lands outside the 4 x 2 picture.
  const Bytes rle = {10, 1,                // ten pixels of index 1 on a 4-pixel row
                     0,  0,                // end of line
                     0,  2, 200, 0,        // delta 200 to the right
                     0,  3, 2,   2, 2, 0,  // literal of three
                     0,  1};
  const TDibImage image = DecodeBmp(MakeBmp(4, 2, 8, 1, GreyPalette(3), rle));
  ASSERT_TRUE(WellFormed(image));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(IndexAt(image, x, 1), 1);  // bottom row
  for (int x = 0; x < 4; ++x) EXPECT_EQ(IndexAt(image, x, 0), 0);
}

TEST(Bmp, IndicesBeyondTheColourTableShowBlack)
{
  const TDibImage image = DecodeBmp(MakeBmp(2, 1, 8, 0, GreyPalette(2), {1, 9, 0, 0}, 2));
  ASSERT_TRUE(WellFormed(image));
  EXPECT_EQ(image.Palette.size(), 10u);
  EXPECT_EQ(RgbAt(image, 1, 0), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(Bmp, DamagedFilesAreRefused)
{
  const Bytes good = Asset("bubble.bmp");
  ASSERT_EQ(good.size(), 12342u);
  struct Case {
    const char* Name;
    Bytes File;
  };
  std::vector<Case> cases;
  for (std::size_t n : {0, 1, 2, 13, 14, 30, 53, 54, 1000, 12341 - 192})
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + n)});
  Bytes zeroHeight = good;
  zeroHeight[22] = zeroHeight[23] = 0;
  cases.push_back({"zero height", zeroHeight});
  Bytes hugeWidth = good;
  hugeWidth[18] = hugeWidth[19] = hugeWidth[20] = 0xFF, hugeWidth[21] = 0x7F;
  cases.push_back({"huge width", hugeWidth});
  Bytes offsetOutside = good;
  offsetOutside[10] = 0xFF, offsetOutside[11] = 0xFF, offsetOutside[12] = 0xFF;
  cases.push_back({"pixel offset outside", offsetOutside});
  Bytes headerSize = good;
  headerSize[14] = 0xFF, headerSize[15] = 0xFF, headerSize[16] = 0xFF;
  cases.push_back({"header size", headerSize});
  Bytes signature = good;
  signature[0] = 'X';
  cases.push_back({"signature", signature});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.File.size()));
    EXPECT_THROW(DecodeBmp(c.File), ECodecError);
  }
}

TEST(Bmp, MissingPaddingOfTheLastRowIsAccepted)
{
  Bytes file = Asset("logo.bmp");
  file.resize(file.size() - 2);
  const TDibImage image = DecodeBmp(file);
  EXPECT_EQ(image.Width, 178);
  EXPECT_EQ(image.Height, 41);
}

}  // namespace
