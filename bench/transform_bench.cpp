// Rotated and scaled rendering and the 3 x 3 filter on every instruction set,
// each beside pixman doing the same work on the same pictures in the same run:
//   RenderTransformed (30 degrees, scale 125, N x N into N x N) vs pixman's
//   nearest-filter affine composite (PIXMAN_OP_SRC) with the same matrix;
//   Filter (box kernel, divisor 9, 512 x 512) vs pixman's 3 x 3 convolution,
//   the faster of its general and separable filters.
// "surface" is the surface call with the kernels the program chose (Filter's
// with its temporary surface and the draw back); the instruction sets are the
// kernels alone, with the arguments the surface call passes.
//
// Before timing every picture is checked: each kernel byte for byte against
// the scalar kernel, the surface call against the kernel, pixman's affine
// within one source pixel of our sampling point and its convolution within
// its rounding. A wrong picture ends the run with exit status 1.
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dib/kernel_choice.h"
#include "dib/win_dib.h"
#include "harness.h"

namespace {

using dib::TAbstractSuperDIB;
using dib::TWinDIB;
using dib::kernels::TInstructionSet;

constexpr int kAngle = 30;
constexpr double kScale = 125;
constexpr int kRenderSizes[] = {64, 512};
constexpr int kFilterSize = 512;

std::vector<std::uint32_t> RandomPixels(int size)
{
  std::vector<std::uint32_t> p(std::size_t(size) * size);
  std::mt19937 rng(1);
  for (auto& v : p) v = static_cast<std::uint32_t>(rng());
  return p;
}

std::unique_ptr<TWinDIB> SurfaceOf(const std::vector<std::uint32_t>& pixels, int size)
{
  auto s = TAbstractSuperDIB::CreateSized<TWinDIB>(std::uint16_t(size), std::uint16_t(size));
  std::copy(pixels.begin(), pixels.end(), reinterpret_cast<std::uint32_t*>(s->Bits()));
  return s;
}

// pixman's view of the same memory: its rows are our stored rows, so both
// count rows the same way and one matrix serves both.
struct TPixmanImage {
  std::vector<std::uint32_t> Pixels;
  pixman_image_t* Image;
  explicit TPixmanImage(std::vector<std::uint32_t> pixels, int size) : Pixels(std::move(pixels))
  {
    Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, Pixels.data(), size * 4);
  }
  TPixmanImage(const TPixmanImage&) = delete;
  TPixmanImage& operator=(const TPixmanImage&) = delete;
  ~TPixmanImage() { pixman_image_unref(Image); }
};

// ---------------------------------------------------------------------------
// RenderTransformed's arguments for the benchmark's turn, as the surface call
// forms them: steps Round(table entry / 1.25) of 30 degrees.

struct TRenderCase {
  int Size;
  std::vector<std::uint32_t> Source = RandomPixels(Size);
  dib::kernels::TRenderArgs Args{};

  explicit TRenderCase(int size) : Size(size)
  {
    const std::uint32_t half = std::uint32_t(size) / 2;
    dib::kernels::TRenderArgs& a = Args;
    a.Ux = 178, a.Vx = 102, a.Uy = 0u - 102, a.Vy = 178;
    a.Centre = Source.data() + half * size + half;
    a.SourceWidth = size;
    a.ReachU = a.ReachV = 256 * half;
    a.RowU = 0u - a.Ux * half - a.Uy * half;
    a.RowV = 0u - a.Vx * half - a.Vy * half;
    a.Outside = Source[0];  // the bottom-left pixel: tmAuto's key
    a.Width = a.Height = std::uint32_t(size);
  }
  // The matrix from destination to source pixel centres that the kernel's
  // sums follow: source = centre + steps x (destination - its centre) / 256.
  pixman_transform Matrix() const
  {
    const auto s = [](std::uint32_t v) { return static_cast<std::int32_t>(v) / 256.0; };
    const dib::kernels::TRenderArgs& a = Args;
    const double half = Size / 2, hw = Size / 2;
    pixman_f_transform f{};
    f.m[0][0] = s(a.Ux), f.m[0][1] = s(a.Uy);
    f.m[1][0] = s(a.Vx), f.m[1][1] = s(a.Vy);
    f.m[0][2] = hw + 0.5 - (s(a.Ux) + s(a.Uy)) * (half + 0.5);
    f.m[1][2] = hw + 0.5 - (s(a.Vx) + s(a.Vy)) * (half + 0.5);
    f.m[2][2] = 1;
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    return t;
  }
};

// Pictures in stored order.
using TPicture = std::vector<std::uint32_t>;
using TRun = bench::TRun<TPicture>;
using TEntry = bench::TEntry<TPicture>;

struct TRenderKernelRun final : TRun {
  const dib::kernels::TRenderKernel& Kernel;
  TRenderCase Case;
  std::vector<std::uint32_t> Out;
  TRenderKernelRun(const dib::kernels::TRenderKernel& k, int size) : Kernel(k), Case(size), Out(Case.Source.size())
  {
    Case.Args.Dst = Out.data();
  }
  void Draw() override { Kernel.Run(Case.Args); }
  TPicture Result() override { return Out; }
};

struct TRenderSurfaceRun final : TRun {
  int Size;
  std::unique_ptr<TWinDIB> Src, Dst;
  explicit TRenderSurfaceRun(int size) : Size(size), Src(SurfaceOf(RandomPixels(size), size))
  {
    Src->SetAngle(dib::TAngle(kAngle));
    Src->SetScale(kScale);
    Dst = TAbstractSuperDIB::CreateSized<TWinDIB>(std::uint16_t(size), std::uint16_t(size));
  }
  void Draw() override { Src->RenderTransformed(*Dst); }
  TPicture Result() override
  {
    const auto* p = reinterpret_cast<const std::uint32_t*>(Dst->Bits());
    return {p, p + std::size_t(Size) * Size};
  }
};

struct TRenderPixmanRun final : TRun {
  int Size;
  TPixmanImage Src, Dst;
  explicit TRenderPixmanRun(int size)
      : Size(size), Src(RandomPixels(size), size), Dst(std::vector<std::uint32_t>(std::size_t(size) * size), size)
  {
    const pixman_transform t = TRenderCase(size).Matrix();
    pixman_image_set_transform(Src.Image, &t);
    pixman_image_set_filter(Src.Image, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  void Draw() override
  {
    pixman_image_composite32(PIXMAN_OP_SRC, Src.Image, nullptr, Dst.Image, 0, 0, 0, 0, 0, 0, Size, Size);
  }
  TPicture Result() override { return Dst.Pixels; }
};

// Nearest sampling differs by where a sample point exactly on a pixel edge
// goes (we truncate toward the centre, pixman floors, our steps are 8.8): each
// of pixman's pixels must be a source pixel within one of our sampling point,
// or pixman's transparent outside where that point is near the edge. Returns
// the share of pixels that are not.
double AffineMismatch(const TRenderCase& c, const std::vector<std::uint32_t>& got)
{
  const dib::kernels::TRenderArgs& a = c.Args;
  const int hw = c.Size / 2, n = c.Size;
  std::size_t wrong = 0;
  for (int r = 0; r < n; ++r)
    for (int col = 0; col < n; ++col) {
      const auto u = static_cast<std::int32_t>(a.RowU + std::uint32_t(r) * a.Uy + std::uint32_t(col) * a.Ux);
      const auto v = static_cast<std::int32_t>(a.RowV + std::uint32_t(r) * a.Vy + std::uint32_t(col) * a.Vx);
      const int sx = hw + u / 256, sy = hw + v / 256;
      const std::uint32_t p = got[std::size_t(r) * n + col];
      bool ok = false;
      for (int dy = -1; dy <= 1 && !ok; ++dy)
        for (int dx = -1; dx <= 1 && !ok; ++dx) {
          const int x = sx + dx, y = sy + dy;
          ok = (x < 0 || y < 0 || x >= n || y >= n) ? p == 0 : p == c.Source[std::size_t(y) * n + x];
        }
      wrong += !ok;
    }
  return double(wrong) / (double(n) * n);
}

// ---------------------------------------------------------------------------
// The box filter: nine weights of 1, divisor 9.

std::unique_ptr<TWinDIB> FilterSource() { return SurfaceOf(RandomPixels(kFilterSize), kFilterSize); }

struct TFilterKernelRun final : TRun {
  const dib::kernels::TFilterKernel& Kernel;
  std::unique_ptr<TWinDIB> Src = FilterSource();
  std::vector<std::uint32_t> Out = std::vector<std::uint32_t>(std::size_t(kFilterSize) * kFilterSize);
  dib::kernels::TFilterArgs Args{Src->Bits(),
                                 reinterpret_cast<std::uint8_t*>(Out.data()),
                                 kFilterSize,
                                 kFilterSize,
                                 {1, 1, 1, 1, 1, 1, 1, 1, 1},
                                 {},
                                 9};
  explicit TFilterKernelRun(const dib::kernels::TFilterKernel& k) : Kernel(k) {}
  void Draw() override { Kernel.Run(Args); }
  TPicture Result() override { return Out; }
};

struct TFilterSurfaceRun final : TRun {
  std::unique_ptr<TWinDIB> Src = FilterSource();
  dib::TDIBFilter Params;
  TFilterSurfaceRun()
  {
    for (auto& w : Params.Weights) w = 1;  // divisor 0: the weight sum, 9
  }
  void Draw() override { Src->Filter(Params); }
  TPicture Result() override
  {
    const auto* p = reinterpret_cast<const std::uint32_t*>(Src->Bits());
    return {p, p + std::size_t(kFilterSize) * kFilterSize};
  }
};

enum class EConvolution { General, Separable };

struct TFilterPixmanRun final : TRun {
  TPixmanImage Src{RandomPixels(kFilterSize), kFilterSize};
  TPixmanImage Dst{std::vector<std::uint32_t>(std::size_t(kFilterSize) * kFilterSize), kFilterSize};
  explicit TFilterPixmanRun(EConvolution kind)
  {
    if (kind == EConvolution::General) {
      pixman_fixed_t params[2 + 9] = {pixman_int_to_fixed(3), pixman_int_to_fixed(3)};
      for (int i = 0; i < 9; ++i) params[2 + i] = pixman_double_to_fixed(1.0 / 9);
      pixman_image_set_filter(Src.Image, PIXMAN_FILTER_CONVOLUTION, params, 2 + 9);
    } else {
      // Width, height, no subpixel phases, then three weights across and three down.
      pixman_fixed_t params[4 + 6] = {pixman_int_to_fixed(3), pixman_int_to_fixed(3), 0, 0};
      for (int i = 0; i < 6; ++i) params[4 + i] = pixman_double_to_fixed(1.0 / 3);
      pixman_image_set_filter(Src.Image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, 4 + 6);
    }
  }
  void Draw() override
  {
    pixman_image_composite32(PIXMAN_OP_SRC, Src.Image, nullptr, Dst.Image, 0, 0, 0, 0, 0, 0, kFilterSize, kFilterSize);
  }
  TPicture Result() override { return Dst.Pixels; }
};

// The largest difference of blue, green or red over the inner pixels: we
// truncate the mean of nine, pixman rounds its fixed-point weights.
int ConvolutionDifference(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& theirs)
{
  int worst = 0;
  for (int y = 1; y < kFilterSize - 1; ++y)
    for (int x = 1; x < kFilterSize - 1; ++x) {
      const std::uint32_t a = ours[std::size_t(y) * kFilterSize + x], b = theirs[std::size_t(y) * kFilterSize + x];
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    }
  return worst;
}
constexpr int kConvolutionTolerance = 2;

// ---------------------------------------------------------------------------

std::vector<const TInstructionSet*> Sets() { return dib::kernels::SupportedInstructionSets(); }

std::vector<TEntry> Entries()
{
  std::vector<TEntry> out;
  for (int size : kRenderSizes) {
    const std::string g = "RenderTransformed/" + std::to_string(size) + "/";
    for (const TInstructionSet* s : Sets())
      out.push_back(
          {g + s->Name, [s, size] { return std::make_unique<TRenderKernelRun>(dib::kernels::RenderFor(*s), size); }});
    out.push_back({g + "surface", [size] { return std::make_unique<TRenderSurfaceRun>(size); }});
    out.push_back({g + "pixman-nearest", [size] { return std::make_unique<TRenderPixmanRun>(size); }});
  }
  const std::string g = "Filter/" + std::to_string(kFilterSize) + "/";
  for (const TInstructionSet* s : Sets())
    out.push_back({g + s->Name, [s] { return std::make_unique<TFilterKernelRun>(dib::kernels::FilterFor(*s)); }});
  out.push_back({g + "surface", [] { return std::make_unique<TFilterSurfaceRun>(); }});
  out.push_back({g + "pixman-general", [] { return std::make_unique<TFilterPixmanRun>(EConvolution::General); }});
  out.push_back({g + "pixman-separable", [] { return std::make_unique<TFilterPixmanRun>(EConvolution::Separable); }});
  return out;
}

void CheckPictures(const std::vector<TEntry>& entries)
{
  double worstAffine = 0;
  int worstConvolution = 0;
  bench::CheckEveryPicture(
      entries, [](const TEntry&) { return true; },
      [&](const TEntry& e, const TPicture& got, const TPicture& want) {
        const std::string group = bench::Group(e.Name), path = bench::Path(e.Name);
        const bool filter = group.starts_with("Filter/");
        if (path == "surface" && filter) {
          // The surface keeps only the inner pixels; its border becomes 0.
          TPicture inner = want;
          for (int y = 0; y < kFilterSize; ++y)
            for (int x = 0; x < kFilterSize; ++x)
              if (x == 0 || y == 0 || x == kFilterSize - 1 || y == kFilterSize - 1)
                inner[std::size_t(y) * kFilterSize + x] = 0;
          if (got != inner)
            bench::Fail(e.Name + ": the surface's picture differs from the scalar kernel's (it must be equal)");
        } else if (path.starts_with("pixman") && filter) {
          const int worst = ConvolutionDifference(want, got);
          if (worst > kConvolutionTolerance)
            bench::Fail(e.Name + ": differs from the scalar kernel by " + std::to_string(worst) +
                        " in a channel, more than rounding explains; not the same filter");
          worstConvolution = std::max(worstConvolution, worst);
        } else if (path.starts_with("pixman")) {
          const double share = AffineMismatch(TRenderCase(std::stoi(group.substr(group.find('/') + 1))), got);
          if (share > 0.001)
            bench::Fail(e.Name + ": " + std::to_string(share * 100) +
                        " % of the pixels are not a source pixel next to our sampling point; not the same turn");
          worstAffine = std::max(worstAffine, share);
        } else if (got != want) {
          bench::Fail(e.Name + ": the picture differs from the scalar kernel's (it must be equal)");
        }
      });
  std::printf(
      "Picture check: every kernel and surface call equals the scalar kernel; pixman's affine is within one "
      "source pixel of our sampling point (%.3f %% of pixels not), its convolutions within %d per channel.\n",
      worstAffine * 100, worstConvolution);
}

void PrintTable(const bench::TFigureReporter& rep)
{
  std::printf("\nMedians of CPU time in us; ratio = pixman's time (the faster set-up) / ours.\n\n| operation | size |");
  for (const TInstructionSet* s : Sets()) std::printf(" %s |", s->Name);
  std::printf(" surface (%s) | pixman |", dib::kernels::ActiveInstructionSet().Name);
  for (const TInstructionSet* s : Sets()) std::printf(" x pixman %s |", s->Name);
  std::printf(" x pixman surface |\n|---|---|");
  for (std::size_t i = 0; i < 2 * Sets().size() + 3; ++i) std::printf("---|");
  std::printf("\n");
  std::vector<std::string> groups;
  for (int size : kRenderSizes) groups.push_back("RenderTransformed/" + std::to_string(size) + "/");
  groups.push_back("Filter/" + std::to_string(kFilterSize) + "/");
  for (const std::string& g : groups) {
    const std::string op = g.substr(0, g.find('/')), size = g.substr(op.size() + 1, g.size() - op.size() - 2);
    std::printf("| %s | %s x %s |", op.c_str(), size.c_str(), size.c_str());
    for (const TInstructionSet* s : Sets()) std::printf(" %.1f |", rep.Figure(g + s->Name));
    const double px = rep.Smallest(g + "pixman");
    std::printf(" %.1f | %.1f |", rep.Figure(g + "surface"), px);
    for (const TInstructionSet* s : Sets()) std::printf(" %.2f |", px / rep.Figure(g + s->Name));
    std::printf(" %.2f |\n", px / rep.Figure(g + "surface"));
  }
  std::printf("\nTargets (every SIMD set):\n");
  for (const TInstructionSet* s : Sets()) {
    if (s == dib::kernels::InstructionSets().back()) continue;
    for (const std::string& g : groups) {
      const bool filter = g.starts_with("Filter/");
      const double target = filter ? 10 : 2;
      const double x = rep.Smallest(g + "pixman") / rep.Figure(g + s->Name);
      std::printf("  %-6s %-24s >= %2.0fx pixman: %6.2fx  %s\n", s->Name, g.c_str(), target, x,
                  x >= target ? "met" : "NOT met");
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  static std::vector<TEntry> entries;
  return bench::Main(
      argc, argv, "transform_bench", &bench::CpuMicros,
      [] {
        entries = Entries();
        CheckPictures(entries);
        for (const TEntry& e : entries)
          benchmark::RegisterBenchmark(e.Name.c_str(), bench::Time<TEntry>, &e)->Unit(benchmark::kMicrosecond);
      },
      PrintTable);
}
