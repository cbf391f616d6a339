// The GDI layer: DIB sections and their refusals, contexts and selection,
// handle checks, and bit-block transfers between pixel formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi.h"

using namespace platform;

namespace {

TDibSection MakeSection(std::int32_t w, std::int32_t h, std::uint16_t bpp, const std::vector<RGBQUAD>& colors = {})
{
  TBitmapInfo256 header(w, h, bpp);
  header.Header.biClrUsed = static_cast<DWORD>(colors.size());
  std::copy(colors.begin(), colors.end(), header.Colors);
  TDibSection section(nullptr);
  section.CreateSection(header.Info());
  return section;
}

HBITMAP Create(std::int32_t w, std::int32_t h, std::uint16_t bpp, DWORD compression = BI_RGB)
{
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, bpp, compression, 0, 0, 0, 0, 0};
  void* bits = reinterpret_cast<void*>(1);
  SetLastError(0);
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!b) {
    EXPECT_EQ(bits, nullptr);
  }
  return b;
}

}  // namespace

TEST(Gdi, SectionsAreZeroedAndPadded)
{
  TDibSection s = MakeSection(3, 2, 24);
  ASSERT_NE(s.Section(), nullptr);
  for (int i = 0; i < 2 * 12; ++i) ASSERT_EQ(s.Bits()[i], 0);  // rows of 9 bytes padded to 12
  EXPECT_EQ(GetDeviceCaps(s.Context(), BITSPIXEL), 24);
}

TEST(Gdi, RefusedSections)
{
  const struct {
    std::int32_t W, H;
    std::uint16_t Bpp;
    DWORD Compression, Error;
  } cases[] = {
      {0, 10, 32, BI_RGB, ERROR_INVALID_PARAMETER},
      {10, 0, 32, BI_RGB, ERROR_INVALID_PARAMETER},
      {10, 10, 16, BI_RGB, ERROR_INVALID_PARAMETER},
      {10, 10, 32, 3, ERROR_INVALID_PARAMETER},
      {0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, ERROR_NOT_ENOUGH_MEMORY},  // would overflow 32-bit sizes
      {100000, 100000, 32, BI_RGB, ERROR_NOT_ENOUGH_MEMORY},          // 40 GB
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Create(c.W, c.H, c.Bpp, c.Compression), nullptr) << c.W << "x" << c.H;
    EXPECT_EQ(GetLastError(), c.Error);
  }
  platform::testing::SetDibSectionLimit(99);
  EXPECT_EQ(Create(5, 5, 32), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  platform::testing::SetDibSectionLimit(0);
  HBITMAP ok = Create(5, 5, 32);
  EXPECT_NE(ok, nullptr);
  DeleteObject(ok);
}

TEST(Gdi, SelectionAndStaleHandles)
{
  HBITMAP b = Create(2, 2, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(DeleteObject(b), FALSE);  // still selected
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, b), nullptr);  // selected elsewhere
  EXPECT_EQ(SelectObject(dc, old), b);
  EXPECT_EQ(DeleteObject(b), TRUE);
  EXPECT_EQ(DeleteObject(b), FALSE);  // already gone: refused, not a crash
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
  EXPECT_EQ(DeleteDC(dc), FALSE);
  EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, other, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
  DeleteDC(other);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

// The owning helper: the section is selected while it lives, everything goes
// back on release or destruction, a move hands the ownership over, and a
// refusal leaves only the context, with the reason still in the last error.
TEST(Gdi, DibSectionOwnsItsContextAndSection)
{
  const std::size_t before = platform::testing::LiveObjectCount();
  {
    TDibSection section = MakeSection(3, 1, 32);
    ASSERT_NE(section.Section(), nullptr);
    EXPECT_EQ(GetDeviceCaps(section.Context(), BITSPIXEL), 32);
    section.Bits()[0] = 0x40;
    EXPECT_EQ(GetPixel(section.Context(), 0, 0), 0x400000u);  // the context shows the section's memory
    EXPECT_EQ(DeleteObject(section.Section()), FALSE);        // selected, so not deleted under the context
    EXPECT_EQ(platform::testing::LiveObjectCount(), before + 2);

    TDibSection moved = std::move(section);
    EXPECT_EQ(section.Context(), nullptr);
    EXPECT_EQ(section.Bits(), nullptr);
    EXPECT_EQ(GetPixel(moved.Context(), 0, 0), 0x400000u);
    moved = MakeSection(1, 1, 8);  // the 3 x 1 section and its context go back
    EXPECT_EQ(platform::testing::LiveObjectCount(), before + 2);
    moved.Release();
    EXPECT_EQ(moved.Context(), nullptr);
    EXPECT_EQ(platform::testing::LiveObjectCount(), before);
  }
  {
    TDibSection refused(nullptr);
    const TBitmapInfo256 header(1, 1, 16);
    EXPECT_FALSE(refused.CreateSection(header.Info()));
    EXPECT_EQ(refused.Section(), nullptr);
    EXPECT_EQ(refused.Bits(), nullptr);
    EXPECT_EQ(platform::testing::LiveObjectCount(), before + 1);
    refused.Release();
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(platform::testing::LiveObjectCount(), before);
}

TEST(Gdi, BitBltConvertsIntoThirtyTwoBits)
{
  const std::vector<RGBQUAD> colors = {{0, 0, 0, 0}, {0x10, 0x20, 0x30, 0x99}, {0, 0xFF, 0xFF, 0}};
  TDibSection eight = MakeSection(3, 2, 8, colors);
  eight.Bits()[0] = 1;      // bottom row, left
  eight.Bits()[4 + 2] = 2;  // top row, right (rows padded to 4)
  eight.Bits()[1] = 7;      // beyond the colour table: black
  TDibSection twentyFour = MakeSection(2, 1, 24);
  twentyFour.Bits()[0] = 0x11, twentyFour.Bits()[1] = 0x22, twentyFour.Bits()[2] = 0x33;
  TDibSection thirtyTwo = MakeSection(4, 4, 32);

  auto at = [&](int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, thirtyTwo.Bits() + ((3 - y) * 4 + x) * 4, 4);
    return p;
  };
  EXPECT_EQ(BitBlt(thirtyTwo.Context(), 0, 0, 3, 2, eight.Context(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(at(0, 1), 0x00302010u);  // alpha 0, not the colour table's reserved byte
  EXPECT_EQ(at(2, 0), 0x00FFFF00u);
  EXPECT_EQ(at(1, 1), 0u);
  // Clipped to both pictures: only one pixel of the 24-bit picture fits.
  EXPECT_EQ(BitBlt(thirtyTwo.Context(), 3, 3, 5, 5, twentyFour.Context(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(at(3, 3), 0x00332211u);
  EXPECT_EQ(GetPixel(thirtyTwo.Context(), 3, 3), 0x00112233u);
  EXPECT_EQ(GetPixel(thirtyTwo.Context(), 4, 0), 0xFFFFFFFFu);
  // Negative source positions move the destination with them.
  std::memset(thirtyTwo.Bits(), 0, 64);
  EXPECT_EQ(BitBlt(thirtyTwo.Context(), 0, 0, 2, 1, twentyFour.Context(), -1, 0, SRCCOPY), TRUE);
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(1, 0), 0x00332211u);
}

TEST(Gdi, PalettesMapToTheNearestEntry)
{
  std::vector<std::uint8_t> bytes(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = {0, 0, 0, 0};
  lp->palPalEntry[1] = {255, 0, 0, 0};
  lp->palPalEntry[2] = {0, 0, 255, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  PALETTEENTRY got[4] = {};
  EXPECT_EQ(GetPaletteEntries(pal, 1, 4, got), 2u);
  EXPECT_EQ(got[0].peRed, 255);

  TDibSection eight = MakeSection(2, 1, 8, std::vector<RGBQUAD>(256));
  SelectPalette(eight.Context(), pal, FALSE);
  RealizePalette(eight.Context());
  TDibSection source = MakeSection(2, 1, 32);
  const std::uint32_t pixels[2] = {0x00F01010, 0x000010E0};  // reddish, bluish
  std::memcpy(source.Bits(), pixels, 8);
  BitBlt(eight.Context(), 0, 0, 2, 1, source.Context(), 0, 0, SRCCOPY);
  EXPECT_EQ(eight.Bits()[0], 1);
  EXPECT_EQ(eight.Bits()[1], 2);
  EXPECT_EQ(GetPixel(eight.Context(), 0, 0), 0x000000FFu);
  EXPECT_EQ(DeleteObject(pal), FALSE);  // still selected
  SelectPalette(eight.Context(), nullptr, FALSE);
  EXPECT_EQ(DeleteObject(pal), TRUE);
}
