// The channel formulas of the filter, written once and shared by the scalar
// kernel and the scalar edges of the SIMD one. All arithmetic is unsigned or
// explicitly wrapped: the 16-bit sums are residues modulo 65536, and no
// division can trap.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dib/kernels/filter.h"

namespace dib::kernels::filter {

// Internal linkage on purpose: the AVX2 file is compiled with -mavx2.
namespace {

// A channel sum kept modulo 2^32, read modulo 65536 as signed 16-bit
// (the conversion wraps in C++20).
constexpr std::int16_t WrapSum(std::uint32_t sum) { return static_cast<std::int16_t>(sum & 0xFFFFu); }

// The channel value: 255 or more gives 255, 0 or less gives 0.
constexpr std::uint8_t ClampChannel(std::int32_t v)
{
  return static_cast<std::uint8_t>(v >= 255 ? 255 : v <= 0 ? 0 : v);
}

// Truncating division of a 16-bit sum n by a fixed 16-bit divisor e != 0,
// clamped to 0..255. A quotient of opposite signs is 0 or less and clamps to
// 0. Otherwise |n| / |e| = (|n| x m) >> 32 with m = ceil(2^32 / |e|): the
// error |n| (m - 2^32 / |e|) / 2^32 stays below 2^-17 < 1 / |e| for
// |n|, |e| <= 32768, so the floor is exact. -32768 / -1 gives 32768, hence 255.
struct TDivider {
  std::uint64_t Magic = 0;  // ceil(2^32 / |e|), up to 2^32
  bool Negative = false;    // e < 0
};

constexpr TDivider MakeDivider(std::int16_t e)
{
  const std::uint64_t magnitude = e < 0 ? std::uint64_t(-std::int32_t{e}) : std::uint64_t(e);
  return {((std::uint64_t{1} << 32) + magnitude - 1) / magnitude, e < 0};
}

constexpr std::uint8_t DivideClamp(std::int16_t n, const TDivider& d)
{
  if ((n < 0) != d.Negative) return 0;
  const std::uint64_t magnitude = n < 0 ? std::uint64_t(-std::int32_t{n}) : std::uint64_t(n);
  const std::uint64_t q = (magnitude * d.Magic) >> 32;
  return q >= 255 ? 255 : static_cast<std::uint8_t>(q);
}

// The kernel as 32-bit residues: products and sums wrap modulo 2^32, and
// their low 16 bits are the 16-bit modular results.
struct TResidues {
  std::uint32_t Weights[9];
  std::uint32_t Bias[3];  // blue, green, red
};

// One inner pixel at byte offset x of its row; above and below are the rows
// above and below it as the picture is seen.
template <bool Divide>
inline void FilterPixel(const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below,
                        std::uint8_t* out, std::size_t x, const TResidues& k, const TDivider& divider)
{
  const std::uint32_t* w = k.Weights;
  for (std::size_t ch = 0; ch < 3; ++ch) {
    const std::size_t l = x - 4 + ch, m = x + ch, r = x + 4 + ch;
    const std::uint32_t sum = k.Bias[ch] + w[0] * above[l] + w[1] * above[m] + w[2] * above[r] + w[3] * mid[l] +
                              w[4] * mid[m] + w[5] * mid[r] + w[6] * below[l] + w[7] * below[m] + w[8] * below[r];
    if constexpr (Divide)
      out[m] = DivideClamp(WrapSum(sum), divider);
    else
      out[m] = ClampChannel(WrapSum(sum));
  }
  out[x + 3] = mid[x + 3];
}

inline TResidues MakeResidues(const TFilterArgs& a)
{
  TResidues k{};
  for (int i = 0; i < 9; ++i) k.Weights[i] = static_cast<std::uint32_t>(a.Weights[i]);
  for (int i = 0; i < 3; ++i) k.Bias[i] = static_cast<std::uint32_t>(a.Bias[i]);
  return k;
}

// Walks the inner rows in storage order. On each row, block(above, mid,
// below, out, x) works Pixels pixels from byte offset x on for as long as
// their right-hand taps stay inside the row, and FilterPixel works the rest.
// Rows are stored bottom-up, so the row above as the picture is seen is the
// next stored row.
template <std::size_t Pixels, bool Divide, class Block>
inline void WalkInnerRows(const TFilterArgs& a, const TDivider& divider, Block block)
{
  const TResidues k = MakeResidues(a);
  const std::size_t stride = std::size_t(a.Width) * 4;
  const std::size_t end = (std::size_t(a.Width) - 1) * 4;
  for (std::int32_t row = 1; row < a.Height - 1; ++row) {
    const std::uint8_t* mid = a.Src + row * stride;
    const std::uint8_t* above = mid + stride;
    const std::uint8_t* below = mid - stride;
    std::uint8_t* out = a.Dst + row * stride;
    std::size_t x = 4;
    if constexpr (Pixels > 0)
      for (; x + 4 * Pixels <= end; x += 4 * Pixels) block(above, mid, below, out, x);
    for (; x < end; x += 4) FilterPixel<Divide>(above, mid, below, out, x, k, divider);
  }
}

// e, the divisor's low 16 bits read as signed; 0 when there is no division
// (d is 0, or only its high bits are set).
inline std::int16_t LowDivisor(const TFilterArgs& a) { return static_cast<std::int16_t>(a.Divisor & 0xFFFF); }

// The division of the SIMD kernels, in 16-bit lanes: none, by 1 (a sign only),
// or by a multiplier.
enum class EDivide { None, One, General };

// Unsigned division of n <= 32768 by a fixed |e| = d in 1..32768, in lanes.
// With l = ceil(log2 d) and m = ceil(2^(15 + l) / d), which is below 2^16,
// floor(n / d) = (n x m) >> (15 + l) exactly: the excess m d - 2^(15 + l)
// is below d <= 2^l, so n times it stays below 2^(15 + l) and the floor does
// not move. For d >= 2 that is the high half of n x m shifted by l - 1;
// d = 1 needs no division.
struct TLaneDivision {
  std::uint16_t Magic = 0;
  int Shift = 0;          // applied after the high half
  bool Negative = false;  // e < 0
};

constexpr TLaneDivision MakeLaneDivision(std::int16_t e)
{
  const std::uint32_t d = e < 0 ? std::uint32_t(-std::int32_t{e}) : std::uint32_t(e);
  const int l = std::bit_width(d - 1);  // ceil(log2 d) for d >= 1
  const auto m = static_cast<std::uint16_t>(((std::uint64_t{1} << (15 + l)) + d - 1) / d);
  return {m, l > 0 ? l - 1 : 0, e < 0};
}

// Calls rows(mode, scalar divider, lane division) with the division the
// divisor asks for, mode as a std::integral_constant of EDivide.
template <class Rows>
inline void RunByDivision(const TFilterArgs& a, Rows rows)
{
  const std::int16_t e = LowDivisor(a);
  if (e == 0)
    rows(std::integral_constant<EDivide, EDivide::None>{}, TDivider{}, TLaneDivision{});
  else if (e == 1 || e == -1)
    rows(std::integral_constant<EDivide, EDivide::One>{}, MakeDivider(e), MakeLaneDivision(e));
  else
    rows(std::integral_constant<EDivide, EDivide::General>{}, MakeDivider(e), MakeLaneDivision(e));
}

}  // namespace

}  // namespace dib::kernels::filter
