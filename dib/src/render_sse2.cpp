// The rendering kernel in SSE2, bit-identical to the scalar one.
//
// The rows are walked by runs (render_runs.h). Inside the run no
// bound is tested: four columns at a time take trunc(U / 256) and
// trunc(V / 256) in 32-bit lanes and form the offset V x width + U with one
// pmaddwd on 16-bit halves (both quotients lie within +-32767 there), and the
// four pixels are read one by one.
#include <emmintrin.h>

#include <cstdint>

#include "render_runs.h"

namespace dib::kernels::render {

namespace {

// trunc(x / 256) per signed 32-bit lane: 255 is added to negative values
// before the arithmetic shift.
inline __m128i WholeLanes(__m128i x)
{
  const __m128i correction = _mm_srli_epi32(_mm_srai_epi32(x, 31), 24);
  return _mm_srai_epi32(_mm_add_epi32(x, correction), 8);
}

// The run of columns whose samples all lie inside the source, from U and V
// of its first column.
void InsideColumns(const TRenderArgs& a, std::uint32_t* out, std::uint32_t n, std::uint32_t u, std::uint32_t v)
{
  std::uint32_t c = 0;
  // pmaddwd takes the width as a signed 16-bit factor.
  if (a.SourceWidth <= 32767) {
    const __m128i factors = _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(a.SourceWidth) << 16) | 1u));
    const __m128i low = _mm_set1_epi32(0xFFFF);
    __m128i uu = _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + a.Ux), static_cast<int>(u + 2 * a.Ux),
                                static_cast<int>(u + 3 * a.Ux));
    __m128i vv = _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + a.Vx), static_cast<int>(v + 2 * a.Vx),
                                static_cast<int>(v + 3 * a.Vx));
    const __m128i ux4 = _mm_set1_epi32(static_cast<int>(4 * a.Ux));
    const __m128i vx4 = _mm_set1_epi32(static_cast<int>(4 * a.Vx));
    const std::uint32_t* centre = a.Centre;
    alignas(16) std::int32_t offset[4];
    for (; c + 4 <= n; c += 4, out += 4) {
      const __m128i halves = _mm_or_si128(_mm_and_si128(WholeLanes(uu), low), _mm_slli_epi32(WholeLanes(vv), 16));
      _mm_store_si128(reinterpret_cast<__m128i*>(offset), _mm_madd_epi16(halves, factors));
      out[0] = centre[offset[0]];
      out[1] = centre[offset[1]];
      out[2] = centre[offset[2]];
      out[3] = centre[offset[3]];
      uu = _mm_add_epi32(uu, ux4);
      vv = _mm_add_epi32(vv, vx4);
    }
  }
  SampleColumns(a, out, n - c, u + c * a.Ux, v + c * a.Vx);
}

void RunSse2(const TRenderArgs& a) { RunByInsideRuns(a, InsideColumns); }

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::sse2 {

extern const TRenderKernel kRender;
const TRenderKernel kRender{render::RunSse2};

}  // namespace dib::kernels::sse2
