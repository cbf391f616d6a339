// The filter kernel in AVX2, bit-identical to the scalar one: four pixels at a
// time in sixteen 16-bit lanes, whose multiplications and additions wrap
// modulo 65536 exactly as the 16-bit sums are defined. Only entered after a
// CPU check (see dib/kernel_choice.h).
#include <immintrin.h>

#include "filter_pixel.h"

namespace dib::kernels::filter {

namespace {

// The lane division in registers.
struct TLaneDivider {
  __m256i Magic;
  __m128i Shift;
  bool Negative;  // e < 0
  explicit TLaneDivider(const TLaneDivision& d)
      : Magic(_mm256_set1_epi16(static_cast<short>(d.Magic))), Shift(_mm_cvtsi32_si128(d.Shift)), Negative(d.Negative)
  {
  }
};

template <EDivide Mode>
inline __m128i Channels(__m256i sum, const TLaneDivider& divider)
{
  if constexpr (Mode != EDivide::None) {
    // A quotient of opposite signs is 0 or less and clamps to 0.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opposite = divider.Negative ? _mm256_cmpgt_epi16(sum, zero) : _mm256_cmpgt_epi16(zero, sum);
    // |-32768| reads as 32768 in unsigned lanes.
    __m256i q = _mm256_abs_epi16(sum);
    if constexpr (Mode == EDivide::General) q = _mm256_srl_epi16(_mm256_mulhi_epu16(q, divider.Magic), divider.Shift);
    sum = _mm256_andnot_si256(opposite, _mm256_min_epu16(q, _mm256_set1_epi16(255)));
  }
  // Signed saturation to 0..255 is the clamp.
  return _mm_packus_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
}

template <EDivide Mode>
void FilterRows(const TFilterArgs& a, const TDivider& scalarDivider, const TLaneDivision& division)
{
  const TLaneDivider divider(division);
  __m256i w[9];
  for (int i = 0; i < 9; ++i) w[i] = _mm256_set1_epi16(a.Weights[i]);
  const __m128i bias4 = _mm_setr_epi16(a.Bias[0], a.Bias[1], a.Bias[2], 0, a.Bias[0], a.Bias[1], a.Bias[2], 0);
  const __m256i bias = _mm256_broadcastsi128_si256(bias4);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Four inner pixels at x; the right-hand taps read up to the row's end.
  WalkInnerRows<4, Mode != EDivide::None>(
      a, scalarDivider,
      [&](const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below, std::uint8_t* out,
          std::size_t x) {
        __m256i sum = bias;
        const auto tap = [&](const std::uint8_t* p, int i) {
          const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
          sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(v, w[i]));
        };
        tap(above + x - 4, 0), tap(above + x, 1), tap(above + x + 4, 2);
        tap(mid + x - 4, 3), tap(mid + x, 4), tap(mid + x + 4, 5);
        tap(below + x - 4, 6), tap(below + x, 7), tap(below + x + 4, 8);
        const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_blendv_epi8(Channels<Mode>(sum, divider), own, alpha));
      });
}

void RunAvx2(const TFilterArgs& a)
{
  RunByDivision(a, [&a](auto mode, const TDivider& scalar, const TLaneDivision& lanes) {
    FilterRows<decltype(mode)::value>(a, scalar, lanes);
  });
}

}  // namespace

}  // namespace dib::kernels::filter

namespace dib::kernels::avx2 {

extern const TFilterKernel kFilter;
const TFilterKernel kFilter{filter::RunAvx2};

}  // namespace dib::kernels::avx2
