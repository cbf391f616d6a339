// The DIB-section storage: the device context over the same pixels, its
// renewal on a size change, and the refused-allocation error.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/sysutils.h"
#include "support/surfaces.h"

using namespace orbits_test;
using dib::TAbstractSuperDIB;
using dib::TWinDIB;

TEST(WinDIB, ContextAndPixelsAreOneBuffer)
{
  auto s = MakeSurface(481, 337);
  ASSERT_NE(s->Handle(), nullptr);
  EXPECT_EQ(s->Canvas()->Handle(), s->Handle());
  EXPECT_EQ(platform::GetDeviceCaps(s->Handle(), platform::BITSPIXEL), 32);
  // Rows of exactly 1924 bytes, bottom-up: what GDI sees at (5, 0) is the
  // last stored row.
  s->Bits()[(336 * 481 + 5) * 4 + 2] = 0xEE;
  EXPECT_EQ(platform::GetPixel(s->Handle(), 5, 0), 0x0000EEu);

  // A transfer into the context lands in Bits with alpha 0 from a 24-bit
  // picture; here from another surface, alpha copied.
  auto other = MakeSurface(2, 2);
  Set(*other, 1, 1, 0x80112233);
  platform::BitBlt(s->Handle(), 10, 20, 2, 2, other->Handle(), 0, 0, platform::SRCCOPY);
  EXPECT_EQ(Get(*s, 11, 21), 0x80112233u);
}

TEST(WinDIB, ResizeRenewsTheContext)
{
  auto s = MakeSurface(10, 10);
  const platform::HDC before = s->Handle();
  s->Resize(10, 10);
  EXPECT_EQ(s->Handle(), before);
  s->Resize(20, 10);
  EXPECT_NE(s->Handle(), nullptr);
  EXPECT_EQ(s->Canvas()->Handle(), s->Handle());
  // The old context is gone: the layer refuses it now.
  EXPECT_EQ(platform::GetDeviceCaps(before, platform::BITSPIXEL), 0);
}

TEST(WinDIB, DefaultAndSharingSurfaces)
{
  TWinDIB empty;
  ASSERT_NE(empty.Canvas(), nullptr);
  EXPECT_EQ(empty.Canvas()->Handle(), nullptr);
  EXPECT_EQ(empty.Handle(), nullptr);
  auto src = MakeSurface(4, 4);
  auto shared = TAbstractSuperDIB::CreateShared<TWinDIB>(*src);
  EXPECT_EQ(shared->Canvas(), nullptr);
  EXPECT_EQ(shared->Handle(), nullptr);
}

TEST(WinDIB, RefusedSectionRaisesWindowsError)
{
  platform::testing::SetDibSectionLimit(1000);
  try {
    MakeSurface(100, 100);
    ADD_FAILURE() << "no exception";
  } catch (const dib::EDIBError&) {
    ADD_FAILURE() << "wrong class";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Windows error (8) " + platform::FormatMessage(8));
  }
  // A later resize that is refused leaves the surface without pixels, at its
  // new size.
  auto s = MakeSurface(10, 10);
  EXPECT_THROW(s->Resize(200, 200), platform::Exception);
  EXPECT_EQ(s->Bits(), nullptr);
  EXPECT_EQ(s->Width(), 200);
  platform::testing::SetDibSectionLimit(0);
  s->Resize(20, 20);
  EXPECT_NE(s->Bits(), nullptr);
}

TEST(WinDIB, ErrorTextWithoutANumber)
{
  platform::SetLastError(0);
  try {
    dib::RaiseWindowsError();
  } catch (const platform::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Windows error (0) " + platform::FormatMessage(0));
    EXPECT_EQ(platform::FormatMessage(0).back(), '\n');
  }
}
