// Render8Bit onto 8-bit memory contexts: its two errors and their order, what
// it draws where, the refused index buffer, the objects it gives back, and a
// picture read back pixel by pixel.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib/dib_palette.h"
#include "dib/types.h"
#include "dib/win_dib.h"
#include "platform/gdi.h"
#include "test_support.h"

namespace {

using dib::TAbstractSuperDIB;
using dib::TWinDIB;
using platform::DWORD;

// Colour 0 marks what Render8Bit did not draw: no test pixel comes near it.
const std::vector<platform::TColor> kColours = {
    0xFF00FF /* marker */, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080};
constexpr std::uint8_t kMarker = 0, kBlack = 1, kRed = 2, kGreen = 3, kBlue = 4, kWhite = 5, kGrey = 6;

// Pixels as 0xAARRGGBB.
constexpr std::uint32_t kRedPixel = 0xFFFF0000, kGreenPixel = 0xFF00FF00, kBluePixel = 0xFF0000FF;

void SetPixel(TAbstractSuperDIB& s, int x, int y, std::uint32_t pixel)
{
  std::memcpy(s.Bits() + (std::size_t(s.Height() - 1 - y) * s.Width() + x) * 4, &pixel, 4);
}

void FillSurface(TAbstractSuperDIB& s, std::uint32_t pixel)
{
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) SetPixel(s, x, y, pixel);
}

// A palette whose lookup table has been dropped.
class TPaletteWithoutTable : public dib::TDIBPalette {
 public:
  TPaletteWithoutTable() { FLookupTable.clear(); }
};

class Render8BitTest : public ::testing::Test {
 protected:
  void SetUp() override { FLive = platform::testing::LiveObjectCount(); }
  // Render8Bit made nothing that outlives it, on any path.
  void TearDown() override
  {
    platform::testing::SetDibSectionLimit(0);
    FTarget.reset();
    FSurface.reset();
    FPalette.reset();
    EXPECT_EQ(platform::testing::LiveObjectCount(), FLive);
  }

  TAbstractSuperDIB& Surface(std::uint16_t w, std::uint16_t h)
  {
    FSurface = TAbstractSuperDIB::CreateSized<TWinDIB>(w, h);
    return *FSurface;
  }
  const dib::TDIBPalette& Palette()
  {
    if (!FPalette) FPalette = std::make_unique<dib::TDIBPalette>(kColours);
    return *FPalette;
  }
  const test8::T8BitTarget& Target(std::int32_t w, std::int32_t h)
  {
    FTarget = std::make_unique<test8::T8BitTarget>(w, h, Palette().PaletteHandle());
    return *FTarget;
  }
  // Every device pixel outside the w x h rectangle at (x, y) is untouched.
  void ExpectOnlyInside(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t targetW,
                        std::int32_t targetH)
  {
    for (std::int32_t ty = 0; ty < targetH; ++ty)
      for (std::int32_t tx = 0; tx < targetW; ++tx) {
        const bool inside = tx >= x && tx < x + w && ty >= y && ty < y + h;
        EXPECT_EQ(FTarget->Index(tx, ty) != kMarker, inside) << "device pixel " << tx << "," << ty;
      }
  }

  std::size_t FLive = 0;
  std::unique_ptr<TWinDIB> FSurface;
  std::unique_ptr<dib::TDIBPalette> FPalette;
  std::unique_ptr<test8::T8BitTarget> FTarget;
};

std::string MessageOf(const std::function<void()>& call)
{
  try {
    call();
  } catch (const platform::Exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST_F(Render8BitTest, PaletteWithoutTableIsReportedFirst)
{
  TAbstractSuperDIB& surface = Surface(4, 4);
  const TPaletteWithoutTable noTable;
  const std::string tableMessage = "Render8Bit can only be used with a palette containing a lookup table";
  const std::string dcMessage = "Render8Bit can only be used to blit to an 8 bit DC";
  platform::HDC screen = platform::GetDC(nullptr);
  // Even on a 32-bit context and with an empty or outside rectangle.
  EXPECT_EQ(MessageOf([&] { surface.Render8Bit(screen, 0, 0, 0, 0, 0, 0, 0, noTable); }), tableMessage);
  EXPECT_EQ(MessageOf([&] { surface.Render8Bit(screen, 0, 0, 4, 4, 9, 9, 0, noTable); }), tableMessage);
  EXPECT_EQ(MessageOf([&] { surface.Render8Bit(Target(4, 4).Context(), 0, 0, 4, 4, 0, 0, 0, noTable); }), tableMessage);
  // With a table, a context that is not 8-bit, also for an empty rectangle.
  EXPECT_EQ(MessageOf([&] { surface.Render8Bit(screen, 0, 0, 0, 0, 9, 9, 0, Palette()); }), dcMessage);
  EXPECT_EQ(MessageOf([&] { surface.Render8Bit(screen, 0, 0, 4, 4, 0, 0, 0, Palette()); }), dcMessage);
  EXPECT_EQ(MessageOf([&] { surface.Render8Bit(FSurface->Handle(), 0, 0, 4, 4, 0, 0, 0, Palette()); }), dcMessage);
  platform::ReleaseDC(nullptr, screen);
  EXPECT_THROW(surface.Render8Bit(nullptr, 0, 0, 4, 4, 0, 0, 0, Palette()), dib::EDIBError);
}

TEST_F(Render8BitTest, RectangleOutsideOrEmptyDrawsNothing)
{
  TAbstractSuperDIB& surface = Surface(8, 6);
  FillSurface(surface, kRedPixel);
  const auto& target = Target(10, 10);
  const struct {
    std::int32_t W, H;
    std::uint16_t SrcX, SrcY;
  } cases[] = {{4, 4, 8, 0}, {4, 4, 0, 6}, {4, 4, 65535, 65535}, {0, 4, 0, 0}, {4, 0, 0, 0}, {-5, 4, 0, 0}};
  for (const auto& c : cases)
    EXPECT_NO_THROW(surface.Render8Bit(target.Context(), 1, 1, c.W, c.H, c.SrcX, c.SrcY, 0, Palette()));
  ExpectOnlyInside(0, 0, 0, 0, 10, 10);
}

TEST_F(Render8BitTest, RectangleIsClippedToTheSurface)
{
  TAbstractSuperDIB& surface = Surface(64, 64);
  FillSurface(surface, kGreenPixel);
  Target(80, 120);
  surface.Render8Bit(FTarget->Context(), 2, 3, 64, 10, 60, 0, 0, Palette());
  ExpectOnlyInside(2, 3, 4, 10, 80, 120);

  Target(80, 120);
  surface.Render8Bit(FTarget->Context(), 5, 1, 3, 100, 0, 0, 0, Palette());
  ExpectOnlyInside(5, 1, 3, 64, 80, 120);
  EXPECT_EQ(FTarget->Index(5, 1), kGreen);
}

// A 5 x 4 surface (stride 8 in the index buffer) whose rows are told apart by
// colour: the rectangle from row 1 is drawn with its top row at device row Y.
TEST_F(Render8BitTest, TopRowLandsOnDeviceRowY)
{
  TAbstractSuperDIB& surface = Surface(5, 4);
  const std::uint32_t rows[] = {0xFFFFFFFF, kRedPixel, kGreenPixel, kBluePixel};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(surface, x, y, rows[y]);
  SetPixel(surface, 4, 2, 0x00000000);
  const auto& target = Target(9, 9);
  surface.Render8Bit(target.Context(), 3, 5, 5, 3, 0, 1, 0, Palette());
  ExpectOnlyInside(3, 5, 5, 3, 9, 9);
  for (int x = 3; x < 8; ++x) {
    EXPECT_EQ(target.Index(x, 5), kRed);
    EXPECT_EQ(target.Index(x, 6), x == 7 ? kBlack : kGreen);
    EXPECT_EQ(target.Index(x, 7), kBlue);
  }
}

TEST_F(Render8BitTest, AlphaAndLowBitsDoNotChangeTheIndex)
{
  TAbstractSuperDIB& surface = Surface(6, 1);
  // (126, 129, 131) lies in the cell of (31, 32, 32), nearest the grey.
  const std::uint32_t pixels[] = {0xFF7E8183, 0x007E8183, 0x7F7C8080, 0x807F8383, 0x01FFFFFF, 0x42FCFCFC};
  for (int x = 0; x < 6; ++x) SetPixel(surface, x, 0, pixels[x]);
  const auto& target = Target(6, 1);
  surface.Render8Bit(target.Context(), 0, 0, 6, 1, 0, 0, 0, Palette());
  for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Index(x, 0), kGrey) << x;
  EXPECT_EQ(target.Index(4, 0), kWhite);
  EXPECT_EQ(target.Index(5, 0), kWhite);
}

// The device clips a negative position: the part left of and above the
// device is cut off, the rest is drawn where it would have been.
TEST_F(Render8BitTest, NegativePositionIsClippedByTheDevice)
{
  TAbstractSuperDIB& surface = Surface(4, 3);
  FillSurface(surface, kBluePixel);
  SetPixel(surface, 2, 1, kRedPixel);
  const auto& target = Target(6, 6);
  surface.Render8Bit(target.Context(), -2, -1, 4, 3, 0, 0, 0, Palette());
  ExpectOnlyInside(0, 0, 2, 2, 6, 6);
  EXPECT_EQ(target.Index(0, 0), kRed);  // surface pixel (2, 1)
  EXPECT_EQ(target.Index(1, 0), kBlue);
  EXPECT_EQ(target.Index(0, 1), kBlue);
  EXPECT_EQ(target.Index(1, 1), kBlue);
}

TEST_F(Render8BitTest, RefusedIndexBufferRaisesTheWindowsError)
{
  TAbstractSuperDIB& surface = Surface(481, 337);
  FillSurface(surface, kRedPixel);
  const auto& target = Target(481, 337);
  platform::testing::SetDibSectionLimit(484 * 337 - 1);
  const std::string expected = "Windows error (8) " + [] {
    platform::SetLastError(8);
    return dib::WindowsErrorText();
  }();
  try {
    surface.Render8Bit(target.Context(), 0, 0, 481, 337, 0, 0, 0, Palette());
    FAIL() << "no exception";
  } catch (const dib::EDIBError&) {
    FAIL() << "EDIBError instead of the Windows error";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.what(), expected);
  }
  ExpectOnlyInside(0, 0, 0, 0, 481, 337);
  // 484 x 337 bytes are enough: the stride of 481 is 484.
  platform::testing::SetDibSectionLimit(484 * 337);
  EXPECT_NO_THROW(surface.Render8Bit(target.Context(), 0, 0, 481, 337, 0, 0, 0, Palette()));
  EXPECT_EQ(target.Index(480, 336), kRed);
}

// A random picture of colours that are exactly cell colours, onto an 8-bit
// context with a random palette realised: each pixel read back is its nearest
// palette colour.
TEST_F(Render8BitTest, PictureReadBackShowsTheNearestPaletteColours)
{
  std::mt19937 random(3);
  std::uniform_int_distribution<int> byte(0, 255), cell(0, 63);
  std::vector<platform::TColor> colours;
  for (int i = 0; i < 235; ++i) colours.push_back(byte(random) | byte(random) << 8 | byte(random) << 16);
  FPalette = std::make_unique<dib::TDIBPalette>(colours);

  TAbstractSuperDIB& surface = Surface(37, 23);
  std::vector<DWORD> expected(37 * 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const int r = dib::CellLevel(cell(random)), g = dib::CellLevel(cell(random)), b = dib::CellLevel(cell(random));
      SetPixel(surface, x, y, std::uint32_t(byte(random)) << 24 | r << 16 | g << 8 | b);
      const platform::PALETTEENTRY& p = FPalette->Colors()[test8::NaiveNearest(FPalette->Colors(), r, g, b)];
      expected[y * 37 + x] = p.peRed | p.peGreen << 8 | p.peBlue << 16;
    }
  const auto& target = Target(45, 30);
  surface.Render8Bit(target.Context(), 5, 4, 37, 23, 0, 0, 0xDEADBEEF, *FPalette);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x)
      ASSERT_EQ(platform::GetPixel(target.Context(), 5 + x, 4 + y), expected[y * 37 + x]) << x << "," << y;
}

}  // namespace
