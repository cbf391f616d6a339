// The channel formulas of the pixel kernels, written once and shared by the
// scalar reference and the scalar tails of the SIMD versions, together with the
// row walk every kernel follows.
//
// Conventions: a pixel is four bytes blue, green, red, alpha; read as a
// little-endian 32-bit word it is 0xAARRGGBB. Products are unsigned and the
// shift by 8 truncates: weights w and 255 - w add up to 255, yet the sum is
// divided by 256, so a full weight passes 255/256 of the source and a zero
// weight still takes 1/256 off the destination. No intermediate exceeds
// 255 * 255 = 65025, so 16-bit lanes hold every value exactly.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dib/blit_kernels.h"

static_assert(std::endian::native == std::endian::little, "pixel words are read as little-endian 0xAARRGGBB");

namespace dib::kernels::detail {

// Internal linkage on purpose: the AVX2 file is compiled with -mavx2, and an
// inline function shared by name across files could reach the other files in
// its AVX2 form.
namespace {

inline constexpr std::uint32_t kColourBits = 0x00FFFFFFu;
inline constexpr std::uint32_t kAlphaBits = 0xFF000000u;
inline constexpr int kBlue = 0, kGreen = 1, kRed = 2, kAlpha = 3;

// d := (s * w + d * (255 - w)) >> 8, truncated.
constexpr std::uint8_t BlendChannel(std::uint32_t s, std::uint32_t d, std::uint32_t w)
{
  return static_cast<std::uint8_t>((s * w + d * (255u - w)) >> 8);
}

// w := (a * o) >> 8: source alpha a scaled by the opacity o.
constexpr std::uint8_t MaskedWeight(std::uint32_t a, std::uint32_t o)
{
  return static_cast<std::uint8_t>((a * o) >> 8);
}

// p is a key pixel when its blue, green and red equal the key's; alpha bytes never count.
constexpr bool IsKey(std::uint32_t p, std::uint32_t key) { return ((p ^ key) & kColourBits) == 0; }

// A keyed copy arrives with the source's blue, green, red and alpha 0.
constexpr std::uint32_t KeyedCopy(std::uint32_t p) { return p & kColourBits; }

inline std::uint32_t LoadPixel(const std::uint8_t* p)
{
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void StorePixel(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Blue, green and red of d blended towards s with weight w; d's alpha stays.
inline void BlendPixel(const std::uint8_t* s, std::uint8_t* d, std::uint32_t w)
{
  d[kBlue] = BlendChannel(s[kBlue], d[kBlue], w);
  d[kGreen] = BlendChannel(s[kGreen], d[kGreen], w);
  d[kRed] = BlendChannel(s[kRed], d[kRed], w);
}

// One pixel of each routine: s and d point at the source and destination pixel.
inline void AlphaPixel(const std::uint8_t* s, std::uint8_t* d) { d[kAlpha] = s[kAlpha]; }

inline void OpacityPixel(const std::uint8_t* s, std::uint8_t* d, std::uint8_t o) { BlendPixel(s, d, o); }

inline void MaskedPixel(const std::uint8_t* s, std::uint8_t* d) { BlendPixel(s, d, s[kAlpha]); }

inline void MaskedOpacityPixel(const std::uint8_t* s, std::uint8_t* d, std::uint8_t o)
{
  BlendPixel(s, d, MaskedWeight(s[kAlpha], o));
}

inline void TransparentPixel(const std::uint8_t* s, std::uint8_t* d, std::uint32_t key)
{
  const std::uint32_t p = LoadPixel(s);
  if (!IsKey(p, key)) StorePixel(d, KeyedCopy(p));
}

inline void TransparentOpacityPixel(const std::uint8_t* s, std::uint8_t* d, std::uint32_t key, std::uint8_t o)
{
  if (!IsKey(LoadPixel(s), key)) BlendPixel(s, d, o);
}

// Applies pixel(s, d) to n pixels from s and d onwards.
template <class Pixel>
inline void PixelRun(const std::uint8_t* s, std::uint8_t* d, std::int32_t n, Pixel pixel)
{
  for (std::int32_t i = 0; i < n; ++i, s += 4, d += 4) pixel(s, d);
}

// Calls row(src, dst, count) for every row. Between rows each pointer moves back
// by its Back from the end of the row just done; after the last row nothing
// moves, so no address outside the rows is ever formed.
template <class Row>
inline void ForEachRow(const TBlitArgs& a, Row row)
{
  const std::uint8_t* s = a.Src;
  std::uint8_t* d = a.Dst;
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(a.Count) * 4;
  std::ptrdiff_t srcStep = rowBytes - a.SrcBack;
  std::ptrdiff_t dstStep = rowBytes - a.DstBack;
  if (dstStep < 0) {
    s += srcStep * (a.Rows - 1);
    d += dstStep * (a.Rows - 1);
    srcStep = -srcStep;
    dstStep = -dstStep;
  }
  for (std::int32_t r = 1;; ++r) {
    row(s, d, a.Count);
    if (r >= a.Rows) break;
    s += srcStep;
    d += dstStep;
  }
}

}  // namespace

// Copy moves each row as one block; every kernel set shares it.
void CopyRows(const TBlitArgs& a);

// The sets, constant-initialised so that no code of a SIMD file runs before
// the processor was checked.
extern const TKernelSet kScalarSet;
#if defined(__x86_64__) || defined(__i386__)
extern const TKernelSet kSse2Set;
extern const TKernelSet kSse41Set;
extern const TKernelSet kAvx2Set;
#endif
#if defined(__aarch64__)
extern const TKernelSet kNeonSet;
#endif

}  // namespace dib::kernels::detail
