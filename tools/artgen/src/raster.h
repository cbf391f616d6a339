// Painting helpers of the artwork generator: a floating-point RGB canvas,
// colour arithmetic, a seeded value-noise field and signed distances.
//
// Determinism: everything here is plain IEEE arithmetic on doubles with
// seeds fixed in the source, so one build of the generator writes the same
// bytes on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {

struct TRgb {
  double R = 0, G = 0, B = 0;
};

constexpr TRgb operator+(TRgb a, TRgb b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
constexpr TRgb operator*(TRgb a, double k) { return {a.R * k, a.G * k, a.B * k}; }
constexpr TRgb Mix(TRgb a, TRgb b, double t)
{
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

constexpr double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Hermite step from 0 at e0 to 1 at e1.
inline double Smoothstep(double e0, double e1, double x)
{
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// An RGB picture with rows stored top first.
class TCanvas {
 public:
  TCanvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRgb& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const TRgb& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Rounded 8-bit R, G, B rows, top row first.
  std::vector<std::uint8_t> ToRgb8() const
  {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 3);
    for (const TRgb& p : pixels_) out.insert(out.end(), {ToByte(p.R), ToByte(p.G), ToByte(p.B)});
    return out;
  }

 private:
  int width_, height_;
  std::vector<TRgb> pixels_;
};

// Hash of a lattice point and a seed to [0, 1).
inline double Hash01(std::int64_t x, std::int64_t y, std::uint32_t seed)
{
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                    static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                    (static_cast<std::uint64_t>(seed) << 32 | seed);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Smoothly interpolated value noise in [0, 1) with features `scale` pixels
// across; `stretch` makes them longer along x than along y.
inline double ValueNoise(double x, double y, double scale, std::uint32_t seed, double stretch = 1)
{
  x /= scale * stretch;
  y /= scale;
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Sum of `octaves` noise layers, each half the size and weight of the last,
// normalised to [0, 1).
inline double Fbm(double x, double y, double scale, int octaves, std::uint32_t seed, double stretch = 1)
{
  double sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, scale, seed + 7919u * i, stretch) * weight;
    total += weight;
    weight *= 0.5;
    scale *= 0.5;
  }
  return sum / total;
}

// Signed distance from (x, y) to a box with rounded corners: negative
// inside. Each corner may have its own radius (top-left, top-right,
// bottom-right, bottom-left).
struct TRoundBox {
  double Left, Top, Right, Bottom;
  double Radius[4] = {0, 0, 0, 0};

  double Distance(double x, double y) const
  {
    const double cx = (Left + Right) / 2, cy = (Top + Bottom) / 2;
    const double hx = (Right - Left) / 2, hy = (Bottom - Top) / 2;
    const double r = x < cx ? (y < cy ? Radius[0] : Radius[3]) : (y < cy ? Radius[1] : Radius[2]);
    const double qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
  }
};

}  // namespace artgen
