// The artwork generator's painters and file writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace artgen {

using TBytes = std::vector<std::uint8_t>;

// Painters: each returns the finished file.
TBytes MakeBackground();
TBytes MakeBubble();
TBytes MakeLogo();
TBytes MakeIcon();

// The icon's drawing in true colour at `size` x `size` pixels: straight
// (not premultiplied) red, green, blue and alpha bytes, rows top first.
std::vector<std::uint8_t> PaintIconRgba(int size);
// The sizes of the desktop icons.
constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Glyph coverage (0..255) of a line of text set with FreeType, rows top first.
struct TTextMask {
  int Width = 0, Height = 0;
  int InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;  // inclusive bounds of covered pixels
  std::vector<std::uint8_t> Coverage;
  std::uint8_t At(int x, int y) const { return Coverage[static_cast<std::size_t>(y) * Width + x]; }
};
// Sets `text` in the font file at `pixelSize`, widened by `stretch`, with
// `tracking` extra pixels between letters, on a canvas with `margin` empty
// pixels on every side; unhinted outlines scale smoothly with the size.
TTextMask RenderText(const std::string& fontFile, const std::string& text, double pixelSize, int tracking, int margin,
                     double stretch = 1, bool hinting = true);

// JPEG output. The progressive writer encodes through libjpeg with the given
// scan script and then rewrites the entropy-coded data so that one set of
// Huffman tables, all defined before the first scan, serves every scan.
struct TJpegMarker {
  int Code;  // JPEG_APP0 + n or JPEG_COM
  TBytes Data;
};
TBytes EncodeBaselineJpeg(const TCanvas& canvas, int quality);
// libjpeg's own progressive output, before RepackHuffmanTables.
TBytes EncodeProgressiveJpeg(const TCanvas& canvas, int quality, const TBytes& iccProfile,
                             const std::vector<TJpegMarker>& markers);
TBytes RepackHuffmanTables(const TBytes& jpeg);

TBytes MakeIccProfile();

// Little-endian and big-endian appenders for the file writers.
inline void PutLe(TBytes& out, std::uint64_t v, int bytes)
{
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutBe(TBytes& out, std::uint64_t v, int bytes)
{
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace artgen
