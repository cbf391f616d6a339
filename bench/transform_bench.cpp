// Rotated and scaled rendering and the 3 x 3 filter, each beside pixman doing
// the same kind of work on images of the same size in the same run:
//   RenderTransformed (30 degrees, scale 125) vs pixman's nearest-filter
//   affine composite (PIXMAN_OP_SRC);
//   Filter (box kernel, divisor 9) vs pixman's 3 x 3 PIXMAN_FILTER_CONVOLUTION.
// Compare the ratios of times within one run.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include "dib/detail/filter_kernel.h"
#include "dib/detail/render_kernel.h"
#include "dib/win_dib.h"

namespace {

using dib::TAbstractSuperDIB;
using dib::TWinDIB;

constexpr double kAngle = 30;
constexpr double kScale = 125;

std::unique_ptr<TWinDIB> RandomSurface(int size)
{
  auto s = TAbstractSuperDIB::CreateSized<TWinDIB>(std::uint16_t(size), std::uint16_t(size));
  std::mt19937 rng(1);
  auto* p = reinterpret_cast<std::uint32_t*>(s->Bits());
  for (int i = 0; i < size * size; ++i) p[i] = static_cast<std::uint32_t>(rng());
  return s;
}

struct TPixmanImage {
  std::vector<std::uint32_t> Pixels;
  pixman_image_t* Image;
  explicit TPixmanImage(int size) : Pixels(std::size_t(size) * size)
  {
    std::mt19937 rng(1);
    for (auto& p : Pixels) p = static_cast<std::uint32_t>(rng());
    Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, Pixels.data(), size * 4);
  }
  ~TPixmanImage() { pixman_image_unref(Image); }
};

void BM_RenderTransformed(benchmark::State& state)
{
  const int size = int(state.range(0));
  auto src = RandomSurface(size);
  src->SetAngle(dib::TAngle(kAngle));
  src->SetScale(kScale);
  auto dest = TAbstractSuperDIB::CreateSized<TWinDIB>(std::uint16_t(size), std::uint16_t(size));
  for (auto _ : state) {
    src->RenderTransformed(*dest);
    benchmark::DoNotOptimize(dest->Bits());
    benchmark::ClobberMemory();
  }
  state.SetLabel(dib::render::ActiveRender().Name);
  state.SetItemsProcessed(state.iterations() * size * size);
}

// The scalar kernel alone, with the arguments RenderTransformed passes for
// this transform (the kernel in use is chosen once per process).
void BM_RenderKernelScalar(benchmark::State& state)
{
  const int size = int(state.range(0));
  auto src = RandomSurface(size);
  std::vector<std::uint32_t> out(std::size_t(size) * size);
  // Steps of 30 degrees at scale 125: Round(222 / 1.25), Round(128 / 1.25).
  const std::uint32_t ux = 178, vx = 102, uy = 0u - 102, vy = 178;
  const std::uint32_t half = std::uint32_t(size) / 2;
  dib::render::TRenderArgs a{};
  a.Centre = reinterpret_cast<const std::uint32_t*>(src->Bits()) + half * size + half;
  a.SourceWidth = size;
  a.ReachU = a.ReachV = 256 * half;
  a.Ux = ux, a.Vx = vx, a.Uy = uy, a.Vy = vy;
  a.RowU = 0u - ux * half - uy * half;
  a.RowV = 0u - vx * half - vy * half;
  a.Dst = out.data();
  a.Width = a.Height = std::uint32_t(size);
  for (auto _ : state) {
    dib::render::ScalarRender().Run(a);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("scalar");
  state.SetItemsProcessed(state.iterations() * size * size);
}

void BM_PixmanNearestAffine(benchmark::State& state)
{
  const int size = int(state.range(0));
  TPixmanImage src(size), dest(size);
  // Destination to source: about the centres, turned by 30 degrees and
  // divided by the scale.
  pixman_f_transform f;
  pixman_f_transform_init_translate(&f, -size / 2.0, -size / 2.0);
  const double a = kAngle * std::numbers::pi / 180;
  pixman_f_transform_rotate(&f, nullptr, std::cos(a), std::sin(a));
  pixman_f_transform_scale(&f, nullptr, 100 / kScale, 100 / kScale);
  pixman_f_transform_translate(&f, nullptr, size / 2.0, size / 2.0);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(src.Image, &t);
  pixman_image_set_filter(src.Image, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.Image, nullptr, dest.Image, 0, 0, 0, 0, 0, 0, size, size);
    benchmark::DoNotOptimize(dest.Pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * size * size);
}

dib::TDIBFilter BoxFilter()
{
  dib::TDIBFilter f;
  for (auto& w : f.Weights) w = 1;  // divisor 0: the weight sum, 9
  return f;
}

// The whole call: temporary surface, kernel, draw back.
void BM_Filter(benchmark::State& state)
{
  const int size = int(state.range(0));
  auto s = RandomSurface(size);
  dib::TDIBFilter f = BoxFilter();
  for (auto _ : state) {
    s->Filter(f);
    benchmark::DoNotOptimize(s->Bits());
    benchmark::ClobberMemory();
  }
  state.SetLabel(dib::filter::ActiveFilter().Name);
  state.SetItemsProcessed(state.iterations() * size * size);
}

// The kernels alone, scalar and SIMD.
void BM_FilterKernel(benchmark::State& state, bool simd)
{
  const dib::filter::TFilterKernel* kernel =
      simd ? &dib::filter::FilterFor(dib::ActiveInstructionSet()) : &dib::filter::ScalarFilter();
  const int size = int(state.range(0));
  auto s = RandomSurface(size);
  std::vector<std::uint8_t> out(std::size_t(size) * size * 4);
  dib::filter::TFilterArgs a{s->Bits(), out.data(), size, size, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 9};
  for (auto _ : state) {
    kernel->Run(a);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kernel->Name);
  state.SetItemsProcessed(state.iterations() * size * size);
}

void BM_PixmanConvolution(benchmark::State& state)
{
  const int size = int(state.range(0));
  TPixmanImage src(size), dest(size);
  pixman_fixed_t params[2 + 9] = {pixman_int_to_fixed(3), pixman_int_to_fixed(3)};
  for (int i = 0; i < 9; ++i) params[2 + i] = pixman_double_to_fixed(1.0 / 9);
  pixman_image_set_filter(src.Image, PIXMAN_FILTER_CONVOLUTION, params, 2 + 9);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.Image, nullptr, dest.Image, 0, 0, 0, 0, 0, 0, size, size);
    benchmark::DoNotOptimize(dest.Pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * size * size);
}

BENCHMARK(BM_RenderTransformed)->Arg(64)->Arg(512);
BENCHMARK(BM_RenderKernelScalar)->Arg(64)->Arg(512);
BENCHMARK(BM_PixmanNearestAffine)->Arg(64)->Arg(512);
BENCHMARK(BM_Filter)->Arg(512);
BENCHMARK_CAPTURE(BM_FilterKernel, scalar, false)->Arg(512);
BENCHMARK_CAPTURE(BM_FilterKernel, avx2, true)->Arg(512);
BENCHMARK(BM_PixmanConvolution)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
