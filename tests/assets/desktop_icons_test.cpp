// The desktop icons: true colour with alpha at every size, and the same
// drawing as the program's 4-bit icon.
#include <cstring>

#include <gtest/gtest.h>

#include "asset_support.h"
#include "platform/codecs.h"
#include "support/png_reading.h"

using namespace assets_test;

namespace {

TEST(DesktopIcons, TrueColourWithAlphaAtEverySize)
{
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const Bytes file = Asset("icons/orbits-" + std::to_string(size) + ".png");
    ASSERT_GT(file.size(), 33u);
    // The header chunk: width, height, 8 bits per sample, colour type 6
    // (red, green, blue and alpha).
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(file[24], 8);
    EXPECT_EQ(file[25], 6);
    const test_support::TPngPicture picture = test_support::ReadPng(file, true);
    ASSERT_EQ(picture.Width, size);
    ASSERT_EQ(picture.Height, size);
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(picture.Alpha(x, y), 0) << x << "," << y;
    EXPECT_EQ(picture.Alpha(size / 2, size / 2), 255);
    // Edges are smooth: some pixels are partly covered.
    int partial = 0;
    for (std::size_t i = 3; i < picture.Pixels.size(); i += 4)
      partial += picture.Pixels[i] > 0 && picture.Pixels[i] < 255;
    EXPECT_GT(partial, size);
  }
}

TEST(DesktopIcons, SameShapeAsTheProgramIcon)
{
  const auto icon = platform::codecs::DecodeIcon(Asset("orbits.ico"));
  const test_support::TPngPicture picture = test_support::ReadPng(Asset("icons/orbits-32.png"), true);
  ASSERT_EQ(icon.TransparentMask.size(), 1024u);
  ASSERT_EQ(picture.Width, 32);
  // The icon's mask rows are stored bottom-up.
  int differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      differing += (picture.Alpha(x, y) >= 128) == (icon.TransparentMask[(31 - y) * 32 + x] != 0);
  // Only a few pixels of the anti-aliased rim may fall the other way (12 do);
  // a drawing one pixel off or upside down differs in over 40.
  EXPECT_LE(differing, 20);
}

}  // namespace
