// The rendering kernel in SSSE3 and SSE4.1, bit-identical to the scalar one.
//
// The rows are walked by runs (render_runs.h). Inside the run no bound is
// tested: four columns at a time take trunc(U / 256) and trunc(V / 256) in
// 32-bit lanes (pabsd, a shift and psignd), form the offset V x width + U with
// pmulld, and gather the four pixels into one register (pinsrd) for one
// store. Only entered after a CPU check (see dib/kernel_choice.h).
#include <smmintrin.h>
#include <tmmintrin.h>

#include <cstdint>

#include "render_runs.h"

namespace dib::kernels::render {

namespace {

// trunc(x / 256) per signed 32-bit lane: the magnitude shifted, the sign put back.
inline __m128i WholeLanes(__m128i x) { return _mm_sign_epi32(_mm_srli_epi32(_mm_abs_epi32(x), 8), x); }

// The signed offset in the low (High = false) or high 32 bits of a 64-bit pair.
template <bool High>
inline std::int32_t OffsetOf(std::uint64_t pair)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(High ? pair >> 32 : pair));
}

// The run of columns whose samples all lie inside the source, from U and V
// of its first column. Within the run every offset fits 32 signed bits: it is
// below half the source's pixels in magnitude.
void InsideColumns(const TRenderArgs& a, std::uint32_t* out, std::uint32_t n, std::uint32_t u, std::uint32_t v)
{
  const __m128i width = _mm_set1_epi32(a.SourceWidth);
  __m128i uu = _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + a.Ux), static_cast<int>(u + 2 * a.Ux),
                              static_cast<int>(u + 3 * a.Ux));
  __m128i vv = _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + a.Vx), static_cast<int>(v + 2 * a.Vx),
                              static_cast<int>(v + 3 * a.Vx));
  const __m128i ux4 = _mm_set1_epi32(static_cast<int>(4 * a.Ux));
  const __m128i vx4 = _mm_set1_epi32(static_cast<int>(4 * a.Vx));
  const std::uint32_t* centre = a.Centre;
  std::uint32_t c = 0;
  for (; c + 4 <= n; c += 4, out += 4) {
    const __m128i offset = _mm_add_epi32(_mm_mullo_epi32(WholeLanes(vv), width), WholeLanes(uu));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(offset));
    const auto high = static_cast<std::uint64_t>(_mm_extract_epi64(offset, 1));
    __m128i pixels = _mm_cvtsi32_si128(static_cast<int>(centre[OffsetOf<false>(low)]));
    pixels = _mm_insert_epi32(pixels, static_cast<int>(centre[OffsetOf<true>(low)]), 1);
    pixels = _mm_insert_epi32(pixels, static_cast<int>(centre[OffsetOf<false>(high)]), 2);
    pixels = _mm_insert_epi32(pixels, static_cast<int>(centre[OffsetOf<true>(high)]), 3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
    uu = _mm_add_epi32(uu, ux4);
    vv = _mm_add_epi32(vv, vx4);
  }
  SampleColumns(a, out, n - c, u + c * a.Ux, v + c * a.Vx);
}

void RunSse41(const TRenderArgs& a) { RunByInsideRuns(a, InsideColumns); }

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::sse41 {

extern const TRenderKernel kRender;
const TRenderKernel kRender{render::RunSse41};

}  // namespace dib::kernels::sse41
