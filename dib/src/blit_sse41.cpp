// SSSE3 and SSE4.1 kernels (the x86-64-v2 level): four pixels a step, four
// steps a turn (SimdRows, blit_pixel.h), the remaining pixels of a row by the
// scalar formulas. Loads and stores are unaligned and never reach past a
// row's end; Transparent, whose few operations a step leave the
// destination's load a large share, reads the destination as a memory operand
// from aligned vectors instead (AlignedRows). This file is compiled for SSE4.1
// and its set is handed out only after the processor reported it.
//
// The kernels are bound by how many instructions the processor takes in a
// cycle, and the two-operand forms of SSE need a register copy for every value
// an instruction overwrites that is still wanted, so the steps are written to
// need few copies.
//
// The blends run on pmaddubsw, as the AVX2 kernels do, on half the width: the
// unsigned side is the pixels, source and destination bytes interleaved; the
// signed side is the weight pair (w, 255 - w) of each channel, which read as
// signed bytes is (w, -(w + 1)) when w < 128 and (w - 256, 255 - w) when
// w >= 128. One instruction gives
//   R = s * w + d * (255 - w) - 256 * X,  X = d when w < 128, else s,
// in -32640..32385, never saturating, and exactly
//   (s * w + d * (255 - w)) >> 8 = (R >> 8) + X
// with an arithmetic shift: R >> 8 lies in -128..126 and packs to signed bytes
// without saturating, and the byte sum with X (picked by pblendvb from the top
// bit of w) is the result, 0..254, without wrapping. The alpha lane takes the
// pair (0, 0) and the destination's alpha as X, so it comes back unchanged.
#include <smmintrin.h>
#include <tmmintrin.h>

#include <type_traits>

#include "blit_pixel.h"

namespace dib::kernels::blit {
namespace {

inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Four pixels for AlignedRows (blit_pixel.h).
struct TVector {
  static constexpr std::int32_t kLanes = 4;
  static __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static __m128i LoadAligned(const std::uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static void StoreAligned(std::uint8_t* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
};

// R >> 8 of four pixels from weight pairs, one pair per 16-bit lane in the
// order of the unpacked bytes: wLo for pixels 0-1, wHi for pixels 2-3. The
// blend is this plus X.
inline __m128i ShiftedSums(__m128i s, __m128i d, __m128i wLo, __m128i wHi)
{
  const __m128i lo = _mm_srai_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(s, d), wLo), 8);
  const __m128i hi = _mm_srai_epi16(_mm_maddubs_epi16(_mm_unpackhi_epi8(s, d), wHi), 8);
  return _mm_packs_epi16(lo, hi);
}

inline __m128i ColourBits() { return _mm_set1_epi32(static_cast<int>(kColourBits)); }

// Weight pairs (w, 255 - w) for blue, green, red and (0, 0) for alpha.
inline __m128i ConstPairs(std::uint8_t o)
{
  return _mm_xor_si128(_mm_set1_epi64x(static_cast<long long>(0x0000010101010101ull * o)),
                       _mm_set1_epi64x(0x0000FF00FF00FF00ll));
}

// Four pixels blended with a fixed weight o >= 128, from the pairs of
// 255 - o (ConstPairs(255 - o)). The pixels go in as (d, s), so that X is the
// second, the source, in every byte; the source's alpha is first replaced by
// the destination's, which the pair (0, 0) then passes. That needs one
// register copy fewer than picking X byte by byte: after the first blend, the
// pixels are only read by the unpacks and the add.
inline __m128i HeavyConstBlend(__m128i s, __m128i d, __m128i swapped)
{
  const __m128i x = _mm_blendv_epi8(s, d, _mm_set1_epi32(static_cast<int>(kAlphaBits)));
  return _mm_add_epi8(ShiftedSums(d, x, swapped, swapped), x);
}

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

// Four pixels blended with a weight of their own: byte K of each pixel of w
// is that pixel's weight. One pshufb spreads it over the pixel's blue, green
// and red bytes, clearing alpha: the top bits of (w, w, w, 0) pick X. With
// green flipped, (w, 255 - w, w, 0) holds both halves of the pair, and one
// pshufb for pixels 0-1 and one for 2-3 lay out their pairs, alpha's (0, 0)
// from the cleared byte. X is picked first, so that the spread is free to be
// flipped in place.
template <int K>
inline __m128i BlendPerPixel(__m128i s, __m128i d, __m128i w)
{
  constexpr char a = K, b = K + 4, c = K + 8, e = K + 12, z = -128;
  const __m128i spread = _mm_shuffle_epi8(w, _mm_setr_epi8(a, a, a, z, b, b, b, z, c, c, c, z, e, e, e, z));
  const __m128i x = _mm_blendv_epi8(d, s, spread);
  const __m128i both = _mm_xor_si128(spread, _mm_set1_epi32(0x0000FF00));
  const __m128i pairsLo = _mm_shuffle_epi8(both, _mm_setr_epi8(0, 1, 0, 1, 0, 1, 3, 3, 4, 5, 4, 5, 4, 5, 7, 7));
  const __m128i pairsHi =
      _mm_shuffle_epi8(both, _mm_setr_epi8(8, 9, 8, 9, 8, 9, 11, 11, 12, 13, 12, 13, 12, 13, 15, 15));
  return _mm_add_epi8(ShiftedSums(s, d, pairsLo, pairsHi), x);
}

void Alpha(const TBlitArgs& a)
{
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaBits));
  SimdRows<4>(
      a, [alpha](const std::uint8_t* s, std::uint8_t* d) { Store(d, _mm_blendv_epi8(Load(d), Load(s), alpha)); },
      AlphaPixel);
}

void Opacity(const TBlitArgs& a, std::uint8_t o)
{
  const __m128i w = ConstPairs(o), swapped = ConstPairs(static_cast<std::uint8_t>(255 - o));
  ByWeight(o, [&](auto heavy) {
    SimdRows<4>(
        a,
        [w, swapped](const std::uint8_t* s, std::uint8_t* d) {
          const __m128i vs = Load(s), vd = Load(d);
          if constexpr (decltype(heavy)::value)
            Store(d, HeavyConstBlend(vs, vd, swapped));
          else
            Store(d, _mm_add_epi8(ShiftedSums(vs, vd, w, w), vd));
        },
        [o](const std::uint8_t* ps, std::uint8_t* pd) { OpacityPixel(ps, pd, o); });
  });
}

void Masked(const TBlitArgs& a)
{
  SimdRows<4>(
      a,
      [](const std::uint8_t* s, std::uint8_t* d) {
        const __m128i vs = Load(s);
        Store(d, BlendPerPixel<kAlpha>(vs, Load(d), vs));
      },
      MaskedPixel);
}

void MaskedOpacity(const TBlitArgs& a, std::uint8_t o)
{
  // o in the upper 16-bit lane of each pixel, whose lower byte is red and upper alpha.
  const __m128i o16 = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(o) << 16));
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaBits));
  SimdRows<4>(
      a,
      [o16, alpha](const std::uint8_t* s, std::uint8_t* d) {
        const __m128i vs = Load(s);
        // (a * 256 * o) >> 16 = (a * o) >> 8 in byte 2 of each pixel, 0 in bytes 0 and 1.
        const __m128i w = _mm_mulhi_epu16(_mm_and_si128(vs, alpha), o16);
        Store(d, BlendPerPixel<2>(vs, Load(d), w));
      },
      [o](const std::uint8_t* ps, std::uint8_t* pd) { MaskedOpacityPixel(ps, pd, o); });
}

void Transparent(const TBlitArgs& a, std::uint32_t key)
{
  const __m128i key24 = _mm_set1_epi32(static_cast<int>(key & kColourBits));
  AlignedRows<TVector>(
      a,
      [key24](const std::uint8_t* s, __m128i vd) {
        const __m128i copied = _mm_and_si128(Load(s), ColourBits());
        return _mm_blendv_epi8(copied, vd, _mm_cmpeq_epi32(copied, key24));
      },
      [key](const std::uint8_t* ps, std::uint8_t* pd) { TransparentPixel(ps, pd, key); });
}

void TransparentOpacity(const TBlitArgs& a, std::uint32_t key, std::uint8_t o)
{
  const __m128i key24 = _mm_set1_epi32(static_cast<int>(key & kColourBits));
  const __m128i w = ConstPairs(o), swapped = ConstPairs(static_cast<std::uint8_t>(255 - o));
  ByWeight(o, [&](auto heavy) {
    SimdRows<4>(
        a,
        [key24, w, swapped](const std::uint8_t* s, std::uint8_t* d) {
          const __m128i vs = Load(s);
          const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(vs, ColourBits()), key24);
          // Four key pixels, as round a sprite's shape, leave the destination as it is.
          if (_mm_movemask_epi8(keyed) == 0xFFFF) return;
          const __m128i vd = Load(d);
          if constexpr (decltype(heavy)::value)
            Store(d, _mm_blendv_epi8(HeavyConstBlend(vs, vd, swapped), vd, keyed));
          else  // X = d: a key pixel adds nothing to its destination.
            Store(d, _mm_add_epi8(_mm_andnot_si128(keyed, ShiftedSums(vs, vd, w, w)), vd));
        },
        [key, o](const std::uint8_t* ps, std::uint8_t* pd) { TransparentOpacityPixel(ps, pd, key, o); });
  });
}

}  // namespace
}  // namespace dib::kernels::blit

namespace dib::kernels::sse41 {

extern const TBlitKernels kBlit;
const TBlitKernels kBlit{blit::Alpha,         blit::CopyRows,    blit::Opacity,           blit::Masked,
                         blit::MaskedOpacity, blit::Transparent, blit::TransparentOpacity};

}  // namespace dib::kernels::sse41
