// AVX2 kernels: eight pixels a step, the remaining pixels of a row by the scalar
// formulas. Loads and stores are unaligned and never reach past a row's end.
// This file is compiled with -mavx2 and its set is handed out only after the
// processor reported AVX2.
//
// The blends are those of the SSE2 file on twice the width: each byte widened
// to a 16-bit lane, (s * ws + d * wd) >> 8 exact in 16 bits, blue, green, red
// weighted w and 255 - w, the alpha lane 0 and 256 so the destination alpha
// comes back unchanged. Unpack and pack both work within 128-bit halves, so
// pixels come back in their places.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "blit_kernels_pixel.h"

namespace dib::kernels {
namespace detail {
namespace {

inline __m256i Low16(__m256i v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
inline __m256i High16(__m256i v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }

// (s * ws + d * wd) >> 8 per 16-bit lane.
inline __m256i Mix16(__m256i s, __m256i d, __m256i ws, __m256i wd) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(s, ws), _mm256_mullo_epi16(d, wd)), 8);
}

inline __m256i Load(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store(std::uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Lanes of blue, green, red all ones, alpha lanes zero.
inline __m256i ColourLanes() { return _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll); }
// 255 for blue, green, red; 256 for alpha: wd = this - ws.
inline __m256i DestWeightBase() { return _mm256_set1_epi64x(0x010000FF00FF00FFll); }

struct TConstWeights {
  __m256i Src, Dst;
  explicit TConstWeights(std::uint8_t o)
      : Src(_mm256_and_si256(_mm256_set1_epi16(o), ColourLanes())),
        Dst(_mm256_sub_epi16(DestWeightBase(), Src)) {}
};

// Eight pixels blended with fixed weights; the destination alpha stays.
inline __m256i BlendConst(__m256i s, __m256i d, const TConstWeights& w) {
  return _mm256_packus_epi16(Mix16(Low16(s), Low16(d), w.Src, w.Dst),
                             Mix16(High16(s), High16(d), w.Src, w.Dst));
}

// Each pixel's alpha copied into its four lanes.
inline __m256i SpreadAlpha16(__m256i v16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v16, 0xFF), 0xFF);
}

// Pixels blended with per-pixel weights a16 (alpha lanes ignored).
inline __m256i MixByAlpha16(__m256i s16, __m256i d16, __m256i a16) {
  const __m256i ws = _mm256_and_si256(a16, ColourLanes());
  return Mix16(s16, d16, ws, _mm256_sub_epi16(DestWeightBase(), ws));
}

inline __m256i ColourBits() { return _mm256_set1_epi32(static_cast<int>(kColourBits)); }

void Alpha(const TBlitArgs& a) {
  ForEachRow(a, [](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaBits));
    for (; n >= 8; n -= 8, s += 32, d += 32) Store(d, _mm256_blendv_epi8(Load(d), Load(s), alpha));
    PixelRun(s, d, n, AlphaPixel);
  });
}

void Opacity(const TBlitArgs& a, std::uint8_t o) {
  const TConstWeights w(o);
  ForEachRow(a, [&w, o](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    for (; n >= 8; n -= 8, s += 32, d += 32) Store(d, BlendConst(Load(s), Load(d), w));
    PixelRun(s, d, n, [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
  });
}

void Masked(const TBlitArgs& a) {
  ForEachRow(a, [](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    for (; n >= 8; n -= 8, s += 32, d += 32) {
      const __m256i vs = Load(s), vd = Load(d);
      const __m256i sl = Low16(vs), sh = High16(vs);
      Store(d, _mm256_packus_epi16(MixByAlpha16(sl, Low16(vd), SpreadAlpha16(sl)),
                                   MixByAlpha16(sh, High16(vd), SpreadAlpha16(sh))));
    }
    PixelRun(s, d, n, MaskedPixel);
  });
}

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o) {
  const __m256i o16 = _mm256_set1_epi16(o);
  ForEachRow(a, [o16, o](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    for (; n >= 8; n -= 8, s += 32, d += 32) {
      const __m256i vs = Load(s), vd = Load(d);
      const __m256i sl = Low16(vs), sh = High16(vs);
      const __m256i wl = _mm256_srli_epi16(_mm256_mullo_epi16(SpreadAlpha16(sl), o16), 8);
      const __m256i wh = _mm256_srli_epi16(_mm256_mullo_epi16(SpreadAlpha16(sh), o16), 8);
      Store(d, _mm256_packus_epi16(MixByAlpha16(sl, Low16(vd), wl),
                                   MixByAlpha16(sh, High16(vd), wh)));
    }
    PixelRun(s, d, n,
             [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
  });
}

void Transparent(const TBlitArgs& a, std::uint32_t key) {
  const __m256i key24 = _mm256_set1_epi32(static_cast<int>(key & kColourBits));
  ForEachRow(a, [key24, key](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    for (; n >= 8; n -= 8, s += 32, d += 32) {
      const __m256i copied = _mm256_and_si256(Load(s), ColourBits());
      const __m256i keyed = _mm256_cmpeq_epi32(copied, key24);
      const int bits = _mm256_movemask_epi8(keyed);
      if (bits == -1) continue;
      Store(d, bits == 0 ? copied : _mm256_blendv_epi8(copied, Load(d), keyed));
    }
    PixelRun(s, d, n,
             [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
  });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o) {
  const __m256i key24 = _mm256_set1_epi32(static_cast<int>(key & kColourBits));
  const TConstWeights w(o);
  ForEachRow(a, [key24, &w, key, o](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    for (; n >= 8; n -= 8, s += 32, d += 32) {
      const __m256i vs = Load(s);
      const __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(vs, ColourBits()), key24);
      if (_mm256_movemask_epi8(keyed) == -1) continue;
      const __m256i vd = Load(d);
      Store(d, _mm256_blendv_epi8(BlendConst(vs, vd, w), vd, keyed));
    }
    PixelRun(s, d, n, [key, o](const std::uint8_t* ps, std::uint8_t* pd) {
      TransparentOpacityPixel(ps, pd, key, o);
    });
  });
}

}  // namespace

const TKernelSet kAvx2Set = {
    "avx2", Alpha, CopyRows, Opacity, Masked, MaskedOpacity, Transparent, TransparentOpacity,
};

}  // namespace detail
}  // namespace dib::kernels

#endif
