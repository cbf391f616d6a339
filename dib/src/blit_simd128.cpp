// WebAssembly SIMD128 kernels: four pixels a step, the remaining pixels of a
// row by the scalar formulas. Loads and stores are unaligned and never reach
// past a row's end.
//
// The blends widen each byte to a 16-bit lane and compute
// (s * ws + d * wd) >> 8 with a lane multiply, an add and a logical shift,
// which is exact because no lane exceeds 65280. Blue, green and red take
// ws = w and wd = 255 - w; the alpha lane takes ws = 0 and wd = 256, which
// gives back the destination alpha unchanged, so no separate alpha merge is
// needed.
#include <wasm_simd128.h>

#include "blit_pixel.h"

namespace dib::kernels::blit {
namespace {

// Pixels 0-1 and 2-3 of a vector, one 16-bit lane per byte.
inline v128_t Low16(v128_t v) { return wasm_u16x8_extend_low_u8x16(v); }
inline v128_t High16(v128_t v) { return wasm_u16x8_extend_high_u8x16(v); }

// (s * ws + d * wd) >> 8 per 16-bit lane.
inline v128_t Mix16(v128_t s, v128_t d, v128_t ws, v128_t wd)
{
  return wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_mul(s, ws), wasm_i16x8_mul(d, wd)), 8);
}

// Two pixels of 16-bit lanes back to eight bytes each; no lane exceeds 255.
inline v128_t Pack(v128_t lo, v128_t hi) { return wasm_u8x16_narrow_i16x8(lo, hi); }

inline v128_t Load(const std::uint8_t* p) { return wasm_v128_load(p); }
inline void Store(std::uint8_t* p, v128_t v) { wasm_v128_store(p, v); }

// Lanes of blue, green, red all ones, alpha lanes zero.
inline v128_t ColourLanes() { return wasm_i16x8_make(-1, -1, -1, 0, -1, -1, -1, 0); }
// 255 for blue, green, red; 256 for alpha: wd = this - ws.
inline v128_t DestWeightBase() { return wasm_i16x8_make(255, 255, 255, 256, 255, 255, 255, 256); }

// Weights for one opacity o over two pixels of 16-bit lanes.
struct TConstWeights {
  v128_t Src, Dst;
  explicit TConstWeights(std::uint8_t o)
      : Src(wasm_v128_and(wasm_i16x8_splat(o), ColourLanes())), Dst(wasm_i16x8_sub(DestWeightBase(), Src))
  {
  }
};

// Four pixels blended with fixed weights; the destination alpha stays.
inline v128_t BlendConst(v128_t s, v128_t d, const TConstWeights& w)
{
  return Pack(Mix16(Low16(s), Low16(d), w.Src, w.Dst), Mix16(High16(s), High16(d), w.Src, w.Dst));
}

// Each pixel's alpha copied into its four lanes.
inline v128_t SpreadAlpha16(v128_t v16) { return wasm_i16x8_shuffle(v16, v16, 3, 3, 3, 3, 7, 7, 7, 7); }

// Two pixels blended with per-pixel weights a16 (alpha lanes ignored).
inline v128_t MixByAlpha16(v128_t s16, v128_t d16, v128_t a16)
{
  const v128_t ws = wasm_v128_and(a16, ColourLanes());
  return Mix16(s16, d16, ws, wasm_i16x8_sub(DestWeightBase(), ws));
}

// Lanes of key pixels all ones: blue, green, red compared, alpha ignored.
inline v128_t KeyMask(v128_t s, v128_t key)
{
  return wasm_i32x4_eq(wasm_v128_and(s, wasm_i32x4_splat(static_cast<int>(kColourBits))), key);
}

// where mask: a, else b.
inline v128_t Select(v128_t mask, v128_t a, v128_t b) { return wasm_v128_bitselect(a, b, mask); }

void Alpha(const TBlitArgs& a)
{
  const v128_t alpha = wasm_i32x4_splat(static_cast<int>(kAlphaBits));
  LaneRows<4>(
      a, [alpha](const std::uint8_t* s, std::uint8_t* d) { Store(d, Select(alpha, Load(s), Load(d))); }, AlphaPixel);
}

void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  const TConstWeights w(o);
  LaneRows<4>(
      a, [w](const std::uint8_t* s, std::uint8_t* d) { Store(d, BlendConst(Load(s), Load(d), w)); },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
}

void Masked(const TBlitArgs& a)
{
  LaneRows<4>(
      a,
      [](const std::uint8_t* s, std::uint8_t* d) {
        const v128_t vs = Load(s), vd = Load(d);
        const v128_t sl = Low16(vs), sh = High16(vs);
        Store(d, Pack(MixByAlpha16(sl, Low16(vd), SpreadAlpha16(sl)), MixByAlpha16(sh, High16(vd), SpreadAlpha16(sh))));
      },
      MaskedPixel);
}

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  const v128_t o16 = wasm_i16x8_splat(o);
  LaneRows<4>(
      a,
      [o16](const std::uint8_t* s, std::uint8_t* d) {
        const v128_t vs = Load(s), vd = Load(d);
        const v128_t sl = Low16(vs), sh = High16(vs);
        const v128_t wl = wasm_u16x8_shr(wasm_i16x8_mul(SpreadAlpha16(sl), o16), 8);
        const v128_t wh = wasm_u16x8_shr(wasm_i16x8_mul(SpreadAlpha16(sh), o16), 8);
        Store(d, Pack(MixByAlpha16(sl, Low16(vd), wl), MixByAlpha16(sh, High16(vd), wh)));
      },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
}

void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  const v128_t key24 = wasm_i32x4_splat(static_cast<int>(key & kColourBits));
  const v128_t colour = wasm_i32x4_splat(static_cast<int>(kColourBits));
  LaneRows<4>(
      a,
      [key24, colour](const std::uint8_t* s, std::uint8_t* d) {
        const v128_t copied = wasm_v128_and(Load(s), colour);
        Store(d, Select(wasm_i32x4_eq(copied, key24), Load(d), copied));
      },
      [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  const v128_t key24 = wasm_i32x4_splat(static_cast<int>(key & kColourBits));
  const TConstWeights w(o);
  LaneRows<4>(
      a,
      [key24, w](const std::uint8_t* s, std::uint8_t* d) {
        const v128_t vs = Load(s);
        const v128_t keyed = KeyMask(vs, key24);
        // Four key pixels, as round a sprite's shape, leave the destination as it is.
        if (wasm_i32x4_all_true(keyed)) return;
        const v128_t vd = Load(d);
        Store(d, Select(keyed, vd, BlendConst(vs, vd, w)));
      },
      [key, o](const std::uint8_t* ps, std::uint8_t* pd) { TransparentOpacityPixel(ps, pd, key, o); });
}

}  // namespace

}  // namespace dib::kernels::blit

namespace dib::kernels::simd128 {

extern const TBlitKernels kBlit;
const TBlitKernels kBlit{blit::Alpha,         blit::CopyRows,    blit::Opacity,           blit::Masked,
                         blit::MaskedOpacity, blit::Transparent, blit::TransparentOpacity};

}  // namespace dib::kernels::simd128
