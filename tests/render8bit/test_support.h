// Helpers shared by the 8-bit output tests: a naive nearest-colour search and
// the lookup table it gives.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "dib/dib_palette.h"
#include "platform/gdi.h"
#include "support/eight_bit_target.h"

namespace test8 {

using orbits_test::T8BitTarget;

// Lowest index of the colours nearest to (r, g, b) by dr^2 + dg^2 + db^2.
inline std::uint8_t NaiveNearest(std::span<const platform::PALETTEENTRY> colors, int r, int g, int b)
{
  int best = std::numeric_limits<int>::max();
  std::uint8_t index = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const int dr = colors[i].peRed - r, dg = colors[i].peGreen - g, db = colors[i].peBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) best = d, index = static_cast<std::uint8_t>(i);
  }
  return index;
}

inline std::vector<std::uint8_t> NaiveTable(std::span<const platform::PALETTEENTRY> colors)
{
  std::vector<std::uint8_t> table(dib::kLookupCells);
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b)
        table[(r << 12) | (g << 6) | b] = NaiveNearest(colors, dib::CellLevel(r), dib::CellLevel(g), dib::CellLevel(b));
  return table;
}

}  // namespace test8
