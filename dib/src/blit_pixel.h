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

// The rows in the order of their addresses. Draw passes the top row first
// and rows are stored bottom-up, so its rows run backwards in memory; the
// hardware prefetchers follow a stream upwards, so they would fetch past the
// end of each row into the row just done and start afresh at the next. The
// rows are independent of each other (overlapping source and destination have
// no defined result), so the walk starts at the row lowest in memory.
struct TRowOrder {
  const std::uint8_t* Src;
  std::uint8_t* Dst;
  std::ptrdiff_t SrcStep, DstStep;  // from the start of a row to that of the next
};

inline TRowOrder InAddressOrder(const TBlitArgs& a)
{
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(a.Count) * 4;
  TRowOrder o{a.Src, a.Dst, rowBytes - a.SrcBack, rowBytes - a.DstBack};
  if (o.DstStep < 0) {
    const std::ptrdiff_t last = a.Rows - 1;
    o.Src += o.SrcStep * last;
    o.Dst += o.DstStep * last;
    o.SrcStep = -o.SrcStep;
    o.DstStep = -o.DstStep;
  }
  return o;
}

// Calls row(src, dst, count) for every row, in the order of their addresses;
// after the last row nothing moves, so no address outside the rows is ever
// formed.
template <class Row>
inline void ForEachRow(const TBlitArgs& a, Row row)
{
  // Locals: the stores of a row may alias the arguments for all the compiler knows.
  const TRowOrder o = InAddressOrder(a);
  const std::uint8_t* s = o.Src;
  std::uint8_t* d = o.Dst;
  const std::int32_t count = a.Count, rows = a.Rows;
  for (std::int32_t r = 1;; ++r) {
    row(s, d, count);
    if (r >= rows) break;
    s += o.SrcStep;
    d += o.DstStep;
  }
}

// The scalar walk: pixel(s, d) over every pixel of every row.
template <class Pixel>
inline void PixelRows(const TBlitArgs& a, Pixel pixel)
{
  ForEachRow(a, [pixel](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) { PixelRun(s, d, n, pixel); });
}

// The SIMD walk: on each row step(s, d) works Lanes pixels, one cache line of
// 64 bytes a turn, then steps while whole ones fit, and pixel(s, d) the last
// ones, fewer than Lanes. With Prefetch each turn first asks for the cache
// line one row further on, in source and destination; the last row asks for
// its own lines, so that no address past the rows is formed.
template <std::int32_t Lanes, bool Prefetch = false, class Step, class Pixel>
inline void LaneRows(const TBlitArgs& a, Step step, Pixel pixel)
{
  constexpr std::int32_t kLine = 16;  // pixels per cache line
  static_assert(kLine % Lanes == 0);
  const TRowOrder o = InAddressOrder(a);
  // The last row's first pixels: from there each pointer asks for its own row.
  const std::uint8_t* lastSrc = o.Src + (a.Rows - 1) * o.SrcStep;
  const std::uint8_t* lastDst = o.Dst + (a.Rows - 1) * o.DstStep;
  const std::ptrdiff_t nextSrc = o.SrcStep, nextDst = o.DstStep;
  ForEachRow(a, [=](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    const std::ptrdiff_t aheadSrc = s == lastSrc ? 0 : nextSrc, aheadDst = d == lastDst ? 0 : nextDst;
    for (; n >= kLine; n -= kLine, s += 4 * kLine, d += 4 * kLine) {
      if constexpr (Prefetch) {
        __builtin_prefetch(s + aheadSrc);
        __builtin_prefetch(d + aheadDst);
      }
      for (std::int32_t k = 0; k < kLine; k += Lanes) step(s + 4 * k, d + 4 * k);
    }
    for (; n >= Lanes; n -= Lanes, s += 4 * Lanes, d += 4 * Lanes) step(s, d);
    PixelRun(s, d, n, pixel);
  });
}

// Each turn of a SIMD walk may also prefetch the cache line one row further
// on, in source and destination. With the rows in address order the hardware
// prefetchers keep pace while a region's whole rows sit in the caches, and a
// prefetch of each line would only cost; it pays for a region of this many
// pixels or more (4 MiB a surface, 8 MiB for source and destination, beyond
// the second-level caches) and for a region that is a part of a wider
// destination (a sprite drawn into a back buffer): its rows are short runs
// apart from each other, in memory that other drawing has pushed out of the
// near caches.
inline constexpr std::int64_t kPrefetchPixels = std::int64_t{1} << 20;

inline bool Prefetches(const TBlitArgs& a)
{
  const bool wholeRows = a.DstBack == 2 * a.Count * 4;
  return !wholeRows || static_cast<std::int64_t>(a.Count) * a.Rows >= kPrefetchPixels;
}

// The walk of every SIMD set: LaneRows, prefetching where Prefetches says.
template <std::int32_t Lanes, class Step, class Pixel>
inline void SimdRows(const TBlitArgs& a, Step step, Pixel pixel)
{
  if (Prefetches(a))
    LaneRows<Lanes, true>(a, step, pixel);
  else
    LaneRows<Lanes, false>(a, step, pixel);
}

// The walk of a SIMD set whose vectors V (V::Load, V::LoadAligned, V::Store,
// V::StoreAligned; V::kLanes pixels) are best read from aligned destination
// memory, as legacy SSE, which takes a memory operand only when it is
// aligned. On a row of at least kLanes pixels whose destination lies on
// 4-byte boundaries, blend(s, vd), the row's pixels at s blended onto vd,
// runs first on the row's first and its last kLanes pixels, then on the
// aligned vectors between them; the first and last results are stored after
// those. Every result comes from the pixels as they were, so the vectors that
// overlap store the same pixels, and no row goes pixel by pixel at its ends.
// Shorter rows go pixel by pixel, other rows through SimdRows. Prefetching
// follows Prefetches, as in SimdRows.
template <class V, class Blend, class Pixel>
inline void AlignedRows(const TBlitArgs& a, Blend blend, Pixel pixel)
{
  constexpr std::int32_t kLanes = V::kLanes, kLine = 16;  // pixels per cache line
  constexpr std::uintptr_t kAlign = 4 * kLanes;
  static_assert(kLine % kLanes == 0);
  const auto step = [blend](const std::uint8_t* s, std::uint8_t* d) { V::Store(d, blend(s, V::Load(d))); };
  const auto aligned = [blend](const std::uint8_t* s, std::uint8_t* d) {
    V::StoreAligned(d, blend(s, V::LoadAligned(d)));
  };
  const TRowOrder o = InAddressOrder(a);
  const std::uint8_t* lastRowSrc = o.Src + (a.Rows - 1) * o.SrcStep;
  const std::uint8_t* lastRowDst = o.Dst + (a.Rows - 1) * o.DstStep;
  const bool prefetch = Prefetches(a);
  ForEachRow(a, [&](const std::uint8_t* s, std::uint8_t* d, std::int32_t n) {
    if (n < kLanes) return PixelRun(s, d, n, pixel);
    if ((reinterpret_cast<std::uintptr_t>(d) & 3) != 0) {
      for (; n >= kLanes; n -= kLanes, s += 4 * kLanes, d += 4 * kLanes) step(s, d);
      return PixelRun(s, d, n, pixel);
    }
    const std::ptrdiff_t aheadSrc = s == lastRowSrc ? 0 : o.SrcStep, aheadDst = d == lastRowDst ? 0 : o.DstStep;
    // The parts of a vector before the first aligned one and after the last.
    const std::int32_t head =
        static_cast<std::int32_t>(((kAlign - (reinterpret_cast<std::uintptr_t>(d) & (kAlign - 1))) & (kAlign - 1)) / 4);
    const bool ragged = head != 0 || (n - head) % kLanes != 0;
    std::uint8_t* const firstDst = d;
    std::uint8_t* const lastDst = d + 4 * static_cast<std::ptrdiff_t>(n - kLanes);
    decltype(V::Load(d)) first{}, last{};
    if (ragged) {
      first = blend(s, V::Load(firstDst));
      last = blend(s + 4 * static_cast<std::ptrdiff_t>(n - kLanes), V::Load(lastDst));
    }
    s += 4 * head;
    d += 4 * head;
    n -= head;
    if (prefetch) {
      for (; n >= kLine; n -= kLine, s += 4 * kLine, d += 4 * kLine) {
        __builtin_prefetch(s + aheadSrc);
        __builtin_prefetch(d + aheadDst);
        for (std::int32_t k = 0; k < kLine; k += kLanes) aligned(s + 4 * k, d + 4 * k);
      }
    } else {
      for (; n >= kLine; n -= kLine, s += 4 * kLine, d += 4 * kLine)
        for (std::int32_t k = 0; k < kLine; k += kLanes) aligned(s + 4 * k, d + 4 * k);
    }
    for (; n >= kLanes; n -= kLanes, s += 4 * kLanes, d += 4 * kLanes) aligned(s, d);
    if (ragged) {
      V::Store(firstDst, first);
      V::Store(lastDst, last);
    }
  });
}

}  // namespace

// Copy moves each row as one block; every kernel set shares it.
void CopyRows(const TBlitArgs& a);

}  // namespace dib::kernels::blit
