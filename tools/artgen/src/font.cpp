// Text set with FreeType: glyphs rendered with antialiasing into a coverage
// mask, placed on whole pixels with hinted advances and kerning.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

#include "artwork.h"

namespace artgen {

// Renders a string, one byte per character code, into a single coverage mask and measures the box
// its ink fills. The first pass lets FreeType draw each glyph at a running pen position and keeps
// a copy of its pixels, because the mask's width is known only when the pen stops. The second pass
// merges the copies into the mask, and a last scan finds the ink bounds. FreeType failures that
// are checked throw std::runtime_error.
TTextMask RenderText(const std::string& fontFile, const std::string& text, double pixelSize, int tracking, int margin,
                     double stretch, bool hinting)
{
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
  // Holds references, so it sees the face that is loaded later, and releases the face before its
  // library on return or throw.
  struct TCleanup {
    FT_Library& L;
    FT_Face& F;
    ~TCleanup()
    {
      if (F) FT_Done_Face(F);
      FT_Done_FreeType(L);
    }
  } cleanup{library, face};
  if (FT_New_Face(library, fontFile.c_str(), 0, &face)) throw std::runtime_error("cannot load font " + fontFile);
  // Sizes are in 1/64 point, and 72 dpi makes a point one pixel: 12.5 pixels become 800.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72);
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(stretch * 65536)), 0, 0, 0x10000};
  FT_Set_Transform(face, &matrix, nullptr);

  struct TPlaced {
    int X, Y, W, H, Pitch;
    std::vector<std::uint8_t> Pixels;
  };
  std::vector<TPlaced> placed;
  int penX = 0;
  FT_UInt previous = 0;
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  for (unsigned char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    // Index 0 is the missing glyph, so neither the first character nor one after a missing glyph
    // is kerned.
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
      penX += static_cast<int>(kern.x >> 6);
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | (hinting ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING)))
      throw std::runtime_error("cannot render glyph");
    const FT_GlyphSlot g = face->glyph;
    TPlaced p{penX + g->bitmap_left,
              ascent - g->bitmap_top,
              static_cast<int>(g->bitmap.width),
              static_cast<int>(g->bitmap.rows),
              g->bitmap.pitch,
              {}};
    // The next FT_Load_Glyph reuses the slot's bitmap, so the rows are copied, without their pitch
    // padding.
    for (int y = 0; y < p.H; ++y)
      p.Pixels.insert(p.Pixels.end(), g->bitmap.buffer + y * p.Pitch, g->bitmap.buffer + y * p.Pitch + p.W);
    placed.push_back(std::move(p));
    penX += static_cast<int>(g->advance.x >> 6) + tracking;
    previous = glyph;
  }

  TTextMask mask;
  mask.Width = penX + 2 * margin + static_cast<int>(pixelSize) + 1;
  mask.Height = ascent + descent + 2 * margin;
  mask.Coverage.assign(static_cast<std::size_t>(mask.Width) * mask.Height, 0);
  for (const TPlaced& p : placed)
    for (int y = 0; y < p.H; ++y)
      for (int x = 0; x < p.W; ++x) {
        const int tx = margin + p.X + x, ty = margin + p.Y + y;
        if (tx < 0 || ty < 0 || tx >= mask.Width || ty >= mask.Height) continue;
        std::uint8_t& c = mask.Coverage[static_cast<std::size_t>(ty) * mask.Width + tx];
        // Taking the maximum keeps overlapping glyph edges from overflowing a byte.
        c = std::max(c, p.Pixels[static_cast<std::size_t>(y) * p.W + x]);
      }
  // A mask without ink keeps these values, so InkRight < InkLeft marks it as blank.
  mask.InkLeft = mask.Width, mask.InkTop = mask.Height, mask.InkRight = -1, mask.InkBottom = -1;
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x)
      if (mask.At(x, y)) {
        mask.InkLeft = std::min(mask.InkLeft, x), mask.InkRight = std::max(mask.InkRight, x);
        mask.InkTop = std::min(mask.InkTop, y), mask.InkBottom = std::max(mask.InkBottom, y);
      }
  return mask;
}

}  // namespace artgen
