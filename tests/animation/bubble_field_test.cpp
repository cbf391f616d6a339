// The bubble field: start values, the motion of one bubble frame by frame,
// the reshuffle and its pseudo-random sequence, where bubbles are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "animation/bubble_field.h"
#include "dib/win_dib.h"
#include "platform/system.h"

using namespace animation;

namespace {
constexpr Extended kPi = 3.14159265358979323846264338327950288L;

// The extended value of a 64-bit mantissa (top bit set) and a binary exponent,
// as frexp gives it: mantissa x 2^(exponent - 64).
Extended FromBits(std::uint64_t mantissa, int exponent)
{
  return std::ldexp(static_cast<Extended>(mantissa), exponent - 64);
}
}  // namespace

TEST(BubbleField, ExtendedValuesAreTheNearestOnes)
{
  // 0.025 as an extended value: CD CC CC CC CC CC CC CC F9 3F, that is the
  // mantissa CCCCCCCCCCCCCCCD with the exponent 3FF9, 2^-6.
  EXPECT_EQ(kStartOrbitStep, FromBits(0xCCCCCCCCCCCCCCCDull, -5));
  if constexpr (std::numeric_limits<Extended>::digits == 64) {
    const unsigned char step[10] = {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF9, 0x3F};
    EXPECT_EQ(std::memcmp(&kStartOrbitStep, step, 10), 0);
  }
  EXPECT_EQ(kDegree, ExtendedQuotient(ToExtended(kPi), 180));
  EXPECT_EQ(kDegree, FromBits(0x8EFA351294E9C8AEull, -5));
}

// Each result is rounded once to a 64-bit mantissa, to nearest, ties to even.
// The cases with a tail far below the last place are those where a wider
// result rounded again would land on the other side (a wide long double
// rounds 1 + 2^-64 + 2^-120 to the tie 1 + 2^-64, and that tie to 1).
TEST(ExtendedArithmetic, RoundsOnceToA64BitMantissa)
{
  const Extended one = 1;
  const Extended half = std::ldexp(one, -64);                         // half of the last place of 1
  const Extended tail = std::ldexp(one + std::ldexp(one, -56), -64);  // 2^-64 + 2^-120
  const Extended ulp = std::ldexp(one, -63);
  EXPECT_EQ(ExtendedSum(one, tail), one + ulp);
  EXPECT_EQ(ExtendedSum(-one, -tail), -(one + ulp));
  EXPECT_EQ(ExtendedSum(one, half), one);  // a tie goes to the even mantissa
  EXPECT_EQ(ExtendedSum(one + ulp, half), one + 2 * ulp);
  EXPECT_EQ(ExtendedSum(one + 2 * ulp, -tail), one + ulp);
  // (1 + 2^-49)(1 - 2^-64) = 1 + 2^-49 - 2^-64 - 2^-113: just below a tie.
  const Extended below = one - half;
  EXPECT_EQ(ExtendedProduct(one + std::ldexp(one, -49), below), one + std::ldexp(one, -49) - ulp);
  // 1 / (1 - 2^-64) = 1 + 2^-64 + 2^-128 + ...: just above a tie.
  EXPECT_EQ(ExtendedQuotient(one, below), one + ulp);
  EXPECT_EQ(ExtendedQuotient(-one, below), -(one + ulp));
  EXPECT_EQ(ExtendedQuotient(one, -below), -(one + ulp));
  EXPECT_EQ(ExtendedQuotient(3, 1000), FromBits(0xC49BA5E353F7CED9ull, -8));
  EXPECT_EQ(ToExtended(one + ulp), one + ulp);
  EXPECT_EQ(ExtendedSum(0, 0), 0);
}

TEST(BubbleField, StartValues)
{
  TBubbles bubbles{};
  InitBubbles(bubbles);
  for (int i = 1; i <= kBubbleCount; ++i) {
    const TBubble& b = bubbles[i - 1];
    EXPECT_EQ(b.OrbitAngle, ExtendedProduct(ExtendedQuotient(ExtendedProduct(360, kDegree), 20), i));
    EXPECT_NEAR(static_cast<double>(b.OrbitAngle), static_cast<double>(i * kPi / 10), 1e-15);
    EXPECT_EQ(b.RadiusX, 10 * i - 1);
    EXPECT_EQ(b.RadiusY, 10 * i - 1);
    EXPECT_EQ(b.Fade, 12 * i);
    EXPECT_EQ(b.OrbitStep, kStartOrbitStep);
    EXPECT_EQ(b.FadeStep, 1);
    EXPECT_EQ(b.RadiusXStep, 1);
    EXPECT_EQ(b.RadiusYStep, 1);
  }
  // The angles of bubbles 1, 5 and 20 as the 80-bit arithmetic gives them.
  EXPECT_EQ(bubbles[0].OrbitAngle, FromBits(0xA0D97BB4E78701C4ull, -1));
  EXPECT_EQ(bubbles[4].OrbitAngle, FromBits(0xC90FDAA22168C235ull, 1));
  EXPECT_EQ(bubbles[19].OrbitAngle, FromBits(0xC90FDAA22168C235ull, 3));
  EXPECT_EQ(bubbles[0].RadiusX, 9);
  EXPECT_EQ(bubbles[19].RadiusX, 199);
  EXPECT_EQ(bubbles[19].Fade, 240);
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
    EXPECT_EQ(bubbles[0].OrbitStep, ExtendedQuotient(e.Thousandths, 1000));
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
