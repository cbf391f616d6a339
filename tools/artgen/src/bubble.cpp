// The 64 x 64 bubble: a glass bead lit from the upper left inside a metal
// ring, on pure yellow. The disc is every pixel whose centre lies less than
// 31 pixels from the picture's centre (3,024 pixels, 62 across); its colours
// never mix with the yellow, so the colour key leaves no fringe.
#include "artwork.h"
#include "bmp_writer.h"

namespace artgen {
namespace {

constexpr int kSize = 64;
constexpr double kCentre = 32, kDisc = 31, kBead = 24;

struct TVec {
  double X, Y, Z;
};
TVec Normalise(TVec v)
{
  const double l = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  return {v.X / l, v.Y / l, v.Z / l};
}
double Dot(TVec a, TVec b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

const TVec kLight = Normalise({-0.55, -0.65, 0.55});
const TVec kHalf = Normalise({kLight.X, kLight.Y, kLight.Z + 1});

TRgb Bead(double px, double py)
{
  const double rr = std::min(px * px + py * py, 1.0);
  const TVec n{px, py, std::sqrt(1 - rr)};
  const double diffuse = std::max(0.0, Dot(n, kLight));
  const double rim = std::pow(1 - n.Z, 2.2);
  const TRgb deep{14, 70, 40}, pale{192, 214, 198};
  TRgb c = Mix(deep, pale, std::pow(diffuse, 0.55) * 0.85 + 0.15);
  c = Mix(c, deep * 0.8, rim * 0.85);
  // Light passing through the glass gathers on the side away from the lamp.
  const double caustic = Smoothstep(0.35, 0.85, Dot(n, Normalise({0.5, 0.6, 0.35}))) * (1 - rim);
  c = c + TRgb{40, 70, 48} * (caustic * 0.55);
  const double specular = std::pow(std::max(0.0, Dot(n, kHalf)), 48);
  return Mix(c, {250, 252, 246}, Clamp01(specular * 1.15));
}

TRgb Ring(double dx, double dy, double r)
{
  const double u = std::clamp((r - (kBead + kDisc) / 2) / ((kDisc - kBead) / 2), -1.0, 1.0);
  const TVec n = Normalise({dx / r * u, dy / r * u, std::sqrt(std::max(0.0, 1 - u * u)) + 0.05});
  const double diffuse = std::max(0.0, Dot(n, kLight));
  const double specular = std::pow(std::max(0.0, Dot(n, kHalf)), 18);
  // A polished surface mirrors a bright sky above and a dark ground below.
  const double sky = 0.5 + 0.5 * (-n.Y);
  const double v = 46 + 96 * diffuse + 40 * sky + 150 * specular;
  const TRgb c{v * 0.97, v, v * 0.98};
  const double edge = std::min(Smoothstep(kBead, kBead + 1.0, r), Smoothstep(kDisc, kDisc - 1.2, r));
  return Mix(TRgb{26, 34, 30}, c, edge);
}

TRgb Shade(double x, double y)
{
  const double dx = x - kCentre, dy = y - kCentre;
  const double r = std::max(std::hypot(dx, dy), 1e-9);
  if (r < kBead) return Bead(dx / kBead, dy / kBead);
  return Ring(dx, dy, std::min(r, kDisc - 0.01));
}

}  // namespace

TBytes MakeBubble()
{
  TBytes out = BitmapHeaders(kSize, kSize, 24, 0, 2833);
  for (int row = kSize - 1; row >= 0; --row)  // bottom row first
    for (int x = 0; x < kSize; ++x) {
      const double cx = x + 0.5 - kCentre, cy = row + 0.5 - kCentre;
      TRgb c{255, 255, 0};
      if (cx * cx + cy * cy < kDisc * kDisc) {
        constexpr int n = 4;
        TRgb sum;
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) sum = sum + Shade(x + (i + 0.5) / n, row + (j + 0.5) / n);
        c = sum * (1.0 / (n * n));
      }
      out.insert(out.end(), {ToByte(c.B), ToByte(c.G), ToByte(c.R)});
    }
  return out;
}

}  // namespace artgen
