// The channel formulas of the pixel kernels, written once and shared by the
// scalar reference and the scalar tails of the SIMD versions, together with the
// walk every kernel follows.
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
#include <type_traits>

#include "dib/kernels/blit.h"

static_assert(std::endian::native == std::endian::little, "pixel words are read as little-endian 0xAARRGGBB");

namespace dib::kernels::blit {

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

// One pixel of each routine: s and d point at the source and destination
// pixel. The two without parameters are function objects, which a walk that
// is handed one inlines (a function's address handed down a walk may stay a
// call).
inline constexpr auto AlphaPixel = [](const std::uint8_t* s, std::uint8_t* d) { d[kAlpha] = s[kAlpha]; };

inline void OpacityPixel(const std::uint8_t* s, std::uint8_t* d, std::uint8_t o) { BlendPixel(s, d, o); }

inline constexpr auto MaskedPixel = [](const std::uint8_t* s, std::uint8_t* d) { BlendPixel(s, d, s[kAlpha]); };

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

// The walk every kernel follows, written once: the rows (ForEachRow), the
// lanes of a SIMD set (LaneRows) and the pixels one by one (PixelRun, the
// scalar reference's whole row and every SIMD set's tail).

// Applies pixel(s, d) to n pixels from s and d onwards.
template <class Pixel>
inline void PixelRun(const std::uint8_t* s, std::uint8_t* d, std::int32_t n, Pixel pixel)
{
  for (std::int32_t i = 0; i < n; ++i, s += 4, d += 4) pixel(s, d);
}

// Calls row(src, dst, count) for every row. Between rows each pointer moves
// back by its Back from the end of the row just done; after the last row
// nothing moves, so no address outside the rows is ever formed.
template <class Row>
inline void ForEachRow(const TBlitArgs& a, Row row)
{
  // Locals: the stores of a row may alias the arguments for all the compiler knows.
  const std::uint8_t* s = a.Src;
  std::uint8_t* d = a.Dst;
  const std::int32_t count = a.Count, rows = a.Rows;
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(count) * 4;
  const std::ptrdiff_t srcStep = rowBytes - a.SrcBack;
  const std::ptrdiff_t dstStep = rowBytes - a.DstBack;
  for (std::int32_t r = 1;; ++r) {
    row(s, d, count);
    if (r >= rows) break;
    s += srcStep;
    d += dstStep;
  }
}

// The scalar walk: pixel(s, d) over every pixel of every row.
template <class Pixel>
inline void PixelRows(const TBlitArgs& a, Pixel pixel)
{
  ForEachRow(a, [pixel](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) { PixelRun(s, d, n, pixel); });
}

// The SIMD walk: on each row step(s, d) works Lanes pixels, two steps a turn
// and one more when Lanes pixels remain after the turns, and pixel(s, d) the
// last ones, fewer than Lanes. With Prefetch each turn first asks for the
// cache line one row further on, in source and destination; the last row
// asks for its own lines, so that no address past the rows is formed.
template <std::int32_t Lanes, bool Prefetch = false, class Step, class Pixel>
inline void LaneRows(const TBlitArgs& a, Step step, Pixel pixel)
{
  constexpr std::ptrdiff_t kBytes = 4 * Lanes;
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(a.Count) * 4;
  const std::ptrdiff_t nextSrc = rowBytes - a.SrcBack, nextDst = rowBytes - a.DstBack;
  // The last row's first pixels: from there each pointer asks for its own row.
  const std::uint8_t* lastSrc = a.Src + (a.Rows - 1) * nextSrc;
  const std::uint8_t* lastDst = a.Dst + (a.Rows - 1) * nextDst;
  ForEachRow(a, [=](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    const std::ptrdiff_t aheadSrc = s == lastSrc ? 0 : nextSrc, aheadDst = d == lastDst ? 0 : nextDst;
    for (; n >= 2 * Lanes; n -= 2 * Lanes, s += 2 * kBytes, d += 2 * kBytes) {
      if constexpr (Prefetch) {
        __builtin_prefetch(s + aheadSrc);
        __builtin_prefetch(d + aheadDst);
      }
      step(s, d);
      step(s + kBytes, d + kBytes);
    }
    if (n >= Lanes) {
      step(s, d);
      n -= Lanes, s += kBytes, d += kBytes;
    }
    PixelRun(s, d, n, pixel);
  });
}

}  // namespace

// Copy moves each row as one block; every kernel set shares it.
void CopyRows(const TBlitArgs& a);

}  // namespace dib::kernels::blit
