// The sampling rule of the rotated rendering and the walk over the
// destination, written once for the scalar kernel and every SIMD one.
#pragma once

#include <cstdint>

#include "dib/kernels/render.h"

namespace dib::kernels::render {

// Internal linkage on purpose: the AVX2 file is compiled with -mavx2.
namespace {

// -reach < x < reach, for x read as signed: one unsigned comparison of
// x + reach - 1 against 2 reach - 1.
constexpr bool Within(std::uint32_t x, std::uint32_t reach) { return x + (reach - 1) < 2 * reach - 1; }

// Signed division by 256 truncates toward zero.
constexpr std::int32_t Whole(std::uint32_t x) { return static_cast<std::int32_t>(x) / 256; }

inline std::uint32_t Sample(const TRenderArgs& a, std::uint32_t u, std::uint32_t v)
{
  return Within(u, a.ReachU) && Within(v, a.ReachV) ? a.Centre[Whole(v) * a.SourceWidth + Whole(u)] : a.Outside;
}

// n columns by the rule, from U and V of the first: the scalar kernel's whole
// row and the tail of every SIMD one.
inline void SampleColumns(const TRenderArgs& a, std::uint32_t* out, std::uint32_t n, std::uint32_t u, std::uint32_t v)
{
  for (; n > 0; --n, u += a.Ux, v += a.Vx) *out++ = Sample(a, u, v);
}

// The walk every kernel follows: the destination rows in storage order, U and
// V of column 0 advancing by Uy and Vy from row to row. On each row
// lanes(out, u, v) works as many of the first columns as it can from U and V
// of column 0 and returns how many; SampleColumns works the rest. `a` should
// be the kernel's local copy of its arguments, which the stores to Dst cannot
// alias.
template <class Lanes>
inline void WalkRows(const TRenderArgs& a, Lanes lanes)
{
  std::uint32_t* out = a.Dst;
  std::uint32_t rowU = a.RowU, rowV = a.RowV;
  for (std::uint32_t r = 0; r < a.Height; ++r, rowU += a.Uy, rowV += a.Vy, out += a.Width) {
    const std::uint32_t c = lanes(out, rowU, rowV);
    SampleColumns(a, out + c, a.Width - c, rowU + c * a.Ux, rowV + c * a.Vx);
  }
}

}  // namespace

}  // namespace dib::kernels::render
