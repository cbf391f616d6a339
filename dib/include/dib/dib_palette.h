// TDIBPalette: a palette for 8-bit device output: up to 235 colours, the
// platform palette that holds them, and a 64 x 64 x 64 lookup table from
// colours to palette indices.
//
// The lookup table: a colour with 8-bit red r, green g, blue b falls in cell
// (r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2). A cell stands for the colour
// whose channels are its three 6-bit values widened back to 8 bits by
// repeating their top bits (CellLevel: 0 -> 0, 63 -> 255), and holds the index
// of the palette colour nearest to that colour by the plain squared distance
// dr^2 + dg^2 + db^2. Of equally near colours the lowest index wins, so a
// repeated colour is only ever found at its first index.
//
// Ownership: the palette owns its platform palette. A context that has it
// selected must let go of it before the palette is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi.h"
#include "platform/graphics.h"

namespace dib {

inline constexpr std::size_t kMaxPaletteColors = 235;
inline constexpr std::size_t kLookupCells = 64 * 64 * 64;

// The 8-bit level a 6-bit cell coordinate stands for.
constexpr int CellLevel(int v) { return (v << 2) | (v >> 4); }

class TDIBPalette {
 public:
  // The standard colours (StandardColors).
  TDIBPalette();
  // Colours as TColor values (system colours resolved); an empty list gives
  // the standard colours. More than 235 colours raise EDIBError.
  explicit TDIBPalette(std::span<const platform::TColor> colors);
  ~TDIBPalette();
  TDIBPalette(const TDIBPalette&) = delete;
  TDIBPalette& operator=(const TDIBPalette&) = delete;

  bool HasLookupTable() const { return !FLookupTable.empty(); }
  // kLookupCells entries, each below Count(); null without a table.
  const std::uint8_t* LookupTable() const { return FLookupTable.empty() ? nullptr : FLookupTable.data(); }
  platform::HPALETTE PaletteHandle() const { return FPaletteHandle; }

  std::size_t Count() const { return FColors.size(); }
  const std::vector<platform::PALETTEENTRY>& Colors() const { return FColors; }

  // 216 colours of a 6 x 6 x 6 cube (levels 0, 51, .., 255; index
  // 36 * red + 6 * green + blue level) and then 19 greys at the middles of 19
  // equal steps from black to white, none of them a cube grey.
  static std::vector<platform::PALETTEENTRY> StandardColors();

 protected:
  std::vector<platform::PALETTEENTRY> FColors;
  std::vector<std::uint8_t> FLookupTable;
  platform::HPALETTE FPaletteHandle = nullptr;

 private:
  void Build(std::vector<platform::PALETTEENTRY> colors);
};

// Fills table (kLookupCells entries) with the nearest of 1 to 256 colours for
// every cell, by the rule in the header comment. Each block of 4 x 4 x 4 cells
// searches only the colours that can be nearest somewhere in it: those whose
// least distance to the block is at most the smallest farthest distance of
// any colour. The result equals a search of every colour for every cell.
void BuildLookupTable(std::span<const platform::PALETTEENTRY> colors, std::uint8_t* table);

}  // namespace dib
