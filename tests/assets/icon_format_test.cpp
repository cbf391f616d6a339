// The icon: directory, image header, standard palette and mask.
#include <gtest/gtest.h>

#include "asset_support.h"
#include "platform/codecs.h"

using namespace assets_test;

namespace {

TEST(OrbitsIcon, DirectoryAndHeader)
{
  const Bytes f = Asset("orbits.ico");
  // The 6-byte directory, one 16-byte entry and the image: 40 bytes of header, 64 of palette, 512
  // of colour rows and 128 of mask make 744.
  ASSERT_EQ(f.size(), 6u + 16 + 744);
  EXPECT_EQ(Le(f, 0, 2), 0u);
  EXPECT_EQ(Le(f, 2, 2), 1u);
  EXPECT_EQ(Le(f, 4, 2), 1u);
  EXPECT_EQ(f[6], 32);
  EXPECT_EQ(f[7], 32);
  EXPECT_EQ(f[8], 4);  // colour count field
  EXPECT_EQ(f[9], 0);
  EXPECT_EQ(Le(f, 10, 2), 1u);
  EXPECT_EQ(Le(f, 12, 2), 4u);
  EXPECT_EQ(Le(f, 14, 4), 744u);
  EXPECT_EQ(Le(f, 18, 4), 22u);
  const std::size_t h = 22;
  EXPECT_EQ(Le(f, h, 4), 40u);
  EXPECT_EQ(Le(f, h + 4, 4), 32u);
  // Twice the picture's 32 rows, because the height in an icon's image header counts the colour
  // rows and the mask rows together.
  EXPECT_EQ(Le(f, h + 8, 4), 64u);
  EXPECT_EQ(Le(f, h + 12, 2), 1u);
  EXPECT_EQ(Le(f, h + 14, 2), 4u);
  EXPECT_EQ(Le(f, h + 16, 4), 0u);
  // Colour rows only: 32 pixels of 4 bits take 16 bytes, times 32 rows. The mask is not counted.
  EXPECT_EQ(Le(f, h + 20, 4), 512u);
}

TEST(OrbitsIcon, StandardPalette)
{
  const Bytes f = Asset("orbits.ico");
  ASSERT_EQ(f.size(), 766u);
  const std::uint8_t want[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) {
    // The palette follows the directory and the 40-byte header. Its entries are stored blue,
    // green, red, so the indices run opposite to the columns of want.
    const std::uint8_t* e = &f[22 + 40 + 4 * i];
    EXPECT_EQ(e[2], want[i][0]) << i;
    EXPECT_EQ(e[1], want[i][1]) << i;
    EXPECT_EQ(e[0], want[i][2]) << i;
    EXPECT_EQ(e[3], 0) << i;
  }
}

TEST(OrbitsIcon, MaskLeavesTheCornersTransparent)
{
  const auto image = platform::codecs::DecodeIcon(Asset("orbits.ico"));
  ASSERT_EQ(image.TransparentMask.size(), 1024u);
  int transparent = 0;
  // The sum is a pixel count only while the decoder gives 0 or 1 per pixel.
  for (std::uint8_t t : image.TransparentMask) transparent += t;
  EXPECT_EQ(transparent, 349);
  // Indices 0, 31, 992 and 1023: all four corners, so the check holds whichever row comes first.
  for (std::size_t corner : {0u, 31u, 31u * 32, 32u * 32 - 1}) EXPECT_EQ(image.TransparentMask[corner], 1) << corner;
  EXPECT_EQ(image.TransparentMask[16 * 32 + 16], 0);
  // Transparent pixels are black in the colour rows, so that they show
  // nothing when the mask is applied.
  for (std::size_t i = 0; i < 1024; ++i)
    if (image.TransparentMask[i]) {
      // The OR is 0 only if all three colour bytes are 0; the fourth byte is left out.
      EXPECT_EQ(image.Bits[i * 4] | image.Bits[i * 4 + 1] | image.Bits[i * 4 + 2], 0) << i;
    }
}

}  // namespace
