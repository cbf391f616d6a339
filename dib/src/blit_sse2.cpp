// SSE2 kernels: four pixels a step, the remaining pixels of a row by the scalar
// formulas. Loads and stores are unaligned and never reach past a row's end.
//
// The blends widen each byte to a 16-bit lane and compute
// (s * ws + d * wd) >> 8 with mullo, add and a logical shift, which is exact
// because no lane exceeds 65280. Blue, green and red take ws = w and
// wd = 255 - w; the alpha lane takes ws = 0 and wd = 256, which gives back the
// destination alpha unchanged, so no separate alpha merge is needed.
#include <emmintrin.h>

#include "blit_pixel.h"

namespace dib::kernels::blit {
namespace {

// Pixels 0-1 and 2-3 of a vector, one 16-bit lane per byte.
inline __m128i Low16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i High16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// (s * ws + d * wd) >> 8 per 16-bit lane.
inline __m128i Mix16(__m128i s, __m128i d, __m128i ws, __m128i wd)
{
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, ws), _mm_mullo_epi16(d, wd)), 8);
}

inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Lanes of blue, green, red all ones, alpha lanes zero.
inline __m128i ColourLanes() { return _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1); }
// 255 for blue, green, red; 256 for alpha: wd = this - ws.
inline __m128i DestWeightBase() { return _mm_set_epi16(256, 255, 255, 255, 256, 255, 255, 255); }

// Weights for one opacity o over two pixels of 16-bit lanes.
struct TConstWeights {
  __m128i Src, Dst;
  explicit TConstWeights(std::uint8_t o)
      : Src(_mm_and_si128(_mm_set1_epi16(o), ColourLanes())), Dst(_mm_sub_epi16(DestWeightBase(), Src))
  {
  }
};

// Four pixels blended with fixed weights; the destination alpha stays.
inline __m128i BlendConst(__m128i s, __m128i d, const TConstWeights& w)
{
  return _mm_packus_epi16(Mix16(Low16(s), Low16(d), w.Src, w.Dst), Mix16(High16(s), High16(d), w.Src, w.Dst));
}

// Each pixel's alpha copied into its four lanes.
inline __m128i SpreadAlpha16(__m128i v16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, 0xFF), 0xFF); }

// Two pixels blended with per-pixel weights a16 (alpha lanes ignored).
inline __m128i MixByAlpha16(__m128i s16, __m128i d16, __m128i a16)
{
  const __m128i ws = _mm_and_si128(a16, ColourLanes());
  return Mix16(s16, d16, ws, _mm_sub_epi16(DestWeightBase(), ws));
}

// Lanes of key pixels all ones: blue, green, red compared, alpha ignored.
inline __m128i KeyMask(__m128i s, __m128i key)
{
  return _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(static_cast<int>(kColourBits))), key);
}

// where mask: a, else b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b)
{
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

void Alpha(const TBlitArgs& a)
{
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaBits));
  SimdRows<4>(
      a, [alpha](const std::uint8_t* s, std::uint8_t* d) { Store(d, Select(alpha, Load(s), Load(d))); }, AlphaPixel);
}

void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  const TConstWeights w(o);
  SimdRows<4>(
      a, [w](const std::uint8_t* s, std::uint8_t* d) { Store(d, BlendConst(Load(s), Load(d), w)); },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
}

void Masked(const TBlitArgs& a)
{
  SimdRows<4>(
      a,
      [](const std::uint8_t* s, std::uint8_t* d) {
        const __m128i vs = Load(s), vd = Load(d);
        const __m128i sl = Low16(vs), sh = High16(vs);
        Store(d, _mm_packus_epi16(MixByAlpha16(sl, Low16(vd), SpreadAlpha16(sl)),
                                  MixByAlpha16(sh, High16(vd), SpreadAlpha16(sh))));
      },
      MaskedPixel);
}

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  const __m128i o16 = _mm_set1_epi16(o);
  SimdRows<4>(
      a,
      [o16](const std::uint8_t* s, std::uint8_t* d) {
        const __m128i vs = Load(s), vd = Load(d);
        const __m128i sl = Low16(vs), sh = High16(vs);
        const __m128i wl = _mm_srli_epi16(_mm_mullo_epi16(SpreadAlpha16(sl), o16), 8);
        const __m128i wh = _mm_srli_epi16(_mm_mullo_epi16(SpreadAlpha16(sh), o16), 8);
        Store(d, _mm_packus_epi16(MixByAlpha16(sl, Low16(vd), wl), MixByAlpha16(sh, High16(vd), wh)));
      },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
}

void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  const __m128i key24 = _mm_set1_epi32(static_cast<int>(key & kColourBits));
  const __m128i colour = _mm_set1_epi32(static_cast<int>(kColourBits));
  SimdRows<4>(
      a,
      [key24, colour](const std::uint8_t* s, std::uint8_t* d) {
        const __m128i copied = _mm_and_si128(Load(s), colour);
        Store(d, Select(_mm_cmpeq_epi32(copied, key24), Load(d), copied));
      },
      [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  const __m128i key24 = _mm_set1_epi32(static_cast<int>(key & kColourBits));
  const TConstWeights w(o);
  SimdRows<4>(
      a,
      [key24, w](const std::uint8_t* s, std::uint8_t* d) {
        const __m128i vs = Load(s);
        const __m128i keyed = KeyMask(vs, key24);
        // Four key pixels, as round a sprite's shape, leave the destination as it is.
        if (_mm_movemask_epi8(keyed) == 0xFFFF) return;
        const __m128i vd = Load(d);
        Store(d, Select(keyed, vd, BlendConst(vs, vd, w)));
      },
      [key, o](const std::uint8_t* ps, std::uint8_t* pd) { TransparentOpacityPixel(ps, pd, key, o); });
}

}  // namespace

}  // namespace dib::kernels::blit

namespace dib::kernels::sse2 {

extern const TBlitKernels kBlit;
const TBlitKernels kBlit{blit::Alpha,         blit::CopyRows,    blit::Opacity,           blit::Masked,
                         blit::MaskedOpacity, blit::Transparent, blit::TransparentOpacity};

}  // namespace dib::kernels::sse2
