// The rendering kernel in NEON (64-bit ARM), bit-identical to the scalar one:
// four destination pixels at a time, U and V in 32-bit lanes whose additions
// wrap exactly as the scalar running sums do. NEON has no gather: the bounds
// test and the index are worked in lanes, lanes outside the bounds take index
// 0 (the centre pixel, always there), the four pixels are loaded one by one,
// and a select puts Outside in the lanes outside the bounds, so no pixel takes
// a branch of its own.
#include <arm_neon.h>

#include "render_pixel.h"

namespace dib::kernels::render {

namespace {

// Lanes of Within: x + (reach - 1) < 2 reach - 1, unsigned.
inline uint32x4_t WithinLanes(uint32x4_t x, uint32x4_t reachLess1, uint32x4_t span)
{
  return vcltq_u32(vaddq_u32(x, reachLess1), span);
}

// Lanes of Whole: add 255 to negative values before the arithmetic shift, so
// that the quotient truncates toward zero.
inline int32x4_t WholeLanes(uint32x4_t x)
{
  const int32x4_t sx = vreinterpretq_s32_u32(x);
  const int32x4_t correction = vreinterpretq_s32_u32(vshrq_n_u32(vreinterpretq_u32_s32(vshrq_n_s32(sx, 31)), 24));
  return vshrq_n_s32(vaddq_s32(sx, correction), 8);
}

void RunNeon(const TRenderArgs& args)
{
  const TRenderArgs a = args;
  const uint32x4_t reachU = vdupq_n_u32(a.ReachU - 1);
  const uint32x4_t reachV = vdupq_n_u32(a.ReachV - 1);
  const uint32x4_t spanU = vdupq_n_u32(2 * a.ReachU - 1);
  const uint32x4_t spanV = vdupq_n_u32(2 * a.ReachV - 1);
  const int32x4_t width = vdupq_n_s32(a.SourceWidth);
  const uint32x4_t outside = vdupq_n_u32(a.Outside);
  const std::uint32_t laneInit[4] = {0, 1, 2, 3};
  const uint32x4_t lane = vld1q_u32(laneInit);
  const uint32x4_t ux4 = vdupq_n_u32(4 * a.Ux);
  const uint32x4_t vx4 = vdupq_n_u32(4 * a.Vx);
  const std::uint32_t* centre = a.Centre;

  WalkRows(a, [&](std::uint32_t* out, std::uint32_t rowU, std::uint32_t rowV) {
    // Lane i holds U and V of column c + i.
    uint32x4_t u = vmlaq_n_u32(vdupq_n_u32(rowU), lane, a.Ux);
    uint32x4_t v = vmlaq_n_u32(vdupq_n_u32(rowV), lane, a.Vx);
    std::uint32_t c = 0;
    for (; c + 4 <= a.Width; c += 4, out += 4) {
      const uint32x4_t inside = vandq_u32(WithinLanes(u, reachU, spanU), WithinLanes(v, reachV, spanV));
      const int32x4_t index = vmlaq_s32(WholeLanes(u), WholeLanes(v), width);
      const uint32x4_t safe = vandq_u32(vreinterpretq_u32_s32(index), inside);
      // Indices are read as signed: lanes inside lie within the source.
      uint32x4_t pixels = vdupq_n_u32(0);
      pixels = vsetq_lane_u32(centre[static_cast<std::int32_t>(vgetq_lane_u32(safe, 0))], pixels, 0);
      pixels = vsetq_lane_u32(centre[static_cast<std::int32_t>(vgetq_lane_u32(safe, 1))], pixels, 1);
      pixels = vsetq_lane_u32(centre[static_cast<std::int32_t>(vgetq_lane_u32(safe, 2))], pixels, 2);
      pixels = vsetq_lane_u32(centre[static_cast<std::int32_t>(vgetq_lane_u32(safe, 3))], pixels, 3);
      vst1q_u32(out, vbslq_u32(inside, pixels, outside));
      u = vaddq_u32(u, ux4);
      v = vaddq_u32(v, vx4);
    }
    return c;
  });
}

}  // namespace

}  // namespace dib::kernels::render

namespace dib::kernels::neon {

extern const TRenderKernel kRender;
const TRenderKernel kRender{render::RunNeon};

}  // namespace dib::kernels::neon
