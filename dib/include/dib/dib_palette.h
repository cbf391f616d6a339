// TDIBPalette: a palette for 8-bit device output, with a platform palette
// handle and a 64 x 64 x 64 lookup table from colours to palette indices.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace dib {

class TDIBPalette {
 public:
  TDIBPalette() = default;
  ~TDIBPalette();
  TDIBPalette(const TDIBPalette&) = delete;
  TDIBPalette& operator=(const TDIBPalette&) = delete;

  bool HasLookupTable() const { return !FLookupTable.empty(); }
  // 262,144 entries: the cell of red r, green g, blue b is
  // (r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2). Null without a table.
  const std::uint8_t* LookupTable() const { return FLookupTable.empty() ? nullptr : FLookupTable.data(); }
  platform::HPALETTE PaletteHandle() const { return FPaletteHandle; }

 protected:
  std::vector<std::uint8_t> FLookupTable;
  platform::HPALETTE FPaletteHandle = nullptr;
};

}  // namespace dib
