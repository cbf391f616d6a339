// Filter on surfaces: the kernel's arithmetic on small exact fixtures, the
// zero border, the draw back at DrawOpacity within the clip rectangle, and
// the cases the 16-bit arithmetic leaves open.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "support/surfaces.h"

namespace {

using namespace dib;
using namespace orbits_test;

std::uint32_t Pixel(int blue, int green, int red, int alpha)
{
  return std::uint32_t(alpha) << 24 | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}

int Channel(std::uint32_t p, int ch) { return int(p >> (8 * ch) & 0xFF); }

bool IsBorder(const TAbstractSuperDIB& s, int c, int r)
{
  return c == 0 || r == 0 || c == s.Width() - 1 || r == s.Height() - 1;
}

TDIBFilter Kernel(std::initializer_list<std::int16_t> weights, std::int32_t divisor = 0)
{
  TDIBFilter f;
  std::copy(weights.begin(), weights.end(), f.Weights);
  f.Divisor = divisor;
  return f;
}

TEST(Filter, IdentityKeepsInnerPixelsAndZeroesTheBorder)
{
  auto s = MakeSurface(9, 7);
  FillRandom(*s, 1);
  const auto before = MakeSurface(9, 7);
  FillRandom(*before, 1);
  TDIBFilter f = Kernel({0, 0, 0, 0, 1, 0, 0, 0, 0});
  TChangeCounter changes(*s);
  s->Filter(f);
  EXPECT_EQ(changes.Count, 1);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 9; ++c)
      EXPECT_EQ(GetStored(*s, c, r), IsBorder(*s, c, r) ? 0u : GetStored(*before, c, r)) << c << ", " << r;
}

TEST(Filter, BoxMeanDividesByTheWeightSum)
{
  auto s = MakeSurface(8, 6);
  FillRandom(*s, 2);
  auto before = MakeSurface(8, 6);
  FillRandom(*before, 2);
  TDIBFilter f = Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1});
  s->Filter(f);
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 7; ++c) {
      const std::uint32_t p = GetStored(*s, c, r);
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) sum += Channel(GetStored(*before, c + dc, r + dr), ch);
        EXPECT_EQ(Channel(p, ch), sum / 9) << c << ", " << r << ", channel " << ch;
      }
      EXPECT_EQ(Channel(p, 3), Channel(GetStored(*before, c, r), 3));
    }
}

TEST(Filter, NeighboursLieWhereTheWeightsSay)
{
  // One bright pixel; a single weight at entry i moves it by the opposite of
  // entry i's offset: entries 0-2 read the row above, as the picture is seen.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    auto s = MakeSurface(5, 5);
    SetStored(*s, 2, 2, Pixel(200, 100, 50, 7));  // stored row 2 is row 2 from the top
    TDIBFilter f;
    f.Weights[i] = 1;
    s->Filter(f);
    const int c = 2 - (i % 3 - 1), y = 2 - (i / 3 - 1);  // y counted from the top
    EXPECT_EQ(Get(*s, c, y) & 0x00FFFFFF, Pixel(200, 100, 50, 0));
  }
}

TEST(Filter, SmallKernels)
{
  struct TCase {
    const char* Name;
    TDIBFilter Params;
    std::int16_t Red, Green, Blue;
    std::uint32_t In, Out;
  } const cases[] = {
      // The weight sum 0 means no division.
      {"biases only", Kernel({}), 10, 20, 30, Pixel(1, 2, 3, 0x77), Pixel(30, 20, 10, 0x77)},
      // (2 x 100 + 10) / 2: the bias is divided along with the sum.
      {"divided bias", Kernel({0, 0, 0, 0, 2, 0, 0, 0, 0}, 2), 10, 0, 0, Pixel(0, 0, 100, 0), Pixel(0, 0, 105, 0)},
      // 129 x 255 = 32895 wraps to -32641 and clamps to 0.
      {"wrap", Kernel({0, 0, 0, 0, 129, 0, 0, 0, 0}, 1), 0, 0, 0, Pixel(255, 255, 255, 9), Pixel(0, 0, 0, 9)},
      // Weights summing to -1: each channel -(c) - bias, divided by -1.
      {"negative divisor", Kernel({0, 0, 0, 0, -1, 0, 0, 0, 0}), 0, 5, -10, Pixel(100, 250, 40, 0xC3),
       Pixel(110, 245, 40, 0xC3)},
      {"clamp above", Kernel({0, 0, 0, 0, 3, 0, 0, 0, 0}, 1), 0, 0, 0, Pixel(90, 80, 60, 1), Pixel(255, 240, 180, 1)},
      // A divisor beyond 16 bits acts through its low 16 bits: 65538 divides by 2.
      {"low 16 bits", Kernel({0, 0, 0, 0, 4, 0, 0, 0, 0}, 65538), 0, 0, 0, Pixel(10, 20, 30, 0), Pixel(20, 40, 60, 0)},
      // Low 16 bits 0 (65536): no division, as for a divisor of 0.
      {"low bits zero", Kernel({0, 0, 0, 0, 2, 0, 0, 0, 0}, 65536), 0, 0, 0, Pixel(10, 20, 30, 0),
       Pixel(20, 40, 60, 0)},
      // -32768 / -1 (65535 is -1 in 16 bits) gives 32768, clamped to 255.
      {"-32768 / -1", Kernel({}, 65535), 0, 0, -32768, Pixel(1, 2, 3, 0), Pixel(255, 0, 0, 0)},
      {"-32768 undivided", Kernel({}), 0, 0, -32768, Pixel(1, 2, 3, 0), Pixel(0, 0, 0, 0)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto s = MakeSurface(3, 3);
    FillValue(*s, k.In);
    TDIBFilter f = k.Params;
    f.RedBias = k.Red;
    f.GreenBias = k.Green;
    f.BlueBias = k.Blue;
    s->Filter(f);
    EXPECT_EQ(GetStored(*s, 1, 1), k.Out);
    EXPECT_EQ(GetStored(*s, 0, 0), 0u);
  }
}

TEST(Filter, DrawOpacityBlendsTowardTheFilteredImage)
{
  auto s = MakeSurface(3, 3);
  FillValue(*s, Pixel(200, 100, 0, 0x5A));
  TDIBFilter f = Kernel({0, 0, 0, 0, 0, 0, 0, 0, 0});
  f.BlueBias = 50;
  f.DrawOpacity = 128;
  s->Filter(f);
  // (s x 128 + d x 127) >> 8 per channel; the alpha stays. The border blends
  // toward 0, the inner pixel toward blue 50.
  EXPECT_EQ(GetStored(*s, 1, 1), Pixel((50 * 128 + 200 * 127) >> 8, (100 * 127) >> 8, 0, 0x5A));
  EXPECT_EQ(GetStored(*s, 0, 1), Pixel((200 * 127) >> 8, (100 * 127) >> 8, 0, 0x5A));
}

TEST(Filter, WritesOnlyWithinTheClipRectangle)
{
  auto s = MakeSurface(8, 8);
  FillRandom(*s, 4);
  auto before = MakeSurface(8, 8);
  FillRandom(*before, 4);
  s->SetClipRect({2, 3, 7, 7});  // columns 2-7, rows 3-7 from the top
  TDIBFilter f = Kernel({0, 0, 0, 0, 1, 0, 0, 0, 0});
  s->Filter(f);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && y >= 3;
      const bool border = x == 0 || x == 7 || y == 0 || y == 7;
      const std::uint32_t expected = inside && border ? 0u : Get(*before, x, y);
      EXPECT_EQ(Get(*s, x, y), expected) << x << ", " << y;
    }
}

TEST(Filter, SurfaceBelowThreeByThreeIsLeftAsItIs)
{
  for (auto [w, h] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{1, 1}}) {
    auto s = MakeSurface(std::uint16_t(w), std::uint16_t(h));
    FillRandom(*s, 5);
    const auto before = Snapshot(*s);
    TChangeCounter changes(*s);
    TDIBFilter f = Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1});
    s->Filter(f);
    EXPECT_EQ(Snapshot(*s), before) << w << " x " << h;
    EXPECT_EQ(changes.Count, 0);
  }
  TWinDIB empty;
  TDIBFilter f;
  EXPECT_NO_THROW(empty.Filter(f));
}

TEST(Filter, RefusedTemporarySurfaceChangesNothing)
{
  auto s = MakeSurface(32, 32);
  FillRandom(*s, 6);
  const auto before = Snapshot(*s);
  TDIBFilter f = Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1});
  platform::testing::SetDibSectionLimit(16);
  EXPECT_THROW(s->Filter(f), platform::Exception);
  platform::testing::SetDibSectionLimit(0);
  EXPECT_EQ(Snapshot(*s), before);
}

}  // namespace
