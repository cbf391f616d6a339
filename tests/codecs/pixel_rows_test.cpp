// Device-independent rows to top-down RGB(A): the row order, the byte order
// and the alpha, for each stored format.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pixel_rows.h"

using platform::TDibPixels;
using platform::TopDownRgb;
using platform::TRowFormat;

// 2 x 2 pictures, bottom row first, rows padded to 4 bytes.
TEST(PixelRows, BottomUpBlueGreenRedBecomeTopDownRedGreenBlue)
{
  const std::uint8_t bits32[] = {1, 2, 3, 4, 5, 6, 7, 8, /* top row */ 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(TopDownRgb({bits32, 2, 2, 8, 32}, TRowFormat::RgbaStored),
            (std::vector<std::uint8_t>{11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}));
  EXPECT_EQ(TopDownRgb({bits32, 2, 2, 8, 32}, TRowFormat::RgbaOpaque),
            (std::vector<std::uint8_t>{11, 10, 9, 255, 15, 14, 13, 255, 3, 2, 1, 255, 7, 6, 5, 255}));
  EXPECT_EQ(TopDownRgb({bits32, 2, 2, 8, 32}, TRowFormat::Rgb),
            (std::vector<std::uint8_t>{11, 10, 9, 15, 14, 13, 3, 2, 1, 7, 6, 5}));

  const std::uint8_t bits24[] = {1, 2, 3, 4, 5, 6, 0, 0, /* top row */ 7, 8, 9, 10, 11, 12, 0, 0};
  EXPECT_EQ(TopDownRgb({bits24, 2, 2, 8, 24}, TRowFormat::RgbaStored),
            (std::vector<std::uint8_t>{9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}));

  const std::array<std::uint8_t, 4> palette[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  const std::uint8_t bits8[] = {0, 1, 0, 0, /* top row */ 1, 1, 0, 0};
  EXPECT_EQ(TopDownRgb({bits8, 2, 2, 4, 8, palette}, TRowFormat::Rgb),
            (std::vector<std::uint8_t>{6, 5, 4, 6, 5, 4, 3, 2, 1, 6, 5, 4}));
}
