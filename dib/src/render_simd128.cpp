// The rendering kernel in WebAssembly SIMD128, bit-identical to the scalar
// one: four destination pixels at a time, U and V in 32-bit lanes whose
// additions wrap exactly as the scalar running sums do. There is no gather:
// the bounds test and the index are worked in lanes, lanes outside the bounds
// take index 0 (the centre pixel, always there), the four pixels are loaded
// one by one, and a select puts Outside in the lanes outside the bounds, so no
// pixel takes a branch of its own.
#include <wasm_simd128.h>

#include "render_pixel.h"

namespace dib::kernels::render {

namespace {

// Lanes of Within: x + (reach - 1) < 2 reach - 1, unsigned.
inline v128_t WithinLanes(v128_t x, v128_t reachLess1, v128_t span)
{
  return wasm_u32x4_lt(wasm_i32x4_add(x, reachLess1), span);
}

// Lanes of Whole: add 255 to negative values before the arithmetic shift, so
// that the quotient truncates toward zero.
inline v128_t WholeLanes(v128_t x)
{
  const v128_t correction = wasm_u32x4_shr(wasm_i32x4_shr(x, 31), 24);
  return wasm_i32x4_shr(wasm_i32x4_add(x, correction), 8);
}

void RunSimd128(const TRenderArgs& args)
{
  // A local copy, which the stores to Dst cannot alias.
  const TRenderArgs a = args;
  const v128_t reachU = wasm_i32x4_splat(static_cast<int>(a.ReachU - 1));
  const v128_t reachV = wasm_i32x4_splat(static_cast<int>(a.ReachV - 1));
  const v128_t spanU = wasm_i32x4_splat(static_cast<int>(2 * a.ReachU - 1));
  const v128_t spanV = wasm_i32x4_splat(static_cast<int>(2 * a.ReachV - 1));
  const v128_t width = wasm_i32x4_splat(a.SourceWidth);
  const v128_t outside = wasm_i32x4_splat(static_cast<int>(a.Outside));
  const v128_t lane = wasm_i32x4_make(0, 1, 2, 3);
  const v128_t ux = wasm_i32x4_splat(static_cast<int>(a.Ux));
  const v128_t vx = wasm_i32x4_splat(static_cast<int>(a.Vx));
  const v128_t ux4 = wasm_i32x4_splat(static_cast<int>(4 * a.Ux));
  const v128_t vx4 = wasm_i32x4_splat(static_cast<int>(4 * a.Vx));
  const std::uint32_t* centre = a.Centre;

  std::uint32_t* out = a.Dst;
  std::uint32_t rowU = a.RowU, rowV = a.RowV;
  for (std::uint32_t r = 0; r < a.Height; ++r, rowU += a.Uy, rowV += a.Vy) {
    // Lane i holds U and V of column c + i.
    v128_t u = wasm_i32x4_add(wasm_i32x4_splat(static_cast<int>(rowU)), wasm_i32x4_mul(lane, ux));
    v128_t v = wasm_i32x4_add(wasm_i32x4_splat(static_cast<int>(rowV)), wasm_i32x4_mul(lane, vx));
    std::uint32_t c = 0;
    for (; c + 4 <= a.Width; c += 4, out += 4) {
      const v128_t inside = wasm_v128_and(WithinLanes(u, reachU, spanU), WithinLanes(v, reachV, spanV));
      const v128_t index = wasm_i32x4_add(WholeLanes(u), wasm_i32x4_mul(WholeLanes(v), width));
      const v128_t safe = wasm_v128_and(index, inside);
      // Indices are read as signed: lanes inside lie within the source.
      const v128_t pixels =
          wasm_u32x4_make(centre[wasm_i32x4_extract_lane(safe, 0)], centre[wasm_i32x4_extract_lane(safe, 1)],
                          centre[wasm_i32x4_extract_lane(safe, 2)], centre[wasm_i32x4_extract_lane(safe, 3)]);
      wasm_v128_store(out, wasm_v128_bitselect(pixels, outside, inside));
      u = wasm_i32x4_add(u, ux4);
      v = wasm_i32x4_add(v, vx4);
    }
    std::uint32_t su = rowU + c * a.Ux, sv = rowV + c * a.Vx;
    for (; c < a.Width; ++c, su += a.Ux, sv += a.Vx) *out++ = Sample(a, su, sv);
  }
}

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::simd128 {

extern const TRenderKernel kRender;
const TRenderKernel kRender{render::RunSimd128};

}  // namespace dib::kernels::simd128
