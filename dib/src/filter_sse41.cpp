// The filter kernel in SSSE3 and SSE4.1, bit-identical to the scalar one: four
// pixels at a time in two registers of eight 16-bit lanes, whose
// multiplications and additions wrap modulo 65536 exactly as the 16-bit sums
// are defined; the division takes pabsw and pminuw, the alpha pblendvb. Only
// entered after a CPU check (see dib/kernel_choice.h).
#include <smmintrin.h>
#include <tmmintrin.h>

#include "filter_pixel.h"

namespace dib::kernels::filter {

namespace {

// The lane division in registers.
struct TLaneDivider {
  __m128i Magic;
  __m128i Shift;
  bool Negative;  // e < 0
  explicit TLaneDivider(const TLaneDivision& d)
      : Magic(_mm_set1_epi16(static_cast<short>(d.Magic))), Shift(_mm_cvtsi32_si128(d.Shift)), Negative(d.Negative)
  {
  }
};

// The clamped channels of two pixels' sums, still in 16-bit lanes.
template <EDivide Mode>
inline __m128i Divided(__m128i sum, const TLaneDivider& divider)
{
  if constexpr (Mode == EDivide::None) {
    return sum;
  } else {
    // A quotient of opposite signs is 0 or less and clamps to 0.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opposite = divider.Negative ? _mm_cmpgt_epi16(sum, zero) : _mm_cmpgt_epi16(zero, sum);
    // |-32768| reads as 32768 in unsigned lanes.
    __m128i q = _mm_abs_epi16(sum);
    if constexpr (Mode == EDivide::General) q = _mm_srl_epi16(_mm_mulhi_epu16(q, divider.Magic), divider.Shift);
    return _mm_andnot_si128(opposite, _mm_min_epu16(q, _mm_set1_epi16(255)));
  }
}

template <EDivide Mode>
void FilterRows(const TFilterArgs& a, const TDivider& scalarDivider, const TLaneDivision& division)
{
  const TLaneDivider divider(division);
  __m128i w[9];
  for (int i = 0; i < 9; ++i) w[i] = _mm_set1_epi16(a.Weights[i]);
  const __m128i bias = _mm_setr_epi16(a.Bias[0], a.Bias[1], a.Bias[2], 0, a.Bias[0], a.Bias[1], a.Bias[2], 0);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Four inner pixels at x; the right-hand taps read up to the row's end.
  WalkInnerRows<4, Mode != EDivide::None>(
      a, scalarDivider,
      [&](const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below, std::uint8_t* out,
          std::size_t x) {
        __m128i lo = bias, hi = bias;
        const auto tap = [&](const std::uint8_t* p, int i) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
          lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_cvtepu8_epi16(v), w[i]));
          hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(v, _mm_setzero_si128()), w[i]));
        };
        tap(above + x - 4, 0), tap(above + x, 1), tap(above + x + 4, 2);
        tap(mid + x - 4, 3), tap(mid + x, 4), tap(mid + x + 4, 5);
        tap(below + x - 4, 6), tap(below + x, 7), tap(below + x + 4, 8);
        // Signed saturation to 0..255 is the clamp.
        const __m128i channels = _mm_packus_epi16(Divided<Mode>(lo, divider), Divided<Mode>(hi, divider));
        const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_blendv_epi8(channels, own, alpha));
      });
}

void RunSse41(const TFilterArgs& a)
{
  RunByDivision(a, [&a](auto mode, const TDivider& scalar, const TLaneDivision& lanes) {
    FilterRows<decltype(mode)::value>(a, scalar, lanes);
  });
}

}  // namespace

}  // namespace dib::kernels::filter

namespace dib::kernels::sse41 {

extern const TFilterKernel kFilter;
const TFilterKernel kFilter{filter::RunSse41};

}  // namespace dib::kernels::sse41
