// RenderTransformed: the sampling rule of rotated and scaled rendering, on
// small exact fixtures and against the direct formula for random transforms.
// Rows are counted as stored (0 = the bottom row), as the renderer counts.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "dib/trig_tables.h"
#include "support/surfaces.h"

namespace {

using namespace dib;
using namespace orbits_test;

// Renders numbered source pixels through a rotation and scale and checks which source pixel, or
// which outside value, lands at each destination pixel. KeyedSource builds the source, and the
// tests then set angle and scale before calling RenderTransformed. Small cases compare with values
// worked out by hand. Two others go through ExpectDirect, which recomputes each pixel with
// DirectSample in 64-bit integers from a TSteps. The last tests cover refused scales and an empty
// destination, where pixels and change notifications must stay untouched.
constexpr std::uint32_t kKey = 0x12345678;  // no Numbered() value has 0x12 in its alpha byte

// A source of Numbered() pixels whose outside value is kKey.
std::unique_ptr<TWinDIB> KeyedSource(std::uint16_t w, std::uint16_t h)
{
  auto s = MakeSurface(w, h);
  Number(*s);
  s->SetTransparentMode(tmFixed);
  s->SetTransparentColor(static_cast<platform::TColor>(kKey));
  return s;
}

// Steps in 1/256 source pixel: one destination column to the right moves the source position by
// (Ux, Vx), one stored row up by (Uy, Vy). U runs along source columns, V along stored rows.
struct TSteps {
  std::int64_t Ux, Vx, Uy, Vy;
};

// The destination pixel (c, r) by the closed formula: the offset from the
// destination centre turned and scaled by the steps, divided by 256 with
// truncation, must fall strictly inside the source's half sizes.
std::uint32_t DirectSample(const TAbstractSuperDIB& src, const TAbstractSuperDIB& dest, const TSteps& k,
                           std::uint32_t outside, int c, int r)
{
  const std::int64_t dx = c - dest.Width() / 2, dy = r - dest.Height() / 2;
  // Products from -255 to 255 all give offset 0, so the centre column is hit from both sides.
  // Rounding down would send -128 to -1 instead.
  const std::int64_t co = (k.Ux * dx + k.Uy * dy) / 256;  // C++ division truncates toward zero
  const std::int64_t ro = (k.Vx * dx + k.Vy * dy) / 256;
  const std::int64_t hw = src.Width() / 2, hh = src.Height() / 2;
  // With width 8 the offsets -3..3 pass, giving columns 1..7; with width 7 the half is 3 and
  // columns 1..5 pass. The strict bounds also keep GetStored inside the source.
  if (-hh < ro && ro < hh && -hw < co && co < hw) return GetStored(src, int(hw + co), int(hh + ro));
  return outside;
}

void ExpectDirect(const TAbstractSuperDIB& src, const TAbstractSuperDIB& dest, const TSteps& k, std::uint32_t outside)
{
  // Counts all mismatches but reports at most the first five, so a wholly wrong picture does not
  // flood the log.
  int wrong = 0;
  for (int r = 0; r < dest.Height(); ++r)
    for (int c = 0; c < dest.Width(); ++c)
      if (GetStored(dest, c, r) != DirectSample(src, dest, k, outside, c, r) && ++wrong <= 5)
        ADD_FAILURE() << "pixel at column " << c << ", stored row " << r;
  EXPECT_EQ(wrong, 0);
}

TEST(RenderTransformed, IdentityCopiesAllButTheUnreadEdges)
{
  // Column 0 and the bottom row are never read; with an odd size neither are
  // the last column or the top row.
  for (auto [w, h] : {std::pair{8, 6}, std::pair{7, 5}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    auto src = KeyedSource(std::uint16_t(w), std::uint16_t(h));
    auto dest = MakeSurface(std::uint16_t(w), std::uint16_t(h));
    src->RenderTransformed(*dest);
    // For width 7 the half is 3 and offsets stop at 2, so column 5 is the last one read.
    const int lastCol = w % 2 ? w - 2 : w - 1, lastRow = h % 2 ? h - 2 : h - 1;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const bool inside = c >= 1 && c <= lastCol && r >= 1 && r <= lastRow;
        EXPECT_EQ(GetStored(*dest, c, r), inside ? Numbered(c, h - 1 - r) : kKey) << c << ", " << r;
      }
  }
}

TEST(RenderTransformed, QuarterTurn)
{
  auto src = KeyedSource(64, 64);
  src->SetAngle(90);
  auto dest = MakeSurface(64, 64);
  src->RenderTransformed(*dest);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) {
      // The steps are 0, 256, -256, 0, so the source column is 32 - (r - 32) = 64 - r and the
      // stored row is c. Row 0 asks for column 64 and column 0 for row offset -32, both outside.
      const std::uint32_t expected = (c == 0 || r == 0) ? kKey : Numbered(64 - r, 63 - c);
      ASSERT_EQ(GetStored(*dest, c, r), expected) << c << ", " << r;
    }
  // The source's top row (stored row 63) lands on the right edge.
  EXPECT_EQ(GetStored(*dest, 63, 1), Numbered(63, 0));
}

TEST(RenderTransformed, DoubleWidthWidensTheCentreBand)
{
  auto src = KeyedSource(64, 4);
  src->SetScaleX(200.0);
  auto dest = MakeSurface(128, 4);
  src->RenderTransformed(*dest);
  for (int r = 1; r < 4; ++r) {
    EXPECT_EQ(GetStored(*dest, 0, r), kKey);
    int uses[64] = {};
    for (int c = 1; c < 128; ++c) {
      const std::uint32_t p = GetStored(*dest, c, r);
      ASSERT_NE(p, kKey) << c;
      ASSERT_EQ(p & 0xFFF, std::uint32_t(3 - r)) << c;  // the row is unscaled
      ++uses[p >> 12 & 0xFFF];
    }
    // The step is 128, so destination offsets -1, 0 and 1 all truncate to source offset 0, which
    // is column 32. The other columns read are used twice: 62 * 2 + 3 = 127 pixels.
    for (int c = 63; c <= 65; ++c) EXPECT_EQ(GetStored(*dest, c, r) >> 12 & 0xFFF, 32u);
    EXPECT_EQ(uses[0], 0);
    for (int col = 1; col < 64; ++col) EXPECT_EQ(uses[col], col == 32 ? 3 : 2) << "source column " << col;
  }
}

TEST(RenderTransformed, StepTiesRoundToEven)
{
  // 181 / 2 = 90.5 rounds to 90: the steps are 90, 90, -90, 90.
  auto src = KeyedSource(64, 64);
  src->SetAngle(45);
  src->SetScale(200.0);
  auto dest = MakeSurface(64, 64);
  src->RenderTransformed(*dest);
  // Rounding ties away from zero would give 91 and show up here: at dx - dy = 31, 90 * 31 / 256 is
  // 10 but 91 * 31 / 256 is 11.
  ExpectDirect(*src, *dest, {90, 90, -90, 90}, kKey);
}

TEST(RenderTransformed, MatchesTheDirectFormulaForRandomTransforms)
{
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> angle(0, 359), side(1, 70);
  std::uniform_real_distribution<double> scale(20.0, 300.0);
  for (int run = 0; run < 40; ++run) {
    auto src = KeyedSource(std::uint16_t(side(rng)), std::uint16_t(side(rng)));
    const int a = angle(rng);
    // Some runs mirror an axis.
    const double sx = scale(rng) * (run % 5 == 3 ? -1 : 1), sy = scale(rng) * (run % 7 == 2 ? -1 : 1);
    src->SetAngle(TAngle(a));
    src->SetScaleX(sx);
    src->SetScaleY(sy);
    auto dest = MakeSurface(std::uint16_t(side(rng)), std::uint16_t(side(rng)));
    SCOPED_TRACE(testing::Message() << "angle " << a << ", scales " << sx << " / " << sy << ", source " << src->Width()
                                    << " x " << src->Height() << ", destination " << dest->Width() << " x "
                                    << dest->Height());
    src->RenderTransformed(*dest);
    // nearbyint follows the current rounding mode, by default ties to even. A negative percentage
    // flips the step's sign, which mirrors that source axis.
    const auto step = [](std::int32_t entry, double percent) {
      return static_cast<std::int64_t>(std::nearbyint(entry / (percent / 100)));
    };
    // Both U steps are divided by the horizontal scale and both V steps by the vertical one, so
    // scaling acts along the source's axes, not the destination's.
    ExpectDirect(
        *src, *dest,
        {step(CosTable()[a], sx), step(SinTable()[a], sy), step(CosTable90()[a], sx), step(SinTable90()[a], sy)}, kKey);
  }
}

TEST(RenderTransformed, ThinSourceGivesTheOutsideValueEverywhere)
{
  // A side of 1 has half size 0, and no offset lies strictly between -0 and 0.
  for (auto [w, h] : {std::pair{8, 1}, std::pair{1, 8}}) {
    auto src = KeyedSource(std::uint16_t(w), std::uint16_t(h));
    src->SetAngle(30);
    auto dest = MakeSurface(5, 5);
    src->RenderTransformed(*dest);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_EQ(GetStored(*dest, c, r), kKey) << w << " x " << h;
  }
}

TEST(RenderTransformed, OutsideValue)
{
  // Masked: 0. Otherwise the transparent colour value, whether or not the
  // source is Transparent: the fixed one, or the bottom-left pixel in tmAuto.
  struct TCase {
    const char* Name;
    bool Masked, Transparent;
    TTransparentMode Mode;
    std::uint32_t Expected;
  } const cases[] = {
      {"masked", true, true, tmFixed, 0},
      {"fixed key", false, false, tmFixed, kKey},
      {"fixed key, transparent", false, true, tmFixed, kKey},
      {"automatic key", false, false, tmAuto, Numbered(0, 15)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto src = KeyedSource(16, 16);
    src->SetTransparentMode(k.Mode);
    src->SetMasked(k.Masked);
    src->SetTransparent(k.Transparent);
    src->SetAngle(45);
    auto dest = MakeSurface(16, 16);
    src->RenderTransformed(*dest);
    // At 45 degrees both corners miss the source: the row offset is -2896 / 256 = -11 at (0, 0)
    // and 2534 / 256 = 9 at (15, 15), against a half size of 8. Pixel (8, 8) is the centre and
    // reads the source.
    EXPECT_EQ(GetStored(*dest, 0, 0), k.Expected);
    EXPECT_EQ(GetStored(*dest, 15, 15), k.Expected);
    EXPECT_NE(GetStored(*dest, 8, 8), k.Expected);
  }
}

TEST(RenderTransformed, WritesEveryPixelIgnoringClipRectsAndFires)
{
  auto src = KeyedSource(16, 16);
  src->SetAngle(10);
  src->SetClipRect({4, 4, 5, 5});
  auto dest = MakeSurface(16, 16);
  FillValue(*dest, 0xDEADBEEF);
  dest->SetClipRect({2, 2, 3, 3});
  // Attached after the fill and the clip setup, so the count covers the render alone.
  TChangeCounter changes(*dest);
  src->RenderTransformed(*dest);
  EXPECT_EQ(changes.Count, 1);
  // The filler cannot come from the source: its low 12 bits are 3823, while this source's rows end
  // at 15.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_NE(GetStored(*dest, c, r), 0xDEADBEEFu);
}

TEST(RenderTransformed, OutOfRangeAngleWrapsAroundTheCircle)
{
  auto dest = MakeSurface(20, 20), expected = MakeSurface(20, 20);
  auto src = KeyedSource(20, 20);
  // 65535 is 182 * 360 + 15, hence 15 degrees.
  for (auto [angle, same] : {std::pair{450, 90}, std::pair{370, 10}, std::pair{65535, 15}}) {
    SCOPED_TRACE(angle);
    src->SetAngle(TAngle(same));
    src->RenderTransformed(*expected);
    src->SetAngle(TAngle(angle));
    src->RenderTransformed(*dest);
    EXPECT_EQ(Snapshot(*dest), Snapshot(*expected));
  }
}

TEST(RenderTransformed, ZeroScaleIsRefusedBeforeAnyPixelChanges)
{
  // Negative zero compares equal to zero, so it must be refused in the same way.
  for (auto [sx, sy] : {std::pair{0.0, 100.0}, std::pair{100.0, 0.0}, std::pair{-0.0, 50.0}}) {
    auto src = KeyedSource(8, 8);
    src->SetAngle(30);
    src->SetScaleX(sx);
    src->SetScaleY(sy);
    auto dest = MakeSurface(8, 8);
    FillRandom(*dest, 3);
    const auto before = Snapshot(*dest);
    TChangeCounter changes(*dest);
    EXPECT_THROW(src->RenderTransformed(*dest), platform::EZeroDivide);
    EXPECT_EQ(Snapshot(*dest), before);
    EXPECT_EQ(changes.Count, 0);
  }
}

TEST(RenderTransformed, ScaleWhoseStepCannotBeHeldIsRefused)
{
  // At 1e-9 percent a table entry of 256 becomes a step of 2.56e13, far beyond 32 bits. NaN does
  // not compare equal to zero, so a zero test alone lets it through.
  for (double scale : {1e-9, std::nan("")}) {
    auto src = KeyedSource(8, 8);
    src->SetScale(scale);
    auto dest = MakeSurface(8, 8);
    const auto before = Snapshot(*dest);
    EXPECT_THROW(src->RenderTransformed(*dest), EDIBError) << scale;
    EXPECT_EQ(Snapshot(*dest), before);
  }
}

TEST(RenderTransformed, DestinationWithoutStorageIsLeftAlone)
{
  auto src = KeyedSource(8, 8);
  src->SetAngle(30);
  // Default-constructed, so it has no pixels; rendering must neither allocate them nor notify.
  TWinDIB empty;
  TChangeCounter changes(empty);
  src->RenderTransformed(empty);
  EXPECT_EQ(changes.Count, 0);
  EXPECT_FALSE(empty.HasBits());
}

}  // namespace
