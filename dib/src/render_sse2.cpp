// The rendering kernel in SSE2, bit-identical to the scalar one.
//
// Along a destination row U and V are linear in the column, so the columns
// whose sample lies inside the source form one run: the row is the outside
// value, then that run, then the outside value again. The bounds of the run
// are solved exactly in 64-bit arithmetic; a row whose running sums would wrap
// past 32 bits is left to the scalar rule, pixel by pixel. Inside the run no
// bound is tested: four columns at a time take trunc(U / 256) and
// trunc(V / 256) in 32-bit lanes and form the offset V x width + U with one
// pmaddwd on 16-bit halves (both quotients lie within +-32767 there), and the
// four pixels are read one by one.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "render_pixel.h"

namespace dib::kernels::render {

namespace {

// floor(a / b) for b > 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The columns [lo, hi) of 0..width - 1 with -reach < start + c x step < reach,
// computed without wrapping; false when the sums leave 32 bits within the row.
bool InsideRun(std::int32_t start, std::int32_t step, std::uint32_t reach, std::uint32_t width, std::int64_t& lo,
               std::int64_t& hi)
{
  const std::int64_t s = start, k = step, r = reach, n = width;
  const std::int64_t last = s + (n - 1) * k;
  if (last < INT32_MIN || last > INT32_MAX) return false;
  if (k == 0) {
    const bool inside = -r < s && s < r;
    lo = 0, hi = inside ? n : 0;
    return true;
  }
  if (k > 0) {
    lo = FloorDiv(-r - s, k) + 1;     // first c with s + c k > -r
    hi = FloorDiv(r - s - 1, k) + 1;  // one past the last c with s + c k < r
  } else {
    lo = FloorDiv(s - r, -k) + 1;      // first c with s + c k < r
    hi = FloorDiv(r + s - 1, -k) + 1;  // one past the last c with s + c k > -r
  }
  lo = std::clamp<std::int64_t>(lo, 0, n);
  hi = std::clamp<std::int64_t>(hi, lo, n);
  return true;
}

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

void RunSse2(const TRenderArgs& args)
{
  const TRenderArgs a = args;
  WalkRows(a, [&a](std::uint32_t* out, std::uint32_t rowU, std::uint32_t rowV) -> std::uint32_t {
    std::int64_t uLo, uHi, vLo, vHi;
    if (!InsideRun(static_cast<std::int32_t>(rowU), static_cast<std::int32_t>(a.Ux), a.ReachU, a.Width, uLo, uHi) ||
        !InsideRun(static_cast<std::int32_t>(rowV), static_cast<std::int32_t>(a.Vx), a.ReachV, a.Width, vLo, vHi))
      return 0;  // the scalar rule, pixel by pixel
    const auto lo = static_cast<std::uint32_t>(std::max(uLo, vLo));
    const auto hi = static_cast<std::uint32_t>(std::max(std::min(uHi, vHi), std::int64_t{lo}));
    std::fill(out, out + lo, a.Outside);
    InsideColumns(a, out + lo, hi - lo, rowU + lo * a.Ux, rowV + lo * a.Vx);
    std::fill(out + hi, out + a.Width, a.Outside);
    return a.Width;
  });
}

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::sse2 {

extern const TRenderKernel kRender;
const TRenderKernel kRender{render::RunSse2};

}  // namespace dib::kernels::sse2
