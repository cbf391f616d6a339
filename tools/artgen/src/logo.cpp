// The 178 x 41 logo: ORBITS in chrome capitals with near-black outlines on
// pure yellow, in an 8-bit bitmap whose 256 palette entries are all used:
// yellow at index 248 and 255 shades of the lettering, found by median cut.
//
// The lettering is exactly 4,160 pixels (3,138 stay yellow) and fills columns
// 2..171 and rows 2..35: glyphs from FreeType, cut at half coverage (no
// antialiasing towards the yellow), and a two-pixel outline round them.
#include <array>
#include <numeric>
#include <stdexcept>

#include "artwork.h"
#include "bmp_writer.h"

namespace artgen {
namespace {

constexpr int kWidth = 178, kHeight = 41;
constexpr int kLeft = 2, kTop = 2, kRight = 171, kBottom = 35;
constexpr int kLetteringPixels = kWidth * kHeight - 3138;
constexpr int kYellowIndex = 248;
constexpr int kOutline = 2;  // nominal outline width

struct TLayout {
  std::vector<std::uint8_t> Glyph;    // 1 for letter pixels
  std::vector<std::uint8_t> Outline;  // 1 for outline pixels
  std::vector<double> Depth;          // distance of a letter pixel from the letter's edge
};

// Bounds of the pixels with at least `threshold` coverage.
struct TBounds {
  int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};
TBounds SolidBounds(const TTextMask& m, int threshold)
{
  TBounds b;
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x)
      if (m.At(x, y) >= threshold)
        b.Left = std::min(b.Left, x), b.Right = std::max(b.Right, x), b.Top = std::min(b.Top, y),
        b.Bottom = std::max(b.Bottom, y);
  return b;
}

// Glyph pixels placed so that the ink fills the box less the outline.
std::vector<std::uint8_t> PlaceGlyphs(const TTextMask& m, const TBounds& b, int threshold)
{
  std::vector<std::uint8_t> glyph(kWidth * kHeight, 0);
  for (int y = b.Top; y <= b.Bottom; ++y)
    for (int x = b.Left; x <= b.Right; ++x)
      if (m.At(x, y) >= threshold) glyph[(kTop + kOutline + y - b.Top) * kWidth + kLeft + kOutline + x - b.Left] = 1;
  return glyph;
}

// Distance from each pixel centre to the nearest pixel with `value` in
// `mask`, searched within `reach` pixels.
std::vector<double> DistanceTo(const std::vector<std::uint8_t>& mask, std::uint8_t value, int reach)
{
  std::vector<double> d(kWidth * kHeight, 1e9);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int j = -reach; j <= reach; ++j)
        for (int i = -reach; i <= reach; ++i) {
          const int sx = x + i, sy = y + j;
          const bool hit =
              (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) ? value == 0 : mask[sy * kWidth + sx] == value;
          if (hit) d[y * kWidth + x] = std::min(d[y * kWidth + x], std::hypot(i, j));
        }
  return d;
}

// Glyph size, widening, letter spacing and coverage cut: the values with
// which the glyphs fill 166 x 30 pixels and, with every pixel within two
// pixels of them as outline, make exactly the lettering's pixel count. A
// different FreeType or font version may need a new search.
constexpr double kGlyphSize = 39.1875;
constexpr double kStretch = 1.094;
constexpr int kTracking = -1;
constexpr int kCoverageCut = 128;

TLayout Layout()
{
  const std::string font = std::string(ARTGEN_FONT_DIR) + "/DejaVuSans-Bold.ttf";
  const TTextMask m = RenderText(font, "ORBITS", kGlyphSize, kTracking, 4, kStretch, false);
  const TBounds b = SolidBounds(m, kCoverageCut);
  if (b.Width() != kRight - kLeft + 1 - 2 * kOutline || b.Height() != kBottom - kTop + 1 - 2 * kOutline)
    throw std::runtime_error("logo: the glyphs measure " + std::to_string(b.Width()) + " x " +
                             std::to_string(b.Height()));
  TLayout layout;
  layout.Glyph = PlaceGlyphs(m, b, kCoverageCut);
  const std::vector<double> toGlyph = DistanceTo(layout.Glyph, 1, kOutline);
  layout.Outline.assign(kWidth * kHeight, 0);
  int count = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    layout.Outline[i] = !layout.Glyph[i] && toGlyph[i] <= kOutline;
    count += layout.Glyph[i] | layout.Outline[i];
  }
  if (count != kLetteringPixels)
    throw std::runtime_error("logo: the lettering has " + std::to_string(count) + " pixels instead of " +
                             std::to_string(kLetteringPixels));
  layout.Depth = DistanceTo(layout.Glyph, 0, 6);
  return layout;
}

// Chrome: a bright sky in the upper half of each letter, a dark horizon just
// below the middle and a lighter ground reflection underneath; the whole
// shading turns from silver-lilac on the left to purple on the right.
TRgb Chrome(double u, double v, double depth, double bevel)
{
  const TRgb lilac{210, 200, 224}, purple{158, 120, 172};
  const TRgb base = Mix(lilac, purple, Smoothstep(0.05, 0.95, u));
  double k;
  if (v < 0.52)
    k = 1.18 - 0.55 * Smoothstep(0.0, 0.52, v);
  else if (v < 0.6)
    k = 0.42 + 0.1 * Smoothstep(0.52, 0.6, v);
  else
    k = 0.55 + 0.5 * Smoothstep(0.6, 1.0, v);
  TRgb c = base * k;
  // Edges catch the light from the upper left and fall dark to the lower right.
  const double rim = Smoothstep(2.2, 0.6, depth);
  c = Mix(c, bevel > 0 ? TRgb{246, 240, 252} : base * 0.35, rim * std::abs(bevel) * 0.8);
  return {std::clamp(c.R, 0.0, 250.0), std::clamp(c.G, 0.0, 250.0), std::clamp(c.B, 0.0, 250.0)};
}

struct TBox {
  std::vector<int> Pixels;
};

// Median cut of the given colours into `count` boxes; returns the box of each
// pixel and the mean colour of each box.
void MedianCut(const std::vector<std::array<int, 3>>& colours, int count, std::vector<int>& boxOf,
               std::vector<std::array<int, 3>>& means)
{
  std::vector<std::vector<int>> boxes(1);
  boxes[0].resize(colours.size());
  std::iota(boxes[0].begin(), boxes[0].end(), 0);
  auto range = [&](const std::vector<int>& box, int& axis) {
    int best = -1;
    for (int a = 0; a < 3; ++a) {
      int lo = 255, hi = 0;
      for (int i : box) lo = std::min(lo, colours[i][a]), hi = std::max(hi, colours[i][a]);
      if (hi - lo > best) best = hi - lo, axis = a;
    }
    return best;
  };
  while (static_cast<int>(boxes.size()) < count) {
    int pick = -1, axis = 0;
    long bestScore = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      int a = 0;
      const long score = static_cast<long>(range(boxes[b], a)) * static_cast<long>(boxes[b].size());
      if (range(boxes[b], a) > 0 && score > bestScore) bestScore = score, pick = static_cast<int>(b), axis = a;
    }
    if (pick < 0) throw std::runtime_error("logo: too few distinct colours for the palette");
    std::vector<int>& box = boxes[pick];
    std::stable_sort(box.begin(), box.end(), [&](int a, int b) { return colours[a][axis] < colours[b][axis]; });
    // Split at the median, moved so that equal colours stay together.
    std::size_t mid = box.size() / 2;
    while (mid > 0 && colours[box[mid - 1]][axis] == colours[box[mid]][axis]) --mid;
    if (mid == 0) {
      mid = box.size() / 2;
      while (mid < box.size() && colours[box[mid - 1]][axis] == colours[box[mid]][axis]) ++mid;
    }
    std::vector<int> upper(box.begin() + static_cast<std::ptrdiff_t>(mid), box.end());
    box.resize(mid);
    boxes.push_back(std::move(upper));
  }
  // Boxes ordered by brightness, so that the palette reads dark to light.
  means.clear();
  for (const auto& box : boxes) {
    std::array<long, 3> sum{};
    for (int i : box)
      for (int a = 0; a < 3; ++a) sum[a] += colours[i][a];
    const long n = static_cast<long>(box.size());
    means.push_back({static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n),
                     static_cast<int>((sum[2] + n / 2) / n)});
  }
  std::vector<int> order(boxes.size());
  std::iota(order.begin(), order.end(), 0);
  auto luma = [&](int b) { return 299 * means[b][0] + 587 * means[b][1] + 114 * means[b][2]; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return luma(a) < luma(b); });
  std::vector<std::array<int, 3>> sorted;
  boxOf.assign(colours.size(), 0);
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    sorted.push_back(means[order[rank]]);
    for (int i : boxes[order[rank]]) boxOf[i] = static_cast<int>(rank);
  }
  means = sorted;
}

}  // namespace

TBytes MakeLogo()
{
  const TLayout layout = Layout();
  std::vector<int> pixels;
  std::vector<std::array<int, 3>> colours;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int i = y * kWidth + x;
      if (!layout.Glyph[i] && !layout.Outline[i]) continue;
      TRgb c;
      if (layout.Outline[i]) {
        const double shade = 0.5 + 0.5 * std::sin(x * 0.31 + y * 0.7);
        c = TRgb{18, 10, 26} + TRgb{10, 8, 14} * shade;
      } else {
        // Which way the letter's edge faces, from the depth field.
        auto depth = [&](int px, int py) {
          return (px < 0 || py < 0 || px >= kWidth || py >= kHeight) ? 0.0 : layout.Depth[py * kWidth + px];
        };
        const double gx = depth(x + 1, y) - depth(x - 1, y), gy = depth(x, y + 1) - depth(x, y - 1);
        const double len = std::hypot(gx, gy);
        const double bevel = len > 0 ? (gx + gy) / len * 0.7071 : 0;
        const double u = static_cast<double>(x - kLeft) / (kRight - kLeft);
        const double v = static_cast<double>(y - kTop - kOutline) / (kBottom - kTop - 2 * kOutline);
        c = Chrome(u, v, layout.Depth[i], bevel);
      }
      pixels.push_back(i);
      colours.push_back({ToByte(c.R), ToByte(c.G), ToByte(c.B)});
    }
  if (static_cast<int>(pixels.size()) != kLetteringPixels)
    throw std::runtime_error("logo: lettering has the wrong size");

  std::vector<int> boxOf;
  std::vector<std::array<int, 3>> palette;
  MedianCut(colours, 255, boxOf, palette);
  std::vector<std::uint8_t> index(kWidth * kHeight, kYellowIndex);
  for (std::size_t p = 0; p < pixels.size(); ++p)
    index[pixels[p]] = static_cast<std::uint8_t>(boxOf[p] < kYellowIndex ? boxOf[p] : boxOf[p] + 1);

  TBytes out = BitmapHeaders(kWidth, kHeight, 8, 256, 2834);
  for (int e = 0; e < 256; ++e) {
    const std::array<int, 3> c =
        e == kYellowIndex ? std::array<int, 3>{255, 255, 0} : palette[e < kYellowIndex ? e : e - 1];
    out.insert(out.end(),
               {static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[0]), 0});
  }
  for (int y = kHeight - 1; y >= 0; --y) {
    out.insert(out.end(), index.begin() + y * kWidth, index.begin() + (y + 1) * kWidth);
    out.insert(out.end(), {0, 0});
  }
  return out;
}

}  // namespace artgen
