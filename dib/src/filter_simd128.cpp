// The filter kernel in WebAssembly SIMD128, bit-identical to the scalar one:
// four pixels at a time in two registers of eight 16-bit lanes, whose
// multiplications and additions wrap modulo 65536 exactly as the 16-bit sums
// are defined.
#include <wasm_simd128.h>

#include "filter_pixel.h"

namespace dib::kernels::filter {

namespace {

// The shared lane division (filter_pixel.h) in registers: the 32-bit product
// n x m shifted right by 16 + Shift is the high half shifted by Shift.
struct TLaneDivider {
  v128_t Magic;
  int Shift;      // 16 + Shift
  bool Negative;  // e < 0
  explicit TLaneDivider(const TLaneDivision& d)
      : Magic(wasm_i16x8_splat(static_cast<short>(d.Magic))), Shift(16 + d.Shift), Negative(d.Negative)
  {
  }
};

// The clamped channels of two pixels' sums, still in 16-bit lanes.
template <EDivide Mode>
inline v128_t Divided(v128_t sum, const TLaneDivider& divider)
{
  if constexpr (Mode == EDivide::None) {
    return sum;
  } else {
    // A quotient of opposite signs is 0 or less and clamps to 0.
    const v128_t zero = wasm_i16x8_splat(0);
    const v128_t opposite = divider.Negative ? wasm_i16x8_gt(sum, zero) : wasm_i16x8_lt(sum, zero);
    // |-32768| reads as 32768 in unsigned lanes.
    v128_t q = wasm_i16x8_abs(sum);
    if constexpr (Mode == EDivide::General) {
      const v128_t lo = wasm_u32x4_shr(wasm_u32x4_extmul_low_u16x8(q, divider.Magic), divider.Shift);
      const v128_t hi = wasm_u32x4_shr(wasm_u32x4_extmul_high_u16x8(q, divider.Magic), divider.Shift);
      q = wasm_u16x8_narrow_i32x4(lo, hi);
    }
    // Quotients up to 32768: the unsigned minimum with 255 is the clamp.
    return wasm_v128_andnot(wasm_u16x8_min(q, wasm_i16x8_splat(255)), opposite);
  }
}

template <EDivide Mode>
void FilterRows(const TFilterArgs& a, const TDivider& scalarDivider, const TLaneDivision& division)
{
  const TLaneDivider divider(division);
  v128_t w[9];
  for (int i = 0; i < 9; ++i) w[i] = wasm_i16x8_splat(a.Weights[i]);
  const v128_t bias = wasm_i16x8_make(a.Bias[0], a.Bias[1], a.Bias[2], 0, a.Bias[0], a.Bias[1], a.Bias[2], 0);
  const v128_t alpha = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  // Four inner pixels at x; the right-hand taps read up to the row's end.
  WalkInnerRows<4, Mode != EDivide::None>(
      a, scalarDivider,
      [&](const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below, std::uint8_t* out,
          std::size_t x) {
        v128_t lo = bias, hi = bias;
        const auto tap = [&](const std::uint8_t* p, int i) {
          const v128_t v = wasm_v128_load(p);
          lo = wasm_i16x8_add(lo, wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(v), w[i]));
          hi = wasm_i16x8_add(hi, wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(v), w[i]));
        };
        tap(above + x - 4, 0), tap(above + x, 1), tap(above + x + 4, 2);
        tap(mid + x - 4, 3), tap(mid + x, 4), tap(mid + x + 4, 5);
        tap(below + x - 4, 6), tap(below + x, 7), tap(below + x + 4, 8);
        // Signed saturation to 0..255 is the clamp.
        const v128_t channels = wasm_u8x16_narrow_i16x8(Divided<Mode>(lo, divider), Divided<Mode>(hi, divider));
        wasm_v128_store(out + x, wasm_v128_bitselect(wasm_v128_load(mid + x), channels, alpha));
      });
}

void RunSimd128(const TFilterArgs& a)
{
  RunByDivision(a, [&a](auto mode, const TDivider& scalar, const TLaneDivision& lanes) {
    FilterRows<decltype(mode)::value>(a, scalar, lanes);
  });
}

}  // namespace

}  // namespace dib::kernels::filter

namespace dib::kernels::simd128 {

extern const TFilterKernel kFilter;
const TFilterKernel kFilter{filter::RunSimd128};

}  // namespace dib::kernels::simd128
