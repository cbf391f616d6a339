// The 600 x 450 background: a black field top left for the animation, a tall
// mottled blue panel on the right and a long one at the bottom, each in a
// bevelled stone frame, and a brushed metal corner piece with wavy edges
// that joins them. The frames' outer edges are dark for their first six
// pixels, so that the 8 x 8 blocks at the black field's border hold only
// dark values and the compressed black stays black.
#include <stdexcept>

#include "artwork.h"
#include "platform/codecs.h"

namespace artgen {
namespace {

constexpr int kWidth = 600, kHeight = 450;
// Last column and row of the black field.
constexpr int kBlackRight = 481, kBlackBottom = 337;
constexpr int kQuality = 93;

const TRoundBox kRightFrame{kBlackRight + 1, -8, 608, 306, {0, 0, 0, 40}};
const TRoundBox kBottomFrame{-8, kBlackBottom + 1, 500, 466, {0, 40, 0, 0}};
const TRoundBox kCorner{501, 301, 700, 700, {56, 0, 0, 0}};

constexpr TRgb kStone{118, 131, 112};
constexpr TRgb kPanel{94, 109, 167};
constexpr TRgb kMetal{199, 184, 180};
constexpr TRgb kBorderGreen{122, 138, 118};
constexpr TRgb kBorderViolet{176, 128, 170};

// Wave on the corner piece's edge, a function of the position along it.
double CornerDistance(double x, double y) { return kCorner.Distance(x, y) + 3.5 * std::sin((x + y) * 0.15); }

// Unit vector pointing out of a shape, from its distance field.
template <typename F>
void Normal(F distance, double x, double y, double& nx, double& ny)
{
  nx = distance(x + 0.5, y) - distance(x - 0.5, y);
  ny = distance(x, y + 0.5) - distance(x, y - 0.5);
  const double len = std::hypot(nx, ny);
  if (len > 0) nx /= len, ny /= len;
}

// Light falls from the upper left: how much an outward normal faces it.
double Facing(double nx, double ny) { return (-nx - ny) * 0.7071; }

// Colour of the stone starts some way from the black field: an 8 x 8 block of
// chroma (16 x 16 pixels) that touches the field holds only grey values.
double TintWeight(double x, double y)
{
  return Smoothstep(14, 24, std::max(x - (kBlackRight + 1), y - (kBlackBottom + 1)));
}

TRgb StoneTexture(double x, double y)
{
  const double grain = Fbm(x, y, 14, 4, 11);
  const double fleck = Hash01(static_cast<std::int64_t>(std::floor(x)), static_cast<std::int64_t>(std::floor(y)), 12);
  double k = 0.78 + 0.42 * grain;
  if (fleck > 0.94) k *= 1.12;
  if (fleck < 0.05) k *= 0.86;
  const double tint = Fbm(x, y, 30, 2, 13) - 0.5;
  const TRgb stone = TRgb{kStone.R * (1 - 0.12 * tint), kStone.G * (1 + 0.06 * tint), kStone.B * (1 + 0.10 * tint)} * k;
  const double grey = 0.299 * stone.R + 0.587 * stone.G + 0.114 * stone.B;
  return Mix({grey, grey, grey}, stone, TintWeight(x, y));
}

TRgb PanelTexture(double x, double y)
{
  const double mottle = Fbm(x, y, 46, 5, 21);
  const double cloud = Fbm(x + 300, y, 90, 2, 22) - 0.5;
  const double k = 0.74 + 0.52 * mottle;
  return TRgb{kPanel.R * (k - 0.10 * cloud), kPanel.G * (k + 0.04 * cloud), kPanel.B * (k + 0.08 * cloud)};
}

// One frame with its panel, at depth `t` pixels inside the frame's edge.
TRgb Frame(double t, double facing, double x, double y)
{
  if (t < 6) {
    const double v = 2.5 + 2.4 * t;  // dark, neutral outer edge
    return {v, v, v};
  }
  const TRgb stone = StoneTexture(x, y);
  if (t < 11) return Mix({24, 24, 24}, stone * (0.78 + 0.5 * facing), Smoothstep(6, 7.5, t));
  if (t < 17) return Mix(stone * (0.78 + 0.5 * facing), stone * 0.96, Smoothstep(10, 12, t));
  if (t < 21) return Mix(stone * 0.96, stone * (0.78 - 0.5 * facing), Smoothstep(16, 18, t));
  if (t < 23.5) return Mix(stone * (0.78 - 0.5 * facing), stone * 0.28, Smoothstep(20.5, 21.5, t));
  const TRgb panel = PanelTexture(x, y);
  // The panel lies below the frame: a soft shadow along its edge.
  return Mix(stone * 0.28, panel * (0.62 + 0.38 * Smoothstep(23.5, 31, t)), Smoothstep(23.5, 24.5, t));
}

TRgb BrushedMetal(double x, double y)
{
  const double streak = Fbm(x, y, 1.6, 3, 31, 28);
  const double sheen = 0.5 + 0.5 * std::sin((x * 0.8 - y) * 0.045);
  const double k = 0.86 + 0.12 * streak + 0.08 * sheen;
  return kMetal * k;
}

TRgb Rivet(double dx, double dy, double r, TRgb base)
{
  const double d = std::hypot(dx, dy) / r;
  const double light = Clamp01(0.6 - 0.6 * (dx + dy) / (r * 1.4));
  return Mix(base * 0.55, TRgb{236, 228, 226} * (0.55 + 0.55 * light), Smoothstep(1.0, 0.75, d));
}

TRgb CornerPiece(double t, double facing, double x, double y)
{
  // The border turns from the frames' grey-green into violet round the bend.
  const double bend = Smoothstep(120, 20, std::hypot(x - 510, y - 314));
  const TRgb border = Mix(kBorderGreen, kBorderViolet, bend);
  if (t < 1.5) return border * 0.25;
  if (t < 6.5) return border * (0.8 + 0.45 * facing);
  if (t < 11) return Mix(border * 0.95, border * (0.8 - 0.45 * facing), Smoothstep(7, 9.5, t));
  if (t < 12.5) return border * 0.3;
  TRgb metal = BrushedMetal(x, y);
  metal = Mix(metal * 0.7, metal, Smoothstep(12.5, 17, t));
  // An engraved line that follows the wavy edge.
  const double groove = std::abs(t - 21);
  if (groove < 1.2) metal = metal * (t < 21 ? 0.72 - 0.15 * facing : 1.08 + 0.12 * facing);
  static const double rivets[][2] = {{560, 360}, {578, 426}, {520, 430}};
  for (const auto& r : rivets)
    if (std::hypot(x - r[0], y - r[1]) < 4.5) metal = Rivet(x - r[0], y - r[1], 4.2, metal);
  return metal;
}

TRgb Shade(double x, double y)
{
  const double dc = CornerDistance(x, y);
  double nx, ny;
  if (dc < 0) {
    Normal(CornerDistance, x, y, nx, ny);
    return CornerPiece(-dc, Facing(nx, ny), x, y);
  }
  for (const TRoundBox* frame : {&kRightFrame, &kBottomFrame}) {
    const double d = frame->Distance(x, y);
    if (d < 0) {
      Normal([frame](double px, double py) { return frame->Distance(px, py); }, x, y, nx, ny);
      return Frame(-d, Facing(nx, ny), x, y);
    }
  }
  return {0, 0, 0};
}

// "press escape to leave" in the lower left of the bottom panel: the ink
// fills columns 22..195 and rows 422..430.
void PaintCaption(TCanvas& canvas)
{
  constexpr int left = 22, top = 422, width = 174, height = 9;
  const std::string font = std::string(ARTGEN_FONT_DIR) + "/DejaVuSans-Bold.ttf";
  TTextMask best;
  int bestError = 1 << 30;
  for (int size = 8; size <= 14; ++size)
    for (int tracking = 0; tracking <= 6; ++tracking) {
      TTextMask m = RenderText(font, "press escape to leave", size, tracking, 2, 1.3);
      const int error =
          std::abs(m.InkBottom - m.InkTop + 1 - height) * 1000 + std::abs(m.InkRight - m.InkLeft + 1 - width);
      if (error < bestError) bestError = error, best = std::move(m);
    }
  if (bestError >= 1000) throw std::runtime_error("no font size sets the caption 9 pixels high");
  const TRgb ink{255, 226, 40}, shadow{14, 18, 40};
  for (int pass = 0; pass < 2; ++pass)
    for (int y = best.InkTop; y <= best.InkBottom; ++y)
      for (int x = best.InkLeft; x <= best.InkRight; ++x) {
        const double a = best.At(x, y) / 255.0;
        const int cx = left + x - best.InkLeft + (pass == 0), cy = top + y - best.InkTop + (pass == 0);
        if (a > 0 && cx < kWidth && cy < kHeight)
          canvas.At(cx, cy) = Mix(canvas.At(cx, cy), pass == 0 ? shadow : ink, pass == 0 ? a * 0.7 : a);
      }
}

// A 100 x 75 thumbnail, averaged from 6 x 6 blocks.
TCanvas Thumbnail(const TCanvas& canvas)
{
  TCanvas small(kWidth / 6, kHeight / 6);
  for (int y = 0; y < small.Height(); ++y)
    for (int x = 0; x < small.Width(); ++x) {
      TRgb sum;
      for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) sum = sum + canvas.At(x * 6 + i, y * 6 + j);
      small.At(x, y) = sum * (1.0 / 36);
    }
  return small;
}

// Image-editor resources: the resolution and the thumbnail.
TBytes EditorResources(const TCanvas& thumbnail)
{
  const TBytes jpeg = EncodeBaselineJpeg(thumbnail, 80);
  const std::string sig = "Photoshop 3.0";
  TBytes out(sig.begin(), sig.end());
  out.push_back(0);
  auto resource = [&](std::uint16_t id, const TBytes& data) {
    out.insert(out.end(), {'8', 'B', 'I', 'M'});
    PutBe(out, id, 2);
    PutBe(out, 0, 2);  // empty name, padded
    PutBe(out, data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
  };
  TBytes resolution;
  PutBe(resolution, 72u << 16, 4), PutBe(resolution, 1, 2), PutBe(resolution, 1, 2);
  PutBe(resolution, 72u << 16, 4), PutBe(resolution, 1, 2), PutBe(resolution, 1, 2);
  resource(0x03ED, resolution);
  TBytes thumb;
  const std::uint32_t w = static_cast<std::uint32_t>(thumbnail.Width()),
                      h = static_cast<std::uint32_t>(thumbnail.Height());
  const auto rowBytes = static_cast<std::uint32_t>(platform::RowStride(w, 24));
  PutBe(thumb, 1, 4);  // JFIF data
  PutBe(thumb, w, 4), PutBe(thumb, h, 4), PutBe(thumb, rowBytes, 4);
  PutBe(thumb, rowBytes * h, 4), PutBe(thumb, jpeg.size(), 4);
  PutBe(thumb, 24, 2), PutBe(thumb, 1, 2);
  thumb.insert(thumb.end(), jpeg.begin(), jpeg.end());
  resource(0x040C, thumb);
  return out;
}

}  // namespace

TCanvas PaintBackground()
{
  TCanvas canvas(kWidth, kHeight);
  constexpr int n = 3;  // supersampling per axis
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      TRgb sum;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) sum = sum + Shade(x + (i + 0.5) / n, y + (j + 0.5) / n);
      canvas.At(x, y) = sum * (1.0 / (n * n));
    }
  PaintCaption(canvas);
  return canvas;
}

TBytes MakeBackground()
{
  const TCanvas canvas = PaintBackground();
  const std::string comment = "Orbits background, painted by artgen";
  const std::vector<TJpegMarker> markers = {
      {0xED, EditorResources(Thumbnail(canvas))},
      {0xFE, TBytes(comment.begin(), comment.end())},
  };
  const TBytes encoded = EncodeProgressiveJpeg(canvas, kQuality, MakeIccProfile(), markers);
  TBytes file = RepackHuffmanTables(encoded);

  // The new tables must code the same coefficients, and the black field
  // must stay black after decoding.
  namespace codecs = platform::codecs;
  const codecs::TDibImage before = codecs::DecodeJpeg(encoded), after = codecs::DecodeJpeg(file);
  if (before.Bits != after.Bits) throw std::runtime_error("background: repacked Huffman tables changed the picture");
  for (int y = 0; y <= kBlackBottom; ++y) {
    const std::uint8_t* row = after.Bits.data() + static_cast<std::size_t>(after.Stride()) * (kHeight - 1 - y);
    for (int x = 0; x <= kBlackRight * 3 + 2; ++x)
      if (row[x] > 3)
        throw std::runtime_error("background: the black field decodes to " + std::to_string(row[x]) + " at column " +
                                 std::to_string(x / 3) + ", row " + std::to_string(y));
  }
  return file;
}

}  // namespace artgen
