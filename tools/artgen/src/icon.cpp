// The icon: a torch held diagonally from the lower left, its red flame with
// yellow highlights and white edges at the upper right, in front of a disc
// dithered from bright blue and navy. The drawing is made in the units of the
// 32 x 32 icon's pixels.
//
// The program's icon paints it in the 16 standard colours with an AND mask.
// Exactly 349 pixels are transparent: the disc is the set of pixels nearest the
// centre that, with the torch, makes 675 opaque ones. The desktop icons paint
// the same drawing at other sizes in true colour: the disc is the circle
// through the last pixel that the small one took, its two blues mixed in the
// proportion the dither gives, and every pixel is averaged from 8 x 8 samples
// of the drawing, its alpha the share of them that the drawing covers.
#include <stdexcept>

#include "artwork.h"

namespace artgen {
namespace {

constexpr int kSize = 32;
constexpr int kOpaque = kSize * kSize - 349;

// The standard 16-colour palette, as red, green, blue.
constexpr std::uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
enum : std::uint8_t {
  Black = 0,
  DarkRed = 1,
  Navy = 4,
  Silver = 7,
  Grey = 8,
  Red = 9,
  Yellow = 11,
  Blue = 12,
  White = 15
};

// 4 x 4 ordered dither thresholds.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// How much of the disc's brighter blue shows at a point, by the pixel centre.
double DiscLight(double x, double y)
{
  return Clamp01(0.72 - ((x - 16.5) + (y - 16.5)) * 0.035 - std::hypot(x - 16.0, y - 16.0) * 0.012);
}

// Distance from point (px, py) to the segment (ax, ay)-(bx, by), and where
// along it the nearest point lies (0..1).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by, double& along)
{
  const double dx = bx - ax, dy = by - ay;
  along = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return std::hypot(px - ax - along * dx, py - ay - along * dy);
}

// The torch's colour at a pixel, or -1 where it does not cover it.
int Torch(double x, double y)
{
  // Flame: a tongue along the torch's axis, up and to the right from the
  // collar, widest a third of the way up and pointed at its tip, with a
  // flicker along its sides.
  const double fx = x - 16.8, fy = y - 15.2;
  const double v = (fx - fy) * 0.7071;  // along the axis
  const double u = (fx + fy) * 0.7071;  // across it, positive to the lower right
  const double t = v / 15.0;
  if (t > 0 && t < 1) {
    const double half = 6.4 * std::sin(3.14159265 * std::pow(t, 0.62)) * (1 + 0.12 * std::sin(v * 1.7 + u * 0.6));
    const double f = std::abs(u - 0.8 * std::sin(t * 4.5)) / half;
    if (f < 1) {
      if (f > 0.74) return White;
      if (f < 0.34 && t > 0.1 && t < 0.5) return Yellow;
      if (f < 0.16 && t < 0.7) return Yellow;
      return (u > 0 && f > 0.45) ? DarkRed : Red;
    }
  }
  // Handle from the lower left up to a collar under the flame.
  double along;
  const double d = SegmentDistance(x, y, 5.5, 26.5, 17.0, 15.0, along);
  const double halfWidth = 1.6 + 1.2 * along;
  if (d < halfWidth + 1.0) {
    if (d >= halfWidth) return Black;
    const double across = ((x - 5.5) + (y - 26.5)) * 0.7071 - (along * ((17.0 - 5.5) + (15.0 - 26.5)) * 0.7071);
    if (along > 0.86) return Grey;                 // collar
    if (across < -halfWidth * 0.25) return White;  // lit edge
    return across < halfWidth * 0.45 ? Silver : Grey;
  }
  return -1;
}

// The 32 x 32 picture: palette indices and the mask, and the radius of the
// disc it takes.
struct TSmallIcon {
  std::uint8_t Colour[kSize][kSize];
  bool Opaque[kSize][kSize] = {};
  double DiscRadius = 0;
};

TSmallIcon PaintSmallIcon()
{
  TSmallIcon icon;
  int count = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int t = Torch(x + 0.5, y + 0.5);
      icon.Colour[y][x] = static_cast<std::uint8_t>(t < 0 ? 0 : t);
      if (t >= 0) icon.Opaque[y][x] = true, ++count;
    }
  // The disc grows from the centre until the opaque count is reached.
  std::vector<int> order;
  for (int i = 0; i < kSize * kSize; ++i) order.push_back(i);
  auto radius = [](int i) { return std::hypot(i % kSize + 0.5 - 16.0, i / kSize + 0.5 - 16.0); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return radius(a) < radius(b); });
  for (int i : order) {
    if (count == kOpaque) break;
    const int x = i % kSize, y = i / kSize;
    if (icon.Opaque[y][x]) continue;
    icon.Opaque[y][x] = true;
    ++count;
    icon.DiscRadius = radius(i);
    // Brighter towards the upper left; the dither mixes the two blues.
    icon.Colour[y][x] = DiscLight(x + 0.5, y + 0.5) * 16 > kBayer[y % 4][x % 4] ? Blue : Navy;
  }
  if (count != kOpaque) throw std::runtime_error("icon: the torch alone covers too much");
  return icon;
}

TRgb PaletteColour(int index) { return {kPalette[index][0] * 1.0, kPalette[index][1] * 1.0, kPalette[index][2] * 1.0}; }

}  // namespace

TBytes MakeIcon()
{
  const TSmallIcon icon = PaintSmallIcon();
  constexpr std::uint32_t colourBytes = kSize * kSize / 2, maskBytes = kSize * 4;
  constexpr std::uint32_t imageBytes = 40 + 16 * 4 + colourBytes + maskBytes;
  TBytes out;
  PutLe(out, 0, 2);                             // reserved
  PutLe(out, 1, 2);                             // icon
  PutLe(out, 1, 2);                             // one image
  out.insert(out.end(), {kSize, kSize, 4, 0});  // width, height, colour count field, reserved
  PutLe(out, 1, 2);                             // planes
  PutLe(out, 4, 2);                             // bits per pixel
  PutLe(out, imageBytes, 4);
  PutLe(out, 6 + 16, 4);
  PutLe(out, 40, 4);
  PutLe(out, kSize, 4);
  PutLe(out, kSize * 2, 4);  // colour and mask rows together
  PutLe(out, 1, 2);
  PutLe(out, 4, 2);
  PutLe(out, 0, 4);
  PutLe(out, colourBytes, 4);
  PutLe(out, 0, 4), PutLe(out, 0, 4), PutLe(out, 0, 4), PutLe(out, 0, 4);
  for (const auto& c : kPalette) out.insert(out.end(), {c[2], c[1], c[0], 0});
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 2)
      out.push_back(static_cast<std::uint8_t>((icon.Opaque[y][x] ? icon.Colour[y][x] : 0) << 4 |
                                              (icon.Opaque[y][x + 1] ? icon.Colour[y][x + 1] : 0)));
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 8) {
      std::uint8_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = static_cast<std::uint8_t>(bits << 1 | !icon.Opaque[y][x + i]);
      out.push_back(bits);
    }
  return out;
}

std::vector<std::uint8_t> PaintIconRgba(int size)
{
  constexpr int kSamples = 8;
  const double disc = PaintSmallIcon().DiscRadius;
  const double unit = static_cast<double>(kSize) / size;  // drawing units per pixel
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      TRgb sum;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = (px + (sx + 0.5) / kSamples) * unit, y = (py + (sy + 0.5) / kSamples) * unit;
          const int t = Torch(x, y);
          if (t >= 0) {
            sum = sum + PaletteColour(t);
          } else if (std::hypot(x - 16.0, y - 16.0) <= disc) {
            sum = sum + Mix(PaletteColour(Navy), PaletteColour(Blue), DiscLight(x, y));
          } else {
            continue;
          }
          ++covered;
        }
      const TRgb c = covered ? sum * (1.0 / covered) : TRgb{};
      out.insert(out.end(), {ToByte(c.R), ToByte(c.G), ToByte(c.B), ToByte(255.0 * covered / (kSamples * kSamples))});
    }
  return out;
}

}  // namespace artgen
