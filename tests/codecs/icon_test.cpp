// Icon reader: the directory and the image are checked before use.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace codecs_test;
using platform::codecs::DecodeIcon;
using platform::codecs::ECodecError;

namespace {

// A 16 x 2 icon of 24-bit colour rows: colour (x, 10 + y, 20) at column x of
// stored row y. Its AND mask rows take 2 bytes each, padded to 4, and differ:
// stored row 0 has columns 0-3 and 12-15 transparent, row 1 columns 4-11.
Bytes SixteenByTwoIcon()
{
  const std::uint32_t colourBytes = 2 * 48, maskBytes = 2 * 4, imageSize = 40 + colourBytes + maskBytes;
  Bytes file = {0,  0, 1, 0, 1, 0,          // directory: an icon, one image
                16, 2, 0, 0, 1, 0, 24, 0};  // entry: 16 x 2, 24 bits
  for (std::uint32_t v : {imageSize, 22u})  // entry: its size and offset
    for (int k = 0; k < 4; ++k) file.push_back(std::uint8_t(v >> (8 * k)));
  const Bytes header = {40, 0, 0,  0, 16, 0, 0, 0, 4, 0, 0, 0,  // size, width, height of colour and mask
                        1,  0, 24, 0, 0,  0, 0, 0};             // planes, bits, no compression
  file.insert(file.end(), header.begin(), header.end());
  file.resize(file.size() + 20, 0);  // image size, resolution, colours: 0
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x) file.insert(file.end(), {std::uint8_t(20), std::uint8_t(10 + y), std::uint8_t(x)});
  const Bytes mask = {0xF0, 0x0F, 0, 0, /* stored row 1 */ 0x0F, 0xF0, 0, 0};
  file.insert(file.end(), mask.begin(), mask.end());
  return file;
}

TEST(Icon, MaskBecomesAlphaAndTransparentMask)
{
  const auto image = DecodeIcon(SixteenByTwoIcon());
  ASSERT_EQ(image.Width, 16);
  ASSERT_EQ(image.Height, 2);
  ASSERT_EQ(image.BitCount, 32);
  ASSERT_EQ(image.TransparentMask.size(), 32u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", stored row " << y);
      const bool transparent = y == 0 ? (x < 4 || x >= 12) : (x >= 4 && x < 12);
      const std::uint8_t* p = image.Bits.data() + (y * 16 + x) * 4;
      EXPECT_EQ(image.TransparentMask[y * 16 + x], transparent ? 1 : 0);
      EXPECT_EQ(p[3], transparent ? 0 : 255);
      EXPECT_EQ(p[0], 20);
      EXPECT_EQ(p[1], 10 + y);
      EXPECT_EQ(p[2], x);
    }
}

TEST(Icon, DamagedFilesAreRefused)
{
  const Bytes good = Asset("orbits.ico");
  std::vector<Bytes> cases;
  for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{21}, std::size_t{22 + 39},
                        std::size_t{22 + 40 + 64 + 100}, good.size() - 1})
    cases.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  Bytes noImages = good;
  noImages[4] = 0;
  Bytes offsetOutside = good;
  offsetOutside[18] = 0xF0, offsetOutside[19] = 0xFF;
  Bytes sizeOverflow = good;
  sizeOverflow[14] = sizeOverflow[15] = sizeOverflow[16] = sizeOverflow[17] = 0xFF;
  Bytes oddHeight = good;
  oddHeight[22 + 8] = 63;
  Bytes badBitCount = good;
  badBitCount[22 + 14] = 3;
  Bytes colourTable = good;
  colourTable[22 + 32] = 200;  // more colours than four bits can index
  for (const Bytes& c : {noImages, offsetOutside, sizeOverflow, oddHeight, badBitCount, colourTable})
    cases.push_back(c);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(DecodeIcon(cases[i]), ECodecError);
  }
}

// An 8 x 1 icon of 4-bit indices into a table of three colours, every pixel
// index `index`.
Bytes FourBitIcon(std::uint8_t index)
{
  const std::uint32_t imageSize = 40 + 3 * 4 + 4 + 4;  // header, colours, one colour row, one mask row
  Bytes file = {0, 0, 1, 0, 1, 0,                      // directory: an icon, one image
                8, 1, 3, 0, 1, 0, 4, 0};               // entry: 8 x 1, three colours, 4 bits
  for (std::uint32_t v : {imageSize, 22u})
    for (int k = 0; k < 4; ++k) file.push_back(std::uint8_t(v >> (8 * k)));
  const Bytes header = {40, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0,  // size, width, height of colour and mask
                        1,  0, 4, 0, 0, 0, 0, 0};             // planes, bits, no compression
  file.insert(file.end(), header.begin(), header.end());
  file.resize(file.size() + 12, 0);                   // image size, resolution
  file.insert(file.end(), {3, 0, 0, 0, 0, 0, 0, 0});  // colours used: 3, important: 0
  file.insert(file.end(), {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0});
  const std::uint8_t two = static_cast<std::uint8_t>(index << 4 | index);
  file.insert(file.end(), {two, two, two, two, /* mask */ 0, 0, 0, 0});
  return file;
}

// The last entry of the colour table is the last index a pixel may hold.
TEST(Icon, ColourIndicesStayInsideTheTable)
{
  const auto image = DecodeIcon(FourBitIcon(2));
  ASSERT_EQ(image.Width, 8);
  ASSERT_EQ(image.Height, 1);
  EXPECT_EQ(image.Bits[0], 70);
  EXPECT_EQ(image.Bits[1], 80);
  EXPECT_EQ(image.Bits[2], 90);
  for (const std::uint8_t outside : {3, 15}) {
    SCOPED_TRACE(int(outside));
    EXPECT_THROW(DecodeIcon(FourBitIcon(outside)), ECodecError);
  }
}

TEST(Sniff, TellsKindsByContent)
{
  using platform::codecs::SniffPicture;
  using platform::codecs::TPictureKind;
  EXPECT_EQ(SniffPicture(Asset("bubble.bmp")), TPictureKind::Bmp);
  EXPECT_EQ(SniffPicture(Asset("background.jpg")), TPictureKind::Jpeg);
  EXPECT_EQ(SniffPicture(Asset("orbits.ico")), TPictureKind::Icon);
  const Bytes cases[] = {{}, {'B'}, {0xFF, 0xD8}, {0, 0, 1, 0, 0, 0}, {0, 0, 2, 0, 1, 0}, {'G', 'I', 'F', '8'}};
  for (const Bytes& c : cases) EXPECT_EQ(SniffPicture(c), TPictureKind::Unknown);
}

}  // namespace
