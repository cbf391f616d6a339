// The 32 x 32 icon: a torch held diagonally from the lower left, its red
// flame with yellow highlights and white edges at the upper right, in front
// of a disc dithered from bright blue and navy, in the 16 standard colours
// with an AND mask. Exactly 349 pixels are transparent: the disc is the set
// of pixels nearest the centre that, with the torch, makes 675 opaque ones.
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

}  // namespace

TBytes MakeIcon()
{
  std::uint8_t colour[kSize][kSize];
  bool opaque[kSize][kSize] = {};
  int count = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int t = Torch(x + 0.5, y + 0.5);
      colour[y][x] = static_cast<std::uint8_t>(t < 0 ? 0 : t);
      if (t >= 0) opaque[y][x] = true, ++count;
    }
  // The disc grows from the centre until the opaque count is reached.
  std::vector<int> order;
  for (int i = 0; i < kSize * kSize; ++i) order.push_back(i);
  auto radius = [](int i) { return std::hypot(i % kSize + 0.5 - 16.0, i / kSize + 0.5 - 16.0); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return radius(a) < radius(b); });
  for (int i : order) {
    if (count == kOpaque) break;
    const int x = i % kSize, y = i / kSize;
    if (opaque[y][x]) continue;
    opaque[y][x] = true;
    ++count;
    // Brighter towards the upper left; the dither mixes the two blues.
    const double light = Clamp01(0.72 - ((x - 16.0) + (y - 16.0)) * 0.035 - radius(i) * 0.012);
    colour[y][x] = light * 16 > kBayer[y % 4][x % 4] ? Blue : Navy;
  }
  if (count != kOpaque) throw std::runtime_error("icon: the torch alone covers too much");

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
      out.push_back(static_cast<std::uint8_t>((opaque[y][x] ? colour[y][x] : 0) << 4 |
                                              (opaque[y][x + 1] ? colour[y][x + 1] : 0)));
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 8) {
      std::uint8_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = static_cast<std::uint8_t>(bits << 1 | !opaque[y][x + i]);
      out.push_back(bits);
    }
  return out;
}

}  // namespace artgen
