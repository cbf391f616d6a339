// The bubble field: start values, the motion of one bubble frame by frame,
// the reshuffle and its pseudo-random sequence, where bubbles are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "animation/bubble_field.h"
#include "dib/win_dib.h"
#include "platform/system.h"

using namespace animation;

namespace {
constexpr Extended kPi = 3.14159265358979323846264338327950288L;
}

TEST(BubbleField, ExtendedValuesAreTheNearestOnes)
{
  // 0.025 as an extended value: CD CC CC CC CC CC CC CC F9 3F.
  const unsigned char step[10] = {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF9, 0x3F};
  EXPECT_EQ(std::memcmp(&kStartOrbitStep, step, 10), 0);
  EXPECT_EQ(kDegree, kPi / 180);
}

TEST(BubbleField, StartValues)
{
  // Bubble i starts at i x 18 degrees: i x pi / 10 to the nearest extended
  // value (worked out in 113-bit arithmetic), except where the start
  // expression, 360 degrees / 20 x i, rounds twice and lands one unit in the
  // last place above it (bubbles 7, 11 and 14). Radii 10 i - 1, opacity 12 i.
  const struct {
    int Bubble;
    Extended NearestAngle;
    bool UlpAbove;
    std::int32_t Radius;
    int Fade;
  } cases[] = {
      {1, 0xa.0d97bb4e78701c4p-5L, false, 9, 12},     {2, 0xa.0d97bb4e78701c4p-4L, false, 19, 24},
      {3, 0xf.146398f5b4a82a6p-4L, false, 29, 36},    {4, 0xa.0d97bb4e78701c4p-3L, false, 39, 48},
      {5, 0xc.90fdaa22168c235p-3L, false, 49, 60},    {6, 0xf.146398f5b4a82a6p-3L, false, 59, 72},
      {7, 0x8.cbe4c3e4a96218bp-2L, true, 69, 84},     {8, 0xa.0d97bb4e78701c4p-2L, false, 79, 96},
      {9, 0xb.4f4ab2b8477e1fcp-2L, false, 89, 108},   {10, 0xc.90fdaa22168c235p-2L, false, 99, 120},
      {11, 0xd.d2b0a18be59a26dp-2L, true, 109, 132},  {12, 0xf.146398f5b4a82a6p-2L, false, 119, 144},
      {13, 0x8.2b0b482fc1db16fp-1L, false, 129, 156}, {14, 0x8.cbe4c3e4a96218bp-1L, true, 139, 168},
      {15, 0x9.6cbe3f9990e91a8p-1L, false, 149, 180}, {16, 0xa.0d97bb4e78701c4p-1L, false, 159, 192},
      {17, 0xa.ae7137035ff71ep-1L, false, 169, 204},  {18, 0xb.4f4ab2b8477e1fcp-1L, false, 179, 216},
      {19, 0xb.f0242e6d2f05219p-1L, false, 189, 228}, {20, 0xc.90fdaa22168c235p-1L, false, 199, 240},
  };
  TBubbles bubbles{};
  InitBubbles(bubbles);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bubble);
    const TBubble& b = bubbles[c.Bubble - 1];
    EXPECT_EQ(b.OrbitAngle, c.UlpAbove ? std::nextafter(c.NearestAngle, 10.0L) : c.NearestAngle);
    EXPECT_EQ(b.RadiusX, c.Radius);
    EXPECT_EQ(b.RadiusY, c.Radius);
    EXPECT_EQ(b.Fade, c.Fade);
    EXPECT_EQ(b.OrbitStep, 0.025L);
    EXPECT_EQ(b.FadeStep, 1);
    EXPECT_EQ(b.RadiusXStep, 1);
    EXPECT_EQ(b.RadiusYStep, 1);
  }
}

TEST(BubbleField, Bubble20FadesAndRadiiFrameByFrame)
{
  TBubbles bubbles{};
  InitBubbles(bubbles);
  TBubble b = bubbles[19];
  std::vector<int> fades, radiiY, radiiX;
  for (int frame = 1; frame <= 2000; ++frame) {
    // Drawn with the state before its advance.
    fades.push_back(b.Fade);
    radiiY.push_back(b.RadiusY);
    radiiX.push_back(b.RadiusX);
    AdvanceBubble(b);
    ASSERT_TRUE(b.FadeStep == 1 || b.FadeStep == -1);
  }
  EXPECT_EQ(fades[0], 240);
  EXPECT_EQ(fades[15], 255);  // the 16th frame
  EXPECT_EQ(fades[16], 254);
  EXPECT_EQ(fades[270], 0);  // the 271st frame
  EXPECT_EQ(fades[271], 1);
  for (std::size_t i = 1; i < fades.size(); ++i) ASSERT_EQ(std::abs(fades[i] - fades[i - 1]), 1) << "wrapped at " << i;
  EXPECT_EQ(fades[15 + 510], 255);  // period 510

  const std::vector<int> startY = {199, 200, 201, 200, 199};
  EXPECT_EQ(std::vector<int>(radiiY.begin(), radiiY.begin() + 5), startY);
  EXPECT_EQ(*std::min_element(radiiY.begin(), radiiY.end()), -201);
  EXPECT_EQ(*std::max_element(radiiX.begin(), radiiX.end()), 251);
  EXPECT_EQ(*std::min_element(radiiX.begin(), radiiX.end()), -251);
  EXPECT_EQ(radiiX[52], 251);
  EXPECT_EQ(radiiX[53], 250);
  EXPECT_EQ(radiiY[2 + 804], 201);    // period 804
  EXPECT_EQ(radiiX[52 + 1004], 251);  // period 1004
  // The two radii are equal until RadiusY first passes 200.
  EXPECT_EQ(radiiX[1], radiiY[1]);
  EXPECT_NE(radiiX[3], radiiY[3]);
}

TEST(BubbleField, ReshuffleBoundaryAndSequence)
{
  platform::RandSeed = 0;
  TBubbles bubbles{};
  InitBubbles(bubbles);
  auto back = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(4, 4);
  back->FillAlpha(7);
  std::int32_t count = 20;
  std::uint32_t stamp = 1000;
  ReshuffleBubbles(31000, bubbles, count, stamp, *back);  // 30000 ms: nothing
  EXPECT_EQ(count, 20);
  EXPECT_EQ(stamp, 1000u);
  EXPECT_EQ(back->Bits()[3], 7);

  const struct {
    int Count;
    int Thousandths;
  } expected[] = {{1, 3}, {17, 25}, {6, 83}, {7, 20}, {8, 53}, {2, 59}, {2, 105}, {2, 36}};
  std::uint32_t now = 31001;
  for (const auto& e : expected) {
    const TBubble before = bubbles[5];
    ReshuffleBubbles(now, bubbles, count, stamp, *back);
    EXPECT_EQ(count, e.Count);
    EXPECT_EQ(bubbles[0].OrbitStep, static_cast<Extended>(e.Thousandths) / 1000);
    for (const TBubble& b : bubbles) EXPECT_EQ(b.OrbitStep, bubbles[0].OrbitStep);
    EXPECT_EQ(bubbles[5].OrbitAngle, before.OrbitAngle);  // only the speed changes
    EXPECT_EQ(stamp, now);
    EXPECT_EQ(back->Bits()[3], 0);  // cleared to black
    now += 30001;
  }
}

TEST(BubbleField, ReshuffleSurvivesATickWrap)
{
  platform::RandSeed = 0;
  TBubbles bubbles{};
  auto back = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(1, 1);
  std::int32_t count = 20;
  std::uint32_t stamp = 0xFFFFF000u;
  ReshuffleBubbles(stamp + 30000, bubbles, count, stamp, *back);
  EXPECT_EQ(count, 20);
  ReshuffleBubbles(0xFFFFF000u + 30001, bubbles, count, stamp, *back);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(stamp, 0xFFFFF000u + 30001);
}

TEST(BubbleField, FirstFrameCorners)
{
  TBubbles bubbles{};
  InitBubbles(bubbles);
  const struct {
    int Index;
    TPoint Corner;
  } cases[] = {{1, {232, 166}}, {5, {240, 119}}, {10, {339, 168}}, {15, {240, 317}}, {20, {41, 168}}};
  for (const auto& c : cases) EXPECT_EQ(BubbleCorner(bubbles[c.Index - 1], 240, 168), c.Corner) << c.Index;
  // Truncation toward zero on both sides of the centre.
  TBubble b{};
  b.OrbitAngle = kPi;
  b.RadiusX = 9;
  EXPECT_EQ(BubbleCorner(b, 0, 0).X, 9);
  b.OrbitAngle = 0.3L;
  b.RadiusX = 9;  // cos(0.3) * 9 = 8.59...
  EXPECT_EQ(BubbleCorner(b, 0, 0).X, -8);
  b.RadiusX = -9;
  EXPECT_EQ(BubbleCorner(b, 0, 0).X, 8);

  // Formed in extended precision: at this angle, just below pi / 3 yet
  // nearer the double above pi / 3 than the one below, 2 cos is 1 + 5.9e-18
  // and truncates to 1; in double, from the angle rounded to that double
  // above pi / 3, it is 0.99999999999999978 and truncates to 0.
  b.OrbitAngle = 0x1.0c152382d7365808p0L;
  b.RadiusX = 2;
  b.RadiusY = 0;
  EXPECT_EQ(BubbleCorner(b, 100, 100), (TPoint{99, 100}));
}

TEST(BubbleField, ComposeDrawsActiveBubblesThenTheLogo)
{
  TBubbles bubbles{};
  InitBubbles(bubbles);
  const TBubbles start = bubbles;
  auto sprite = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(2, 2);
  sprite->Fill(0xFFFFFF);
  auto logo = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(3, 1);
  logo->Fill(0x0000FF);
  auto back = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(481, 337);
  ComposeFrame(bubbles, 1, 240, 168, *sprite, *logo, *back);
  // Bubble 1 alone was drawn at its start corner with opacity 12, then advanced.
  auto at = [&](int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, back->Bits() + ((336 - y) * 481 + x) * 4, 4);
    return p;
  };
  const std::uint32_t c = (255 * 12) >> 8;
  EXPECT_EQ(at(232, 166), (c << 16) | (c << 8) | c);
  EXPECT_EQ(sprite->Opacity(), 12);
  EXPECT_EQ(bubbles[0].Fade, 13);
  EXPECT_EQ(bubbles[1].Fade, start[1].Fade);
  EXPECT_EQ(bubbles[19].OrbitAngle, start[19].OrbitAngle);
  EXPECT_EQ(at(0, 0), 0x00FF0000u);  // the logo at the corner, drawn last
  EXPECT_EQ(at(3, 0), 0u);
}
