// What 8-bit output relies on in the GDI layer: logical palettes, the bits per
// pixel of a context, 8-bit sections, SetDIBitsToDevice mapping colour-table
// colours to the target's palette, and refused sections.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "test_support.h"

namespace {

using namespace platform;

// A logical palette of the given colours; deleted with the object.
class TPalette {
 public:
  explicit TPalette(const std::vector<PALETTEENTRY>& colors)
  {
    std::vector<std::uint8_t> memory(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(memory.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<std::uint16_t>(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) logical->palPalEntry[i] = colors[i];
    FHandle = CreatePalette(logical);
  }
  ~TPalette() { DeleteObject(FHandle); }
  HPALETTE Handle() const { return FHandle; }

 private:
  HPALETTE FHandle;
};

constexpr DWORD Bgr(int r, int g, int b) { return DWORD(r | (g << 8) | (b << 16)); }

const std::vector<PALETTEENTRY> kFour = {{200, 0, 200, 0}, {0, 0, 0, 0}, {250, 0, 0, 0}, {0, 0, 250, 0}};

TEST(GdiPalette, EntriesComeBackAsGivenAndOnlyThoseThatExist)
{
  const TPalette palette(kFour);
  ASSERT_NE(palette.Handle(), nullptr);
  PALETTEENTRY entries[6] = {};
  entries[4] = entries[5] = {9, 9, 9, 9};
  EXPECT_EQ(GetPaletteEntries(palette.Handle(), 0, 6, entries), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i].peRed, kFour[i].peRed) << i;
  EXPECT_EQ(entries[4].peRed, 9);  // beyond the palette: untouched
  EXPECT_EQ(GetPaletteEntries(palette.Handle(), 2, 6, entries), 2u);
  EXPECT_EQ(entries[0].peRed, 250);
  EXPECT_EQ(GetPaletteEntries(palette.Handle(), 0, 0, nullptr), 4u);
}

TEST(GdiPalette, BitsPerPixelFollowTheSelectedSection)
{
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  ReleaseDC(nullptr, screen);
  {
    const test8::T8BitTarget target(3, 2, nullptr);
    EXPECT_EQ(GetDeviceCaps(target.Context(), BITSPIXEL), 8);
  }
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32);
  DeleteDC(memory);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

// An 8-bit picture, 3 x 2, rows bottom-up with a stride of 4, drawn onto an
// 8-bit context with a palette selected: each colour-table colour becomes the
// nearest palette entry, and the picture's top row lands on device row y.
TEST(GdiPalette, SetDIBitsToDeviceMapsColoursToTheSelectedPalette)
{
  const TPalette palette(kFour);
  const test8::T8BitTarget target(6, 5, palette.Handle());
  platform::TBitmapInfo256 info(3, 2, 8);
  info.Colors[0] = {0, 0, 240, 0};    // red 240: nearest palette red, index 2
  info.Colors[1] = {250, 0, 0, 0};    // blue 250: index 3
  info.Colors[2] = {0, 0, 0, 0};      // black: index 1
  info.Colors[3] = {100, 0, 100, 0};  // as far from black as from (200,0,200): lower index, 0
  const std::uint8_t bits[8] = {2, 2, 2, 0x77, /* top row */ 0, 1, 3, 0x77};

  ASSERT_EQ(SetDIBitsToDevice(target.Context(), 1, 2, 3, 2, 0, 0, 0, 2, bits, info.Info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(target.Index(1, 2), 2);
  EXPECT_EQ(target.Index(2, 2), 3);
  EXPECT_EQ(target.Index(3, 2), 0);
  EXPECT_EQ(target.Index(1, 3), 1);
  EXPECT_EQ(GetPixel(target.Context(), 2, 2), Bgr(0, 0, 250));    // read through the realised palette
  EXPECT_EQ(GetPixel(target.Context(), 0, 2), Bgr(200, 0, 200));  // untouched: index 0

  // A negative position is clipped by the device: the left column is cut off.
  const test8::T8BitTarget clipped(6, 5, palette.Handle());
  SetDIBitsToDevice(clipped.Context(), -1, -1, 3, 2, 0, 0, 0, 2, bits, info.Info(), DIB_RGB_COLORS);
  EXPECT_EQ(clipped.Index(0, 0), 1);  // picture (1, 1): black
  EXPECT_EQ(clipped.Index(1, 0), 1);
  EXPECT_EQ(clipped.Index(2, 0), 0);
}

// The picture's colour table is the target palette itself, with one colour
// repeated: indices map to themselves but the repeat goes to its first index.
TEST(GdiPalette, SetDIBitsToDeviceSendsOwnColoursToTheirFirstIndex)
{
  const std::vector<PALETTEENTRY> colors = {{10, 20, 30, 0}, {40, 50, 60, 0}, {10, 20, 30, 0}, {70, 80, 90, 0}};
  const TPalette palette(colors);
  platform::TBitmapInfo256 info(4, 1, 8);
  for (int i = 0; i < 4; ++i) info.Colors[i] = {colors[i].peBlue, colors[i].peGreen, colors[i].peRed, 0};
  const std::uint8_t identity[4] = {3, 1, 0, 1}, repeat[4] = {3, 2, 1, 0};
  const struct {
    const std::uint8_t* Bits;
    std::uint8_t Expected[4];
  } cases[] = {{identity, {3, 1, 0, 1}}, {repeat, {3, 0, 1, 0}}};
  for (const auto& c : cases) {
    const test8::T8BitTarget target(4, 1, palette.Handle());
    SetDIBitsToDevice(target.Context(), 0, 0, 4, 1, 0, 0, 0, 1, c.Bits, info.Info(), DIB_RGB_COLORS);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Index(x, 0), c.Expected[x]) << x;
  }
}

TEST(GdiPalette, RefusedSectionReportsOutOfMemory)
{
  const std::size_t before = platform::testing::LiveObjectCount();
  HDC memory = CreateCompatibleDC(nullptr);
  const platform::TBitmapInfo256 info(100, 10, 8);
  platform::testing::SetDibSectionLimit(999);
  void* bits = &bits;
  SetLastError(0);
  EXPECT_EQ(CreateDIBSection(memory, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(bits, nullptr);
  platform::testing::SetDibSectionLimit(1000);  // 100 x 10 bytes fit
  HBITMAP section = CreateDIBSection(memory, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  platform::testing::SetDibSectionLimit(0);
  EXPECT_NE(section, nullptr);
  EXPECT_EQ(DeleteObject(section), TRUE);
  DeleteDC(memory);
  EXPECT_EQ(platform::testing::LiveObjectCount(), before);
}

}  // namespace
