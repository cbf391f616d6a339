// AVX2 kernels: eight pixels a step, two steps a turn, the remaining pixels of
// a row by the scalar formulas. Loads and stores are unaligned and never reach
// past a row's end. This file is compiled with -mavx2 and its set is handed out
// only after the processor reported AVX2.
//
// The blends run on vpmaddubsw, which multiplies unsigned bytes by signed bytes
// and adds neighbouring products. The unsigned side is the pixels, source and
// destination bytes interleaved; the signed side is the weight pair
// (w, 255 - w) of each channel. Read as signed bytes that pair is
// (w, -(w + 1)) when w < 128 and (w - 256, 255 - w) when w >= 128, so one
// instruction gives
//   R = s * w + d * (255 - w) - 256 * X,  X = d when w < 128, else s,
// which lies in -32640..32385 and never saturates. Hence, exactly,
//   (s * w + d * (255 - w)) >> 8 = (R >> 8) + X
// with an arithmetic shift: R >> 8 lies in -128..126 and packs to signed bytes
// without saturating, and the byte sum with X (chosen from s or d by the top
// bit of w) is the result, 0..254, without wrapping. The alpha lane takes the
// pair (0, 0) and the destination's alpha as X, so it comes back unchanged
// without a separate merge. Unpack, pshufb and pack all work within 128-bit
// halves, so pixels come back in their places.
#include <immintrin.h>

#include <type_traits>

#include "blit_pixel.h"

namespace dib::kernels::blit {
namespace {

inline __m256i Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// R >> 8 of eight pixels from weight pairs, one pair per 16-bit lane in the
// order of the unpacked bytes: wLo for pixels 0-1 (4-5), wHi for pixels 2-3
// (6-7). The blend is this plus X.
inline __m256i ShiftedSums(__m256i s, __m256i d, __m256i wLo, __m256i wHi)
{
  const __m256i lo = _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(s, d), wLo), 8);
  const __m256i hi = _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(s, d), wHi), 8);
  return _mm256_packs_epi16(lo, hi);
}

// Eight pixels blended from weight pairs. Where a byte of `heavy` has its top
// bit set (a weight of 128 or more) X is the source byte, elsewhere the
// destination byte.
inline __m256i BlendPairs(__m256i s, __m256i d, __m256i wLo, __m256i wHi, __m256i heavy)
{
  return _mm256_add_epi8(ShiftedSums(s, d, wLo, wHi), _mm256_blendv_epi8(d, s, heavy));
}

inline __m256i ColourBits() { return _mm256_set1_epi32(static_cast<int>(kColourBits)); }

// Weight pairs (w, 255 - w) for blue, green, red and (0, 0) for alpha, from
// weight bytes spread as (w, w) and (0, 0).
inline __m256i PairUp(__m256i spread) { return _mm256_xor_si256(spread, _mm256_set1_epi64x(0x0000FF00FF00FF00ll)); }

inline __m256i ConstPairs(std::uint8_t o)
{
  return PairUp(_mm256_set1_epi64x(static_cast<long long>(0x0000010101010101ull * o)));
}

// `heavy` for a fixed weight o >= 128: blue, green and red.
inline __m256i ConstHeavy() { return _mm256_set1_epi32(0x00808080); }

// With a fixed weight below 128, X is the destination in every byte; the
// kernels with a fixed weight run one loop for either case.
template <class Body>
inline void ByWeight(std::uint8_t o, Body body)
{
  if (o >= 128)
    body(std::true_type{});
  else
    body(std::false_type{});
}

// Eight pixels blended with a weight of their own: byte k of each pixel of w
// is that pixel's weight. One pshufb spreads it over the pixel's blue, green
// and red bytes, clearing alpha: (w, w, w, 0) is at once `heavy` and, unpacked
// with its complement (255 - w, 255 - w, 255 - w, 0), the weight pairs.
template <int K>
inline __m256i BlendPerPixel(__m256i s, __m256i d, __m256i w)
{
  constexpr char a = K, b = K + 4, c = K + 8, e = K + 12, z = -128;
  const __m256i spread = _mm256_shuffle_epi8(w, _mm256_setr_epi8(a, a, a, z, b, b, b, z, c, c, c, z, e, e, e, z, a, a,
                                                                 a, z, b, b, b, z, c, c, c, z, e, e, e, z));
  const __m256i rest = _mm256_xor_si256(spread, ColourBits());
  return BlendPairs(s, d, _mm256_unpacklo_epi8(spread, rest), _mm256_unpackhi_epi8(spread, rest), spread);
}

void Alpha(const TBlitArgs& a)
{
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaBits));
  SimdRows<8>(
      a, [alpha](const std::uint8_t* s, std::uint8_t* d) { Store(d, _mm256_blendv_epi8(Load(d), Load(s), alpha)); },
      AlphaPixel);
}

void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  const __m256i w = ConstPairs(o);
  ByWeight(o, [&](auto heavy) {
    SimdRows<8>(
        a,
        [w](const std::uint8_t* s, std::uint8_t* d) {
          const __m256i vs = Load(s), vd = Load(d);
          if constexpr (decltype(heavy)::value)
            Store(d, BlendPairs(vs, vd, w, w, ConstHeavy()));
          else
            Store(d, _mm256_add_epi8(ShiftedSums(vs, vd, w, w), vd));
        },
        [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
  });
}

void Masked(const TBlitArgs& a)
{
  SimdRows<8>(
      a,
      [](const std::uint8_t* s, std::uint8_t* d) {
        const __m256i vs = Load(s);
        Store(d, BlendPerPixel<kAlpha>(vs, Load(d), vs));
      },
      MaskedPixel);
}

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  // o in the upper 16-bit lane of each pixel, whose lower byte is red and upper alpha.
  const __m256i o16 = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(o) << 16));
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaBits));
  SimdRows<8>(
      a,
      [o16, alpha](const std::uint8_t* s, std::uint8_t* d) {
        const __m256i vs = Load(s);
        // (a * 256 * o) >> 16 = (a * o) >> 8 in byte 2 of each pixel, 0 in bytes 0 and 1.
        const __m256i w = _mm256_mulhi_epu16(_mm256_and_si256(vs, alpha), o16);
        Store(d, BlendPerPixel<2>(vs, Load(d), w));
      },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
}

void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  const __m256i key24 = _mm256_set1_epi32(static_cast<int>(key & kColourBits));
  SimdRows<8>(
      a,
      [key24](const std::uint8_t* s, std::uint8_t* d) {
        const __m256i copied = _mm256_and_si256(Load(s), ColourBits());
        const __m256i keyed = _mm256_cmpeq_epi32(copied, key24);
        Store(d, _mm256_blendv_epi8(copied, Load(d), keyed));
      },
      [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  const __m256i key24 = _mm256_set1_epi32(static_cast<int>(key & kColourBits));
  const __m256i w = ConstPairs(o);
  ByWeight(o, [&](auto heavy) {
    SimdRows<8>(
        a,
        [key24, w](const std::uint8_t* s, std::uint8_t* d) {
          const __m256i vs = Load(s);
          const __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(vs, ColourBits()), key24);
          // Eight key pixels, as round a sprite's shape, leave the destination as it is.
          if (_mm256_movemask_epi8(keyed) == -1) return;
          const __m256i vd = Load(d);
          if constexpr (decltype(heavy)::value)
            Store(d, _mm256_blendv_epi8(BlendPairs(vs, vd, w, w, ConstHeavy()), vd, keyed));
          else  // X = d: a key pixel adds nothing to its destination.
            Store(d, _mm256_add_epi8(_mm256_andnot_si256(keyed, ShiftedSums(vs, vd, w, w)), vd));
        },
        [key, o](const std::uint8_t* ps, std::uint8_t* pd) { TransparentOpacityPixel(ps, pd, key, o); });
  });
}

}  // namespace

}  // namespace dib::kernels::blit

namespace dib::kernels::avx2 {

extern const TBlitKernels kBlit;
const TBlitKernels kBlit{blit::Alpha,         blit::CopyRows,    blit::Opacity,           blit::Masked,
                         blit::MaskedOpacity, blit::Transparent, blit::TransparentOpacity};

}  // namespace dib::kernels::avx2
