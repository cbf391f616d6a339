// Draw with its clipping, the choice of pixel routine, DrawMask and the fills.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "support/surfaces.h"

using namespace orbits_test;
using dib::TAbstractSuperDIB;
using dib::TBlitter;
using dib::TRect;
using dib::TWinDIB;

namespace {

// Writes `mark` where Draw wrote and checks that exactly the expected
// destination rectangle received exactly the expected source pixels.
void ExpectRegion(const TAbstractSuperDIB& dst, int x0, int y0, int w, int h, int srcX, int srcY)
{
  for (int y = 0; y < dst.Height(); ++y)
    for (int x = 0; x < dst.Width(); ++x) {
      const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
      const std::uint32_t want = inside ? Numbered(srcX + x - x0, srcY + y - y0) : 0u;
      ASSERT_EQ(Get(dst, x, y), want) << "at " << x << "," << y;
    }
}

}  // namespace

TEST(DrawClipping, RegionsAgainstClipRectAndSize)
{
  struct Case {
    const char* What;
    std::uint16_t DstW, DstH;
    TRect Clip;
    int X, Y, W, H, SrcX, SrcY;
    // expected: destination rectangle and source origin
    int OutX, OutY, OutW, OutH, OutSrcX, OutSrcY;
  };
  const Case cases[] = {
      {"hanging over the top-left corner", 481, 337, {0, 0, 480, 336}, -10, -10, 64, 64, 0, 0, 0, 0, 54, 54, 10, 10},
      {"hanging over the bottom-right corner",
       481,
       337,
       {0, 0, 480, 336},
       470,
       330,
       64,
       64,
       0,
       0,
       470,
       330,
       11,
       7,
       0,
       0},
      {"source offset past the width", 100, 100, {0, 0, 99, 99}, 5, 5, 64, 64, 60, 0, 5, 5, 4, 64, 60, 0},
      {"inclusive clip edges", 50, 50, {10, 10, 20, 20}, 0, 0, 64, 64, 0, 0, 10, 10, 11, 11, 10, 10},
      {"clip far right of the source", 50, 50, {0, 0, 49, 49}, 40, 45, 64, 64, 0, 0, 40, 45, 10, 5, 0, 0},
  };
  auto src = MakeSurface(64, 64);
  Number(*src);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto dst = MakeSurface(c.DstW, c.DstH);
    dst->SetClipRect(c.Clip);
    TChangeCounter changes(*dst);
    src->Draw(c.X, c.Y, c.W, c.H, *dst, static_cast<std::uint16_t>(c.SrcX), static_cast<std::uint16_t>(c.SrcY));
    ExpectRegion(*dst, c.OutX, c.OutY, c.OutW, c.OutH, c.OutSrcX, c.OutSrcY);
    EXPECT_EQ(changes.Count, 1);
  }
}

TEST(DrawClipping, EmptyRegionsWriteAndFireNothing)
{
  auto src = MakeSurface(64, 64);
  Number(*src);
  auto dst = MakeSurface(481, 337);
  TChangeCounter changes(*dst);
  src->Draw(481, 0, 64, 64, *dst, 0, 0);   // at the destination's width
  src->Draw(491, 10, 64, 64, *dst, 0, 0);  // wholly outside
  src->Draw(-64, 10, 64, 64, *dst, 0, 0);  // wholly left
  src->Draw(10, 10, 0, 64, *dst, 0, 0);
  src->Draw(10, 10, 64, 64, *dst, 64, 0);    // source offset at the width
  dst->SetClipRect(TRect{600, 0, 700, 10});  // outside, inverted
  src->Draw(0, 0, 64, 64, *dst, 0, 0);
  EXPECT_EQ(changes.Count, 0);
  ExpectRegion(*dst, 0, 0, 0, 0, 0, 0);
}

TEST(DrawClipping, SourceOffsetsWrapAtSixteenBits)
{
  // A region far left of the clip adds more than 65535 to SrcX: the sum
  // wraps, and the region then lies outside the source, so nothing is drawn.
  auto src = MakeSurface(8, 8);
  Number(*src);
  auto dst = MakeSurface(8, 8);
  src->Draw(-65536 + 2, 0, 65536, 8, *dst, 0, 0);
  // k = 65534 -> SrcX 65534, beyond the width: W becomes negative.
  ExpectRegion(*dst, 0, 0, 0, 0, 0, 0);
  src->Draw(-65536, 0, 65540, 8, *dst, 0, 0);
  // k = 65536 wraps SrcX to 0: W = 4 columns from source column 0.
  ExpectRegion(*dst, 0, 0, 4, 8, 0, 0);
}

TEST(SelectBlitter, TableOfRoutines)
{
  struct Case {
    std::uint8_t Opacity;
    bool Masked, Transparent;
    dib::TPixelRoutine Routine;
  };
  const Case cases[] = {
      {255, true, false, &TAbstractSuperDIB::BlitMasked},
      {255, true, true, &TAbstractSuperDIB::BlitMasked},
      {255, false, true, &TAbstractSuperDIB::BlitTransparent},
      {255, false, false, &TAbstractSuperDIB::BlitCopy},
      {254, true, true, &TAbstractSuperDIB::BlitMaskedOpacity},
      {0, true, false, &TAbstractSuperDIB::BlitMaskedOpacity},
      {254, false, true, &TAbstractSuperDIB::BlitTransparentOpacity},
      {12, false, false, &TAbstractSuperDIB::BlitOpacity},
  };
  for (const Case& c : cases) {
    auto s = MakeSurface(2, 2);
    s->SetOpacity(c.Opacity);
    s->SetMasked(c.Masked);
    s->SetTransparent(c.Transparent);
    s->Changed();
    EXPECT_EQ(s->Blitter(), (TBlitter{c.Routine, s.get()}));
  }
}

namespace {
// A surface class whose copy routine marks every pixel it touches.
class MarkingDIB final : public dib::TCustomWinDIB {
 public:
  void BlitCopy(const std::uint8_t*, std::uint8_t* dst, std::int32_t, std::int32_t dstBack, std::int32_t count,
                std::int32_t rows) override
  {
    for (std::int32_t r = 0; r < rows; ++r) {
      for (std::int32_t i = 0; i < count; ++i, dst += 4) std::memset(dst, 0x5A, 4);
      dst -= dstBack;
    }
  }
  void BlitAlpha(const std::uint8_t*, std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override
  {
    throw std::runtime_error("alpha refused");
  }
};
}  // namespace

TEST(SelectBlitter, SubclassOverrideIsTaken)
{
  auto src = TAbstractSuperDIB::CreateSized<MarkingDIB>(4, 4);
  auto dst = MakeSurface(4, 4);
  src->Draw(0, 0, 4, 4, *dst, 0, 0);  // from the default constructor's BlitCopy
  EXPECT_EQ(Get(*dst, 2, 2), 0x5A5A5A5Au);
  src->SetOpacity(1);
  src->SetOpacity(255);  // reselected through Changed
  std::memset(dst->Bits(), 0, 64);
  src->Draw(0, 0, 4, 4, *dst, 0, 0);
  EXPECT_EQ(Get(*dst, 1, 3), 0x5A5A5A5Au);
}

TEST(DrawMask, WritesOnlyAlphaAndRestoresTheBlitter)
{
  auto src = MakeSurface(2, 2);
  Set(*src, 0, 0, 0x11223344);
  Set(*src, 1, 0, 0x99AABBCC);
  src->SetOpacity(100);
  const TBlitter before = src->Blitter();
  auto dst = MakeSurface(2, 2);
  Set(*dst, 0, 0, 0x00FFFFFF);
  Set(*dst, 1, 0, 0x00010203);
  TChangeCounter changes(*dst);
  src->DrawMask(0, 0, 2, 2, *dst, 0, 0);
  EXPECT_EQ(Get(*dst, 0, 0), 0x11FFFFFFu);
  EXPECT_EQ(Get(*dst, 1, 0), 0x99010203u);
  EXPECT_EQ(src->Blitter(), before);
  EXPECT_EQ(changes.Count, 1);

  auto refusing = TAbstractSuperDIB::CreateSized<MarkingDIB>(2, 2);
  refusing->SetOpacity(3);
  const TBlitter saved = refusing->Blitter();
  EXPECT_THROW(refusing->DrawMask(0, 0, 2, 2, *dst, 0, 0), std::runtime_error);
  EXPECT_EQ(refusing->Blitter(), saved);
}

TEST(DrawRoutines, TransparentSpriteKeepsItsKeyOut)
{
  // A 3 x 2 sprite whose bottom-left pixel is yellow keys every yellow pixel
  // out, whatever their alpha bytes; copied pixels arrive with alpha 0.
  auto sprite = MakeSurface(3, 2);
  Set(*sprite, 0, 1, 0x00FFFF00);
  Set(*sprite, 1, 1, 0xFFFFFF00);
  Set(*sprite, 2, 1, 0xFF102030);
  Set(*sprite, 0, 0, 0x80FFFF00);
  Set(*sprite, 1, 0, 0xFFFFFF01);
  Set(*sprite, 2, 0, 0x00000000);
  sprite->SetTransparent(true);
  auto dst = MakeSurface(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) Set(*dst, x, y, 0x77777777);
  sprite->Draw(0, 0, 3, 2, *dst, 0, 0);
  EXPECT_EQ(Get(*dst, 0, 1), 0x77777777u);
  EXPECT_EQ(Get(*dst, 1, 1), 0x77777777u);
  EXPECT_EQ(Get(*dst, 2, 1), 0x00102030u);
  EXPECT_EQ(Get(*dst, 0, 0), 0x77777777u);
  EXPECT_EQ(Get(*dst, 1, 0), 0x00FFFF01u);
  EXPECT_EQ(Get(*dst, 2, 0), 0x00000000u);

  // Below 255 the key still holds and the destination alpha stays.
  sprite->SetOpacity(128);
  for (int x = 0; x < 3; ++x) Set(*dst, x, 1, 0x77646464);
  sprite->Draw(0, 0, 3, 2, *dst, 0, 0);
  EXPECT_EQ(Get(*dst, 0, 1), 0x77646464u);
  // (0x10 * 128 + 0x64 * 127) >> 8 = 57, (0x20 * 128 + 100 * 127) >> 8 = 65, (0x30 ...) = 73
  EXPECT_EQ(Get(*dst, 2, 1), 0x77394149u);
}

namespace {

// The expected pixel of each drawing mode, channel by channel as the blending
// rule states it: d := (s x w + d x (255 - w)) >> 8 for blue, green and red,
// the destination's alpha kept; a copy takes the whole pixel, a keyed copy
// the source's colour with alpha 0.
std::uint32_t Expected(std::uint32_t s, std::uint32_t d, int opacity, bool masked, bool transparent, std::uint32_t key)
{
  if (transparent && !masked && ((s ^ key) & 0xFFFFFF) == 0) return d;
  if (!masked && opacity == 255) return transparent ? s & 0xFFFFFF : s;
  const std::uint32_t alpha = s >> 24;
  const std::uint32_t w = masked ? (opacity == 255 ? alpha : (alpha * opacity) >> 8) : opacity;
  std::uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= ((sc * w + dc * (255 - w)) >> 8) << shift;
  }
  return out;
}

}  // namespace

// Rows long enough for the vector loops of every instruction set (and their
// tails), in every mode, against the rule worked pixel by pixel. The suite
// runs again with each narrower instruction set forced.
TEST(DrawRoutines, WideRowsInEveryMode)
{
  auto src = MakeSurface(37, 3);
  FillRandom(*src, 21);
  const std::uint32_t key = GetStored(*src, 0, 0);                           // the automatic key: the bottom-left pixel
  for (int x = 3; x < 37; x += 5) SetStored(*src, x, 1, key ^ 0xFF000000u);  // keyed whatever their alpha
  auto before = MakeSurface(40, 4);
  FillRandom(*before, 22);
  const struct {
    int Opacity;
    bool Masked, Transparent;
  } modes[] = {{255, false, false}, {200, false, false}, {0, false, false}, {255, true, false},
               {90, true, false},   {255, false, true},  {77, false, true}};
  for (const auto& m : modes) {
    SCOPED_TRACE(testing::Message() << "opacity " << m.Opacity << (m.Masked ? ", masked" : "")
                                    << (m.Transparent ? ", transparent" : ""));
    src->SetOpacity(static_cast<std::uint8_t>(m.Opacity));
    src->SetMasked(m.Masked);
    src->SetTransparent(m.Transparent);
    auto dst = MakeSurface(40, 4);
    std::memcpy(dst->Bits(), before->Bits(), 40 * 4 * 4);
    src->Draw(2, 1, 37, 3, *dst, 0, 0);
    int wrong = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool drawn = x >= 2 && x < 39 && y >= 1;
        const std::uint32_t d = Get(*before, x, y);
        const std::uint32_t want =
            drawn ? Expected(Get(*src, x - 2, y - 1), d, m.Opacity, m.Masked, m.Transparent, key) : d;
        if (Get(*dst, x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << Get(*dst, x, y) << " not " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Fill, StoresTheColourInStoredByteOrder)
{
  auto s = MakeSurface(3, 3);
  TChangeCounter changes(*s);
  s->Fill(0x0000FF);  // pure red as a TColor
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(s->Bits()[i * 4 + 0], 0x00);
    EXPECT_EQ(s->Bits()[i * 4 + 1], 0x00);
    EXPECT_EQ(s->Bits()[i * 4 + 2], 0xFF);
    EXPECT_EQ(s->Bits()[i * 4 + 3], 0x00);
  }
  s->Fill(platform::clBtnFace);  // a system colour is resolved first
  EXPECT_EQ(Get(*s, 1, 1), 0x00E4E0D8u);
  s->FillAlpha(0xAB);
  EXPECT_EQ(Get(*s, 2, 0), 0xABE4E0D8u);
  s->Fill(0);
  for (int i = 0; i < 36; ++i) ASSERT_EQ(s->Bits()[i], 0);
  EXPECT_EQ(changes.Count, 4);
}

TEST(Fill, FillRectClipsAndFiresNothing)
{
  struct Case {
    int X, Y, W, H;
    TRect Filled;  // inclusive; Left > Right means nothing
  };
  const Case cases[] = {
      {1, 1, 2, 2, {1, 1, 2, 2}}, {-2, 0, 4, 1, {0, 0, 1, 0}},
      {3, 3, 5, 5, {3, 3, 4, 4}}, {0, -3, 2, 3, {1, 0, 0, 0}},  // ends exactly at the top edge
      {5, 0, 1, 1, {1, 0, 0, 0}}, {0, 0, 0, 5, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto s = MakeSurface(5, 5);
    TChangeCounter changes(*s);
    s->FillRect(0xFFFFFF, c.X, c.Y, c.W, c.H);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool in = x >= c.Filled.Left && x <= c.Filled.Right && y >= c.Filled.Top && y <= c.Filled.Bottom;
        ASSERT_EQ(Get(*s, x, y), in ? 0x00FFFFFFu : 0u) << c.X << "," << c.Y << " at " << x << "," << y;
      }
    EXPECT_EQ(changes.Count, 0);
  }
}
