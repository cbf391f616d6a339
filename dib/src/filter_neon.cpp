// The filter kernel in NEON (64-bit ARM), bit-identical to the scalar one:
// eight pixels at a time, loaded split into blue, green, red and alpha planes
// (vld4), each channel summed in eight 16-bit lanes whose multiply-adds wrap
// modulo 65536 exactly as the 16-bit sums are defined. The alpha plane of the
// pixel itself is stored back as it is.
#include <arm_neon.h>

#include "filter_pixel.h"

namespace dib::kernels::filter {

namespace {

// The shared lane division (filter_pixel.h) in NEON registers: the 32-bit
// product n x m shifted right by 16 + Shift is the high half shifted by Shift.
struct TLaneDivider {
  uint16x4_t Magic;
  int32x4_t Shift;  // -(16 + Shift): a right shift by vshl
  bool Negative;    // e < 0
};

TLaneDivider MakeLaneDivider(const TLaneDivision& d)
{
  return {vdup_n_u16(d.Magic), vdupq_n_s32(-(16 + d.Shift)), d.Negative};
}

// The channel bytes of eight wrapped sums.
template <EDivide Mode>
inline uint8x8_t Channel(int16x8_t sum, const TLaneDivider& divider)
{
  if constexpr (Mode == EDivide::None) {
    // Signed saturation to 0..255 is the clamp.
    return vqmovun_s16(sum);
  } else {
    // A quotient of opposite signs is 0 or less and clamps to 0.
    const uint16x8_t opposite = divider.Negative ? vcgtzq_s16(sum) : vcltzq_s16(sum);
    // |-32768| reads as 32768 in unsigned lanes.
    const uint16x8_t n = vreinterpretq_u16_s16(vabsq_s16(sum));
    uint16x8_t quotient = n;
    if constexpr (Mode == EDivide::General) {
      const uint32x4_t lo = vshlq_u32(vmull_u16(vget_low_u16(n), divider.Magic), divider.Shift);
      const uint32x4_t hi = vshlq_u32(vmull_u16(vget_high_u16(n), divider.Magic), divider.Shift);
      quotient = vcombine_u16(vmovn_u32(lo), vmovn_u32(hi));
    }
    // Quotients up to 32768: unsigned saturation to 255 is the clamp.
    return vbic_u8(vqmovn_u16(quotient), vmovn_u16(opposite));
  }
}

template <EDivide Mode>
void FilterRows(const TFilterArgs& a, const TDivider& scalarDivider, const TLaneDivision& division)
{
  const TLaneDivider divider = MakeLaneDivider(division);
  int16x8_t w[9];
  for (int i = 0; i < 9; ++i) w[i] = vdupq_n_s16(a.Weights[i]);
  // Eight inner pixels at x; the right-hand taps read up to the row's end.
  WalkInnerRows<8, Mode != EDivide::None>(
      a, scalarDivider,
      [&](const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below, std::uint8_t* out,
          std::size_t x) {
        int16x8_t sum[3] = {vdupq_n_s16(a.Bias[0]), vdupq_n_s16(a.Bias[1]), vdupq_n_s16(a.Bias[2])};
        const auto tap = [&](const std::uint8_t* p, int i) {
          const uint8x8x4_t v = vld4_u8(p);
          for (int ch = 0; ch < 3; ++ch) sum[ch] = vmlaq_s16(sum[ch], vreinterpretq_s16_u16(vmovl_u8(v.val[ch])), w[i]);
        };
        tap(above + x - 4, 0), tap(above + x, 1), tap(above + x + 4, 2);
        tap(mid + x - 4, 3), tap(mid + x, 4), tap(mid + x + 4, 5);
        tap(below + x - 4, 6), tap(below + x, 7), tap(below + x + 4, 8);
        uint8x8x4_t result;
        for (int ch = 0; ch < 3; ++ch) result.val[ch] = Channel<Mode>(sum[ch], divider);
        result.val[3] = vld4_u8(mid + x).val[3];
        vst4_u8(out + x, result);
      });
}

void RunNeon(const TFilterArgs& a)
{
  RunByDivision(a, [&a](auto mode, const TDivider& scalar, const TLaneDivision& lanes) {
    FilterRows<decltype(mode)::value>(a, scalar, lanes);
  });
}

}  // namespace

}  // namespace dib::kernels::filter

namespace dib::kernels::neon {

extern const TFilterKernel kFilter;
const TFilterKernel kFilter{filter::RunNeon};

}  // namespace dib::kernels::neon
