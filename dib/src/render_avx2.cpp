// The rendering kernel in AVX2, bit-identical to the scalar one: eight
// destination pixels at a time, U and V in 32-bit lanes whose additions wrap
// exactly as the scalar running sums do, and a masked gather that reads only
// the pixels inside the bounds. Only entered after a CPU check (see
// dib/kernel_choice.h).
#include <immintrin.h>

#include "render_pixel.h"

namespace dib::kernels::render {

namespace {

// Lanes of Within: the unsigned comparison as a signed one of both sides
// with the top bit flipped.
inline __m256i WithinLanes(__m256i x, __m256i reachLess1, __m256i span)
{
  const __m256i flip = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  const __m256i shifted = _mm256_xor_si256(_mm256_add_epi32(x, reachLess1), flip);
  return _mm256_cmpgt_epi32(span, shifted);
}

// Lanes of Whole: add 255 to negative values before the arithmetic shift, so
// that the quotient truncates toward zero.
inline __m256i WholeLanes(__m256i x)
{
  const __m256i correction = _mm256_srli_epi32(_mm256_srai_epi32(x, 31), 24);
  return _mm256_srai_epi32(_mm256_add_epi32(x, correction), 8);
}

void RunAvx2(const TRenderArgs& args)
{
  const TRenderArgs a = args;
  const __m256i flip = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  const __m256i reachU = _mm256_set1_epi32(static_cast<int>(a.ReachU - 1));
  const __m256i reachV = _mm256_set1_epi32(static_cast<int>(a.ReachV - 1));
  const __m256i spanU = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(2 * a.ReachU - 1)), flip);
  const __m256i spanV = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(2 * a.ReachV - 1)), flip);
  const __m256i width = _mm256_set1_epi32(a.SourceWidth);
  const __m256i outside = _mm256_set1_epi32(static_cast<int>(a.Outside));
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i ux = _mm256_set1_epi32(static_cast<int>(a.Ux));
  const __m256i vx = _mm256_set1_epi32(static_cast<int>(a.Vx));
  const __m256i ux8 = _mm256_set1_epi32(static_cast<int>(8 * a.Ux));
  const __m256i vx8 = _mm256_set1_epi32(static_cast<int>(8 * a.Vx));
  const auto* centre = reinterpret_cast<const int*>(a.Centre);

  WalkRows(a, [&](std::uint32_t* out, std::uint32_t rowU, std::uint32_t rowV) {
    // Lane i holds U and V of column c + i.
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(rowU)), _mm256_mullo_epi32(lane, ux));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(rowV)), _mm256_mullo_epi32(lane, vx));
    std::uint32_t c = 0;
    for (; c + 8 <= a.Width; c += 8, out += 8) {
      const __m256i inside = _mm256_and_si256(WithinLanes(u, reachU, spanU), WithinLanes(v, reachV, spanV));
      const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(WholeLanes(v), width), WholeLanes(u));
      const __m256i pixels = _mm256_mask_i32gather_epi32(outside, centre, index, inside, 4);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pixels);
      u = _mm256_add_epi32(u, ux8);
      v = _mm256_add_epi32(v, vx8);
    }
    return c;
  });
}

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::avx2 {

extern const TRenderKernel kRender;
const TRenderKernel kRender{render::RunAvx2};

}  // namespace dib::kernels::avx2
