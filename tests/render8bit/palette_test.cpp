// TDIBPalette: the standard colours, construction and its errors, the platform
// palette, and the fast lookup table against a search of every colour.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib/dib_palette.h"
#include "dib/types.h"
#include "platform/gdi.h"
#include "test_support.h"

namespace {

using platform::PALETTEENTRY;

PALETTEENTRY Rgb(int r, int g, int b)
{
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0};
}

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

TEST(CellLevel, WidensSixBitsToTheFullRange)
{
  EXPECT_EQ(dib::CellLevel(0), 0);
  EXPECT_EQ(dib::CellLevel(1), 4);
  EXPECT_EQ(dib::CellLevel(16), 65);
  EXPECT_EQ(dib::CellLevel(32), 130);
  EXPECT_EQ(dib::CellLevel(63), 255);
  for (int v = 0; v < 64; ++v) {  // the level lies within the cell's 8-bit values
    EXPECT_GE(dib::CellLevel(v), v * 4);
    EXPECT_LE(dib::CellLevel(v), v * 4 + 3);
  }
}

TEST(StandardColors, CubeThenNineteenGreys)
{
  const auto colors = dib::TDIBPalette::StandardColors();
  ASSERT_EQ(colors.size(), dib::kMaxPaletteColors);
  EXPECT_TRUE(SameColour(colors[0], Rgb(0, 0, 0)));
  EXPECT_TRUE(SameColour(colors[5], Rgb(0, 0, 255)));
  EXPECT_TRUE(SameColour(colors[30], Rgb(0, 255, 0)));
  EXPECT_TRUE(SameColour(colors[180], Rgb(255, 0, 0)));
  EXPECT_TRUE(SameColour(colors[36 * 2 + 6 * 3 + 4], Rgb(102, 153, 204)));
  EXPECT_TRUE(SameColour(colors[215], Rgb(255, 255, 255)));
  EXPECT_TRUE(SameColour(colors[216], Rgb(7, 7, 7)));
  EXPECT_TRUE(SameColour(colors[225], Rgb(128, 128, 128)));
  EXPECT_TRUE(SameColour(colors[234], Rgb(248, 248, 248)));
  for (std::size_t i = 0; i < colors.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(SameColour(colors[i], colors[j])) << i << " repeats " << j;
}

TEST(TDIBPalette, DefaultAndEmptyListGiveTheStandardColours)
{
  const auto standard = dib::TDIBPalette::StandardColors();
  const dib::TDIBPalette byDefault;
  const dib::TDIBPalette fromNone{std::span<const platform::TColor>{}};
  for (const dib::TDIBPalette* p : {&byDefault, &fromNone}) {
    ASSERT_EQ(p->Count(), standard.size());
    EXPECT_TRUE(std::equal(standard.begin(), standard.end(), p->Colors().begin(), SameColour));
    EXPECT_TRUE(p->HasLookupTable());
    EXPECT_NE(p->PaletteHandle(), nullptr);
  }
  // The cells of black, pure blue, green, red and white find their cube corners.
  const std::uint8_t* table = byDefault.LookupTable();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[63], 5);
  EXPECT_EQ(table[4032], 30);
  EXPECT_EQ(table[258048], 180);
  EXPECT_EQ(table[262143], 215);
}

TEST(TDIBPalette, TakesTColorsAndHandsThemToThePlatformPalette)
{
  const std::vector<platform::TColor> colors = {0x0000FF, 0x00FF00, 0x123456, platform::clBtnFace};
  const dib::TDIBPalette palette(colors);
  ASSERT_EQ(palette.Count(), 4u);
  EXPECT_TRUE(SameColour(palette.Colors()[0], Rgb(0xFF, 0, 0)));
  EXPECT_TRUE(SameColour(palette.Colors()[1], Rgb(0, 0xFF, 0)));
  EXPECT_TRUE(SameColour(palette.Colors()[2], Rgb(0x56, 0x34, 0x12)));
  const std::int32_t face = platform::ColorToRGB(platform::clBtnFace);
  EXPECT_TRUE(SameColour(palette.Colors()[3], Rgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF)));

  PALETTEENTRY entries[8] = {};
  ASSERT_EQ(platform::GetPaletteEntries(palette.PaletteHandle(), 0, 8, entries), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameColour(entries[i], palette.Colors()[i])) << i;
}

TEST(TDIBPalette, RefusesMoreThan235Colours)
{
  const std::size_t before = platform::testing::LiveObjectCount();
  const std::vector<platform::TColor> colors(236, 0x808080);
  try {
    dib::TDIBPalette palette(colors);
    FAIL() << "no exception";
  } catch (const dib::EDIBError& e) {
    EXPECT_STREQ(e.what(), "A palette holds at most 235 colours");
  }
  EXPECT_EQ(platform::testing::LiveObjectCount(), before);
  EXPECT_EQ(dib::TDIBPalette(std::span(colors).first(235)).Count(), 235u);
}

TEST(TDIBPalette, DestructionDeletesThePlatformPalette)
{
  const std::size_t before = platform::testing::LiveObjectCount();
  platform::HPALETTE handle;
  {
    const dib::TDIBPalette palette;
    handle = palette.PaletteHandle();
    EXPECT_EQ(platform::testing::LiveObjectCount(), before + 1);
  }
  EXPECT_EQ(platform::testing::LiveObjectCount(), before);
  EXPECT_EQ(platform::GetPaletteEntries(handle, 0, 0, nullptr), 0u);
}

// Palettes chosen to stress the pruning: ties between colours equally far from
// a cell, repeated colours, colours outside every block, a single colour.
std::vector<std::vector<PALETTEENTRY>> TablePalettes()
{
  std::vector<std::vector<PALETTEENTRY>> palettes;
  palettes.push_back(dib::TDIBPalette::StandardColors());

  std::mt19937 random(8);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<PALETTEENTRY> wide;
  for (int i = 0; i < 235; ++i) wide.push_back(Rgb(byte(random), byte(random), byte(random)));
  palettes.push_back(wide);

  // Colours on a coarse lattice of cell levels, so that many cells lie exactly
  // half-way between two or more of them; repeats included.
  std::uniform_int_distribution<int> coarse(0, 7);
  std::vector<PALETTEENTRY> lattice;
  for (int i = 0; i < 120; ++i) {
    const auto level = [&] { return dib::CellLevel(coarse(random) * 9); };
    lattice.push_back(Rgb(level(), level(), level()));
  }
  palettes.push_back(lattice);

  // Two greys, repeated, whose tie falls inside blocks.
  palettes.push_back({Rgb(8, 8, 8), Rgb(0, 0, 0), Rgb(8, 8, 8), Rgb(0, 0, 0), Rgb(255, 0, 0)});
  palettes.push_back({Rgb(200, 30, 90)});
  return palettes;
}

TEST(BuildLookupTable, EqualsTheSearchOfEveryColour)
{
  for (const auto& colors : TablePalettes()) {
    std::vector<std::uint8_t> fast(dib::kLookupCells, 0xEE);
    dib::BuildLookupTable(colors, fast.data());
    const std::vector<std::uint8_t> naive = test8::NaiveTable(colors);
    std::size_t differing = 0;
    for (std::size_t cell = 0; cell < dib::kLookupCells; ++cell) differing += fast[cell] != naive[cell];
    EXPECT_EQ(differing, 0u) << colors.size() << " colours";
    EXPECT_LT(*std::max_element(fast.begin(), fast.end()), colors.size());
  }
}

TEST(BuildLookupTable, TiesGoToTheLowestIndex)
{
  // Cell level 4 is as far from 8 as from 0: the cell of (4, 4, 4) is a tie.
  const std::vector<PALETTEENTRY> colors = {Rgb(8, 8, 8), Rgb(0, 0, 0), Rgb(8, 8, 8), Rgb(0, 0, 0)};
  std::vector<std::uint8_t> table(dib::kLookupCells);
  dib::BuildLookupTable(colors, table.data());
  EXPECT_EQ(table[(1 << 12) | (1 << 6) | 1], 0);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[(2 << 12) | (2 << 6) | 2], 0);
  EXPECT_EQ(std::count(table.begin(), table.end(), 2), 0);
  EXPECT_EQ(std::count(table.begin(), table.end(), 3), 0);

  // A colour exactly at its block's pruning bound stays a candidate. Over the
  // block of cells 0..3 (levels 0..12) grey 6 is at most 3 x 6^2 = 108 away,
  // and grey 18 at least 3 x (18 - 12)^2 = 108; cell 3 (level 12) ties them.
  const std::vector<PALETTEENTRY> bound = {Rgb(18, 18, 18), Rgb(6, 6, 6)};
  dib::BuildLookupTable(bound, table.data());
  EXPECT_EQ(table[(3 << 12) | (3 << 6) | 3], 0);
  EXPECT_EQ(table[0], 1);
}

}  // namespace
