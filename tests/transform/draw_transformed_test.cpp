// Draw's rotated and scaled path: the size of its temporary surface, the
// Blitter pair it carries over, the handling of keys and masks, and its
// failures. Rows are counted from the top here, as Draw counts them.
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "support/surfaces.h"

namespace {

using namespace dib;
using namespace orbits_test;

constexpr std::uint32_t kPaper = 0x11223344;    // the destination before drawing
constexpr std::uint32_t kInk = 0xFF405060;      // the source's pixels
constexpr std::uint32_t kOutside = 0x00ABCDEF;  // the source's key value

struct TBox {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
};

// The bounding box of the destination pixels that are no longer kPaper.
TBox Written(const TAbstractSuperDIB& dest)
{
  TBox b;
  for (int y = 0; y < dest.Height(); ++y)
    for (int x = 0; x < dest.Width(); ++x)
      if (Get(dest, x, y) != kPaper) {
        b.Left = std::min(b.Left, x), b.Right = std::max(b.Right, x);
        b.Top = std::min(b.Top, y), b.Bottom = std::max(b.Bottom, y);
      }
  return b;
}

std::unique_ptr<TWinDIB> InkSource(std::uint16_t w, std::uint16_t h)
{
  auto s = MakeSurface(w, h);
  FillValue(*s, kInk);
  s->SetTransparentMode(tmFixed);
  s->SetTransparentColor(static_cast<platform::TColor>(kOutside));
  return s;
}

std::unique_ptr<TWinDIB> Paper(std::uint16_t w, std::uint16_t h)
{
  auto d = MakeSurface(w, h);
  FillValue(*d, kPaper);
  return d;
}

TEST(DrawTransformed, TemporarySurfaceSize)
{
  // Every pixel of the temporary surface is written (picture or outside
  // value) and copied, so the written box is its size.
  struct TCase {
    int W, H, Angle;
    double ScaleX, ScaleY;
    bool AutoSize;
    int BoxW, BoxH;
  } const cases[] = {
      {64, 64, 45, 100, 100, true, 91, 91},   {64, 64, 90, 100, 100, true, 64, 64},
      {100, 50, 30, 100, 100, true, 112, 93}, {100, 50, 0, 50, 200, true, 50, 100},
      {64, 64, 45, 100, 100, false, 64, 64},  {100, 50, 30, 300, 300, false, 100, 50},
      {40, 4, 0, 10, 10, true, 4, 1},  // Round(0.4) = 0, and a side of 0 becomes 1
      {4, 4, 0, 10, 10, true, 0, 0},   // but a 0 x 0 surface stays empty: nothing is drawn
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.W << " x " << k.H << " at " << k.Angle << ", scales " << k.ScaleX << " / "
                                    << k.ScaleY << (k.AutoSize ? ", auto size" : ""));
    auto src = InkSource(std::uint16_t(k.W), std::uint16_t(k.H));
    src->SetAngle(TAngle(k.Angle));
    src->SetScaleX(k.ScaleX);
    src->SetScaleY(k.ScaleY);
    src->SetAutoSize(k.AutoSize);
    auto dest = Paper(300, 300);
    src->Draw(10, 20, src->Width(), src->Height(), *dest, 0, 0);
    const TBox b = Written(*dest);
    if (k.BoxW == 0) {
      EXPECT_EQ(b.Right, -1);
      continue;
    }
    EXPECT_EQ(b.Left, 10);
    EXPECT_EQ(b.Top, 20);
    EXPECT_EQ(b.Right - b.Left + 1, k.BoxW);
    EXPECT_EQ(b.Bottom - b.Top + 1, k.BoxH);
  }
}

TEST(DrawTransformed, DrawsThePictureAboutTheBoxCentreThroughTheDestinationClip)
{
  auto src = InkSource(20, 10);
  src->SetAngle(180);
  auto dest = Paper(40, 40);
  dest->SetClipRect({0, 0, 24, 39});
  src->Draw(10, 5, 20, 10, *dest, 7, 3);  // SrcX and SrcY play no part
  EXPECT_EQ(Get(*dest, 15, 10), kInk);
  EXPECT_EQ(Get(*dest, 24, 10), kInk);
  EXPECT_EQ(Get(*dest, 25, 10), kPaper);    // beyond the clip rectangle
  EXPECT_EQ(Get(*dest, 10, 14), kOutside);  // the box's left column is outside the picture
}

// A surface whose plain copy counts its calls, to see on which object the
// carried-over routine runs.
class TCountingDIB : public TCustomWinDIB {
 public:
  int Copies = 0;
  void BlitCopy(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcBack, std::int32_t dstBack,
                std::int32_t count, std::int32_t rows) override
  {
    ++Copies;
    TCustomWinDIB::BlitCopy(src, dst, srcBack, dstBack, count, rows);
  }
};

TEST(DrawTransformed, RoutineRunsOnTheSource)
{
  auto src = TAbstractSuperDIB::CreateSized<TCountingDIB>(16, 16);
  FillValue(*src, kInk);
  src->SetAngle(30);
  auto dest = Paper(32, 32);
  src->Draw(0, 0, 16, 16, *dest, 0, 0);
  EXPECT_EQ(src->Copies, 1);
  EXPECT_EQ(Get(*dest, 8, 8), kInk);
}

TEST(DrawTransformed, BlendsWithTheSourceOpacity)
{
  auto src = InkSource(16, 16);
  src->SetAngle(20);
  src->SetOpacity(128);
  auto dest = Paper(16, 16);
  src->Draw(0, 0, 16, 16, *dest, 0, 0);
  // Each of blue, green, red: (s x 128 + d x 127) >> 8; the alpha stays.
  const auto blend = [](std::uint32_t s, std::uint32_t d) { return (s * 128 + d * 127) >> 8; };
  const std::uint32_t expected =
      (kPaper & 0xFF000000) | blend(0x40, 0x22) << 16 | blend(0x50, 0x33) << 8 | blend(0x60, 0x44);
  EXPECT_EQ(Get(*dest, 8, 8), expected);
}

TEST(DrawTransformed, DrawMaskDrawsTheTransformedAlpha)
{
  // Alpha 0x90 on the left half of the source, 0x10 on the right. Turned by
  // 180 degrees the halves swap; only alpha bytes reach the destination.
  auto src = MakeSurface(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) SetStored(*src, x, y, (x < 8 ? 0x90000000u : 0x10000000u) | 0x00FFFFFF);
  src->SetAngle(180);
  const TBlitter before = src->Blitter();
  auto dest = Paper(16, 16);
  src->DrawMask(0, 0, 16, 16, *dest, 0, 0);
  EXPECT_EQ(src->Blitter(), before);
  EXPECT_EQ(Get(*dest, 3, 8), 0x10223344u);
  EXPECT_EQ(Get(*dest, 12, 8), 0x90223344u);
  // The unread edge carries the outside value's alpha: the automatic key is
  // the bottom-left pixel, alpha 0x90.
  EXPECT_EQ(Get(*dest, 0, 8), 0x90223344u);
}

TEST(DrawTransformed, OutsideOfThePictureByKind)
{
  // Turned by 45 degrees in a box of its own size, the box's corners are
  // outside the picture and its centre is inside.
  constexpr std::uint32_t kKeyInk = 0x00ABCDEF;  // a key-coloured pixel of the picture itself
  const auto source = [&] {
    auto s = MakeSurface(32, 32);
    FillValue(*s, 0xFF405060);
    SetStored(*s, 0, 0, kKeyInk);  // the automatic key
    for (int y = 14; y < 18; ++y)
      for (int x = 14; x < 18; ++x) SetStored(*s, x, y, 0xFF000000 | kKeyInk);  // key colour, other alpha
    s->SetAngle(45);
    return s;
  };
  const auto darker = [](std::uint32_t d) {  // the masked routines with a source weight of 0
    std::uint32_t out = d & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) out |= (((d >> shift & 0xFF) * 255) >> 8) << shift;
    return out;
  };
  {
    SCOPED_TRACE("transparent: outside and key pixels keyed out");
    auto src = source();
    src->SetTransparent(true);
    auto dest = Paper(32, 32);
    src->Draw(0, 0, 32, 32, *dest, 0, 0);
    EXPECT_EQ(Get(*dest, 0, 0), kPaper);
    EXPECT_EQ(Get(*dest, 31, 31), kPaper);
    EXPECT_EQ(Get(*dest, 16, 16), kPaper);
    EXPECT_EQ(Get(*dest, 16, 8), 0x00405060u);  // copied with alpha 0
  }
  {
    SCOPED_TRACE("masked: outside drawn with weight 0");
    auto src = source();
    src->SetMasked(true);
    src->SetTransparent(true);  // ignored when masked
    auto dest = Paper(32, 32);
    src->Draw(0, 0, 32, 32, *dest, 0, 0);
    EXPECT_EQ(Get(*dest, 0, 0), darker(kPaper));
    EXPECT_EQ(Get(*dest, 16, 8), 0x11405060u - 0x00010101u);  // weight 255: 255/256 of the source
  }
  {
    SCOPED_TRACE("plain: outside painted with the key value");
    auto src = source();
    auto dest = Paper(32, 32);
    src->Draw(0, 0, 32, 32, *dest, 0, 0);
    EXPECT_EQ(Get(*dest, 0, 0), kKeyInk);
    EXPECT_EQ(Get(*dest, 16, 16), 0xFF000000 | kKeyInk);
  }
}

TEST(DrawTransformed, ZeroScaleRaisesAndLeavesTheDestination)
{
  for (auto [sx, sy] : {std::pair{0.0, 100.0}, std::pair{100.0, 0.0}}) {
    for (bool autoSize : {false, true}) {
      auto src = InkSource(16, 16);
      src->SetScaleX(sx);
      src->SetScaleY(sy);
      src->SetAutoSize(autoSize);
      auto dest = Paper(32, 32);
      TChangeCounter changes(*dest);
      try {
        src->Draw(0, 0, 16, 16, *dest, 0, 0);
        ADD_FAILURE() << "no exception";
      } catch (const platform::EZeroDivide& e) {
        EXPECT_NE(e.Message().find("scale of 0"), std::string::npos) << e.Message();
      }
      EXPECT_EQ(Written(*dest).Right, -1);
      EXPECT_EQ(changes.Count, 0);
    }
  }
}

TEST(DrawTransformed, RefusedTemporarySurfaceChangesNothing)
{
  auto src = InkSource(64, 64);
  src->SetAngle(45);
  src->SetAutoSize(true);  // a 91 x 91 box, beyond the limit below
  auto dest = Paper(128, 128);
  TChangeCounter changes(*dest);
  platform::testing::SetDibSectionLimit(64 * 64 * 4);
  try {
    src->Draw(0, 0, 64, 64, *dest, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.Message().rfind("Windows error (", 0), 0u) << e.Message();
  }
  platform::testing::SetDibSectionLimit(0);
  EXPECT_EQ(Written(*dest).Right, -1);
  EXPECT_EQ(changes.Count, 0);
}

TEST(DrawTransformed, ExceptionFromTheFinalDrawPassesOn)
{
  // The destination's change handler throws after the pixels were drawn; the
  // temporary surface is freed all the same (the leak checker of the
  // sanitizer build watches this).
  auto src = InkSource(16, 16);
  src->SetAngle(30);
  auto dest = Paper(16, 16);
  dest->OnChange = [](TAbstractSuperDIB*) { throw EDIBError("from the handler"); };
  EXPECT_THROW(src->Draw(0, 0, 16, 16, *dest, 0, 0), EDIBError);
  EXPECT_EQ(Get(*dest, 8, 8), kInk);
}

}  // namespace
