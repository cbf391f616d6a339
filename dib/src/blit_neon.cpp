// NEON kernels (64-bit ARM): sixteen pixels a step, the remaining pixels of a
// row by the scalar formulas. Loads and stores never reach past a row's end.
//
// The blends load sixteen pixels split into their blue, green, red and alpha
// planes (vld4q), so each weight is one byte lane per pixel and the alpha
// plane of the destination is stored back untouched. A channel is
// (s * w + d * (255 - w)) >> 8 with widening multiplies (vmull, vmlal) into
// 16-bit lanes, exact because no sum exceeds 65025, and a narrowing shift
// (vshrn). 255 - w is the bitwise complement of w. Key tests are lane masks
// and selects, so no pixel takes a branch of its own.
#include <arm_neon.h>

#include "blit_pixel.h"

namespace dib::kernels::blit {
namespace {

constexpr std::int32_t kStep = 16;  // pixels a step

// (s * w + d * ~w) >> 8 per byte lane.
inline uint8x16_t BlendPlane(uint8x16_t s, uint8x16_t d, uint8x16_t w)
{
  const uint8x16_t iw = vmvnq_u8(w);
  const uint16x8_t lo = vmlal_u8(vmull_u8(vget_low_u8(s), vget_low_u8(w)), vget_low_u8(d), vget_low_u8(iw));
  const uint16x8_t hi = vmlal_high_u8(vmull_high_u8(s, w), d, iw);
  return vshrn_high_n_u16(vshrn_n_u16(lo, 8), hi, 8);
}

// Blue, green and red of d blended towards s with per-pixel weights w.
inline uint8x16x4_t BlendPixels(const uint8x16x4_t& s, uint8x16x4_t d, uint8x16_t w)
{
  d.val[kBlue] = BlendPlane(s.val[kBlue], d.val[kBlue], w);
  d.val[kGreen] = BlendPlane(s.val[kGreen], d.val[kGreen], w);
  d.val[kRed] = BlendPlane(s.val[kRed], d.val[kRed], w);
  return d;
}

// Lanes of key pixels all ones: blue, green, red compared, alpha ignored.
inline uint8x16_t KeyMask(const uint8x16x4_t& s, std::uint32_t key)
{
  const uint8x16_t b = vceqq_u8(s.val[kBlue], vdupq_n_u8(static_cast<std::uint8_t>(key)));
  const uint8x16_t g = vceqq_u8(s.val[kGreen], vdupq_n_u8(static_cast<std::uint8_t>(key >> 8)));
  const uint8x16_t r = vceqq_u8(s.val[kRed], vdupq_n_u8(static_cast<std::uint8_t>(key >> 16)));
  return vandq_u8(vandq_u8(b, g), r);
}

void Alpha(const TBlitArgs& a)
{
  LaneRows<kStep>(
      a,
      [](const std::uint8_t* s, std::uint8_t* d) {
        uint8x16x4_t vd = vld4q_u8(d);
        vd.val[kAlpha] = vld4q_u8(s).val[kAlpha];
        vst4q_u8(d, vd);
      },
      AlphaPixel);
}

void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  const uint8x16_t w = vdupq_n_u8(o);
  LaneRows<kStep>(
      a, [w](const std::uint8_t* s, std::uint8_t* d) { vst4q_u8(d, BlendPixels(vld4q_u8(s), vld4q_u8(d), w)); },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
}

void Masked(const TBlitArgs& a)
{
  LaneRows<kStep>(
      a,
      [](const std::uint8_t* s, std::uint8_t* d) {
        const uint8x16x4_t vs = vld4q_u8(s);
        vst4q_u8(d, BlendPixels(vs, vld4q_u8(d), vs.val[kAlpha]));
      },
      MaskedPixel);
}

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  const uint8x8_t o8 = vdup_n_u8(o);
  LaneRows<kStep>(
      a,
      [o8](const std::uint8_t* s, std::uint8_t* d) {
        const uint8x16x4_t vs = vld4q_u8(s);
        const uint8x16_t alpha = vs.val[kAlpha];
        // (a * o) >> 8 per pixel.
        const uint8x8_t lo = vshrn_n_u16(vmull_u8(vget_low_u8(alpha), o8), 8);
        const uint8x16_t w = vshrn_high_n_u16(lo, vmull_high_u8(alpha, vcombine_u8(o8, o8)), 8);
        vst4q_u8(d, BlendPixels(vs, vld4q_u8(d), w));
      },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
}

void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  LaneRows<kStep>(
      a,
      [key](const std::uint8_t* s, std::uint8_t* d) {
        uint8x16x4_t vs = vld4q_u8(s);
        const uint8x16x4_t vd = vld4q_u8(d);
        const uint8x16_t keep = KeyMask(vs, key);
        // A keyed copy: the source's colour with alpha 0.
        vs.val[kAlpha] = vdupq_n_u8(0);
        for (int c = 0; c < 4; ++c) vs.val[c] = vbslq_u8(keep, vd.val[c], vs.val[c]);
        vst4q_u8(d, vs);
      },
      [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  const uint8x16_t w = vdupq_n_u8(o);
  LaneRows<kStep>(
      a,
      [w, key](const std::uint8_t* s, std::uint8_t* d) {
        const uint8x16x4_t vs = vld4q_u8(s);
        const uint8x16x4_t vd = vld4q_u8(d);
        const uint8x16_t keep = KeyMask(vs, key);
        uint8x16x4_t out = BlendPixels(vs, vd, w);
        for (int c = 0; c < 3; ++c) out.val[c] = vbslq_u8(keep, vd.val[c], out.val[c]);
        vst4q_u8(d, out);
      },
      [key, o](const std::uint8_t* ps, std::uint8_t* pd) { TransparentOpacityPixel(ps, pd, key, o); });
}

}  // namespace

}  // namespace dib::kernels::blit

namespace dib::kernels::neon {

extern const TBlitKernels kBlit;
const TBlitKernels kBlit{blit::Alpha,         blit::CopyRows,    blit::Opacity,           blit::Masked,
                         blit::MaskedOpacity, blit::Transparent, blit::TransparentOpacity};

}  // namespace dib::kernels::neon
