// Construction, sizes, clip rectangle, properties and their change events,
// copying, sharing and the "Data" stream of the surfaces.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes.h"
#include "platform/graphics.h"
#include "platform/sysutils.h"
#include "support/surfaces.h"

using namespace orbits_test;
using dib::TAbstractSuperDIB;
using dib::TRect;
using dib::TWinDIB;

namespace {

}  // namespace

TEST(SurfaceConstruction, DefaultIsEmptyWithDefaults)
{
  TWinDIB s;
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.Height(), 0);
  EXPECT_EQ(s.Bits(), nullptr);
  EXPECT_FALSE(s.HasBits());
  EXPECT_TRUE(s.OwnsBits());
  EXPECT_EQ(s.ClipRect(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(s.Opacity(), 255);
  EXPECT_EQ(s.Scale(), 100.0);
  EXPECT_EQ(s.ScaleY(), 100.0);
  EXPECT_EQ(s.Angle(), 0);
  EXPECT_FALSE(s.AutoSize());
  EXPECT_FALSE(s.Masked());
  EXPECT_FALSE(s.Transparent());
  EXPECT_EQ(s.TransparentMode(), dib::tmAuto);
  EXPECT_EQ(s.FixedTransparentColor(), 0);
  EXPECT_EQ(s.Blitter(), (dib::TBlitter{&TAbstractSuperDIB::BlitCopy, &s}));
}

TEST(SurfaceConstruction, SizedGivesZeroedStorageAndWholeClip)
{
  auto s = MakeSurface(64, 64);
  ASSERT_NE(s->Bits(), nullptr);
  EXPECT_TRUE(s->HasBits());
  EXPECT_EQ(s->ClipRect(), (TRect{0, 0, 63, 63}));
  const std::vector<std::uint8_t> zero(64 * 64 * 4, 0);
  EXPECT_EQ(std::memcmp(s->Bits(), zero.data(), zero.size()), 0);
}

TEST(SurfaceConstruction, SizedZeroAndOneSidedZero)
{
  auto empty = MakeSurface(0, 0);
  EXPECT_EQ(empty->Width(), 0);
  EXPECT_EQ(empty->Bits(), nullptr);
  EXPECT_FALSE(empty->HasBits());
  EXPECT_EQ(empty->ClipRect(), (TRect{0, 0, -1, -1}));

  auto thin = MakeSurface(0, 10);
  EXPECT_EQ(thin->Width(), 1);
  EXPECT_EQ(thin->Height(), 10);
  EXPECT_NE(thin->Bits(), nullptr);
}

TEST(SurfaceSize, ResizeKeepsOrZeroesAndNeverFires)
{
  auto s = MakeSurface(10, 10);
  TChangeCounter changes(*s);
  Set(*s, 3, 3, 0x12345678);
  s->SetClipRect(TRect{2, 2, 5, 5});
  s->Resize(10, 10);
  EXPECT_EQ(Get(*s, 3, 3), 0x12345678u);
  EXPECT_EQ(s->ClipRect(), (TRect{2, 2, 5, 5}));

  s->SetWidth(12);
  EXPECT_EQ(s->Width(), 12);
  EXPECT_EQ(Get(*s, 3, 3), 0u);
  EXPECT_EQ(s->ClipRect(), (TRect{0, 0, 11, 9}));
  s->SetHeight(s->Height());
  EXPECT_EQ(changes.Count, 0);
}

TEST(SurfaceSize, ClipRectIsOrderedAndClamped)
{
  struct Case {
    std::uint16_t W, H;
    TRect In, Out;
  };
  const Case cases[] = {
      {100, 100, {10, 20, 5, 8}, {5, 8, 10, 20}},
      {100, 50, {-5, -5, 200, 200}, {0, 0, 99, 49}},
      // Wholly right of the surface: ends up inverted, so Draw writes nothing.
      {10, 10, {20, 0, 30, 5}, {20, 0, 9, 5}},
  };
  for (const Case& c : cases) {
    auto s = MakeSurface(c.W, c.H);
    s->SetClipRect(c.In);
    EXPECT_EQ(s->ClipRect(), c.Out);
  }
}

TEST(SurfaceProperties, SettersFireOnlyOnChange)
{
  auto s = MakeSurface(4, 4);
  TChangeCounter changes(*s);
  s->SetScale(50);
  EXPECT_EQ(s->ScaleX(), 50.0);
  EXPECT_EQ(s->ScaleY(), 50.0);
  EXPECT_EQ(changes.Count, 1);
  s->SetScale(50);
  EXPECT_EQ(changes.Count, 1);
  s->SetScaleX(60);
  EXPECT_EQ(s->Scale(), 60.0);
  EXPECT_EQ(s->ScaleY(), 50.0);
  EXPECT_EQ(changes.Count, 2);
  // ScaleX already holds the value but ScaleY does not: still a change.
  s->SetScale(60);
  EXPECT_EQ(s->ScaleY(), 60.0);
  EXPECT_EQ(changes.Count, 3);

  s->SetOpacity(255);
  s->SetMasked(false);
  s->SetTransparent(false);
  s->SetAngle(0);
  s->SetAutoSize(false);
  s->SetTransparentMode(dib::tmAuto);
  EXPECT_EQ(changes.Count, 3);
  s->SetOpacity(254);
  s->SetAngle(400);  // no range check
  EXPECT_EQ(s->Angle(), 400);
  EXPECT_EQ(changes.Count, 5);
}

TEST(SurfaceProperties, TransparentColorFollowsTheMode)
{
  auto s = MakeSurface(3, 2);
  Set(*s, 0, 1, 0x00FFFF00);  // bottom-left: the first stored pixel
  EXPECT_EQ(s->GetTransparentColor(), 0x00FFFF00);
  Set(*s, 0, 1, 0x7FFFFF00);
  EXPECT_EQ(static_cast<std::uint32_t>(s->GetTransparentColor()), 0x7FFFFF00u);

  TChangeCounter changes(*s);
  // In auto mode the comparison is with the pixel; the stored value waits.
  s->SetTransparentColor(0x7FFFFF00);
  EXPECT_EQ(changes.Count, 0);
  s->SetTransparentColor(0x0000FF);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(static_cast<std::uint32_t>(s->GetTransparentColor()), 0x7FFFFF00u);
  s->SetTransparentMode(dib::tmFixed);
  EXPECT_EQ(s->GetTransparentColor(), 0x0000FF);  // stored as given: blue is the low byte
}

TEST(SurfaceCopy, AssignToCopiesPixelsAndProperties)
{
  auto src = MakeSurface(10, 5);
  Number(*src);
  src->SetOpacity(77);
  src->SetTransparent(true);
  auto dst = MakeSurface(3, 3);
  TChangeCounter changes(*dst);
  dst->Assign(*src);
  EXPECT_EQ(dst->Width(), 10);
  EXPECT_EQ(dst->Height(), 5);
  EXPECT_EQ(std::memcmp(dst->Bits(), src->Bits(), 10 * 5 * 4), 0);
  EXPECT_EQ(dst->Opacity(), 77);
  EXPECT_TRUE(dst->Transparent());
  EXPECT_EQ(dst->ClipRect(), (TRect{0, 0, 9, 4}));
  EXPECT_EQ(changes.Count, 1);
  // Changed reselected the destination's own routine.
  EXPECT_EQ(dst->Blitter(), (dib::TBlitter{&TAbstractSuperDIB::BlitTransparentOpacity, dst.get()}));
}

// The stored fixed colour travels, not the automatic key that the source
// reports in its automatic mode.
TEST(SurfaceCopy, AssignCarriesTheStoredTransparentColour)
{
  auto src = MakeSurface(2, 2);
  Set(*src, 0, 1, 0x00FFFF00);  // the key pixel, bottom-left
  src->SetTransparentColor(0x0000FF);
  ASSERT_EQ(src->TransparentMode(), dib::tmAuto);
  ASSERT_EQ(src->GetTransparentColor(), 0x00FFFF00);
  auto dst = MakeSurface(2, 2);
  dst->Assign(*src);
  EXPECT_EQ(dst->GetTransparentColor(), 0x00FFFF00);  // its own key pixel, a copy of the source's
  dst->SetTransparentMode(dib::tmFixed);
  EXPECT_EQ(dst->GetTransparentColor(), 0x0000FF);
}

TEST(SurfaceCopy, RefusedDestinations)
{
  auto src = MakeSurface(2, 2);
  platform::TBitmap bitmap;
  try {
    src->CopyPropertiesTo(bitmap);
    FAIL() << "no exception";
  } catch (const dib::EDIBError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TAbstractDIB to a TBitmap");
  }
  try {
    bitmap.Assign(*src);
    FAIL() << "no exception";
  } catch (const platform::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TWinDIB to a TBitmap");
  }
}

TEST(SurfaceCopy, CopyPropertiesCarriesTheBlitterPair)
{
  auto src = MakeSurface(2, 2);
  src->SetOpacity(10);
  auto dst = MakeSurface(4, 4);
  src->CopyPropertiesTo(*dst);
  EXPECT_EQ(dst->Blitter(), src->Blitter());
  EXPECT_EQ(dst->Width(), 4);  // an owning destination keeps its size
}

TEST(SurfaceSharing, SharedSurfaceSeesTheSourcePixels)
{
  auto src = MakeSurface(8, 4);
  src->SetOpacity(9);
  auto shared = TAbstractSuperDIB::CreateShared<TWinDIB>(*src);
  EXPECT_TRUE(shared->HasBits());
  EXPECT_FALSE(shared->OwnsBits());
  EXPECT_EQ(shared->Width(), 8);
  EXPECT_EQ(shared->Height(), 4);
  EXPECT_EQ(shared->Bits(), src->Bits());
  EXPECT_EQ(shared->Opacity(), 9);
  EXPECT_EQ(shared->ClipRect(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(shared->Canvas(), nullptr);
  EXPECT_EQ(shared->Handle(), nullptr);
  Set(*src, 5, 2, 0xCAFEBABE);
  EXPECT_EQ(Get(*shared, 5, 2), 0xCAFEBABEu);
}

TEST(SurfaceSharing, NeverDescribesMorePixelsThanTheSource)
{
  auto src = MakeSurface(8, 4);
  auto shared = TAbstractSuperDIB::CreateShared<TWinDIB>(*src);
  shared->Resize(4, 8);  // same number of pixels: allowed
  EXPECT_EQ(shared->Width(), 4);
  EXPECT_THROW(shared->Resize(9, 4), dib::EDIBError);
  EXPECT_EQ(shared->Width(), 4);
  auto big = MakeSurface(16, 16);
  EXPECT_THROW(shared->Assign(*big), dib::EDIBError);
  EXPECT_EQ(shared->Height(), 8);

  // An owning surface that starts sharing gives its storage back.
  auto owner = MakeSurface(3, 3);
  owner->ShareBits(*src);
  EXPECT_FALSE(owner->OwnsBits());
  EXPECT_EQ(owner->Bits(), src->Bits());
}

TEST(SurfaceStream, DataContentLayout)
{
  auto s = MakeSurface(2, 1);
  Set(*s, 0, 0, 0x44332211);
  Set(*s, 1, 0, 0x88776655);
  platform::TMemoryStream content;
  s->WriteData(content);
  EXPECT_EQ(content.Position(), 0);
  const std::vector<std::uint8_t> want = {2, 0, 1, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  EXPECT_EQ(content.Bytes(), want);
}

// ReadData starts at the beginning of the stream, wherever it was left, and
// reads both sizes as 16-bit numbers.
TEST(SurfaceStream, ReadDataRereadsTheWholeStream)
{
  auto s = MakeSurface(300, 2);
  Number(*s);
  platform::TMemoryStream stream;
  s->WriteData(stream);
  stream.Seek(0, platform::TStream::Origin::End);
  auto copy = MakeSurface(1, 1);
  copy->ReadData(stream);
  EXPECT_EQ(copy->Width(), 300);
  EXPECT_EQ(copy->Height(), 2);
  EXPECT_EQ(std::memcmp(copy->Bits(), s->Bits(), 300 * 2 * 4), 0);
}

TEST(SurfaceStream, PropertyRoundTripAndShortStreams)
{
  auto s = MakeSurface(3, 2);
  Number(*s);
  platform::TMemoryStream stream;
  platform::WriteProperties(*s, stream);
  // name "Data" as a short string, the binary marker, the 32-bit length
  const std::vector<std::uint8_t> head = {4, 'D', 'a', 't', 'a', platform::kBinaryValue, 4 + 24, 0, 0, 0};
  ASSERT_GE(stream.Bytes().size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), stream.Bytes().begin()));

  auto copy = MakeSurface(3, 2);
  std::uint8_t* const storage = copy->Bits();
  stream.Seek(0, platform::TStream::Origin::Beginning);
  platform::ReadProperties(*copy, stream);
  EXPECT_EQ(copy->Bits(), storage);  // same size: read into the existing storage
  EXPECT_EQ(std::memcmp(copy->Bits(), s->Bits(), 24), 0);

  // A short stream fills what it has; the rest stays as Resize left it.
  platform::TMemoryStream shortStream(std::vector<std::uint8_t>{2, 0, 2, 0, 1, 2, 3, 4, 5});
  auto other = MakeSurface(5, 5);
  other->ReadData(shortStream);
  EXPECT_EQ(other->Width(), 2);
  EXPECT_EQ(other->Bits()[4], 5);
  EXPECT_EQ(other->Bits()[5], 0);

  // A stored 0 x 0 becomes 1 x 1.
  platform::TMemoryStream zero(std::vector<std::uint8_t>{0, 0, 0, 0});
  other->ReadData(zero);
  EXPECT_EQ(other->Width(), 1);
  EXPECT_EQ(other->Height(), 1);

  // An empty surface writes no "Data".
  TWinDIB empty;
  platform::TMemoryStream none;
  platform::WriteProperties(empty, none);
  EXPECT_EQ(none.Size(), 0);
}
