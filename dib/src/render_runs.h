// The row walk of the rendering kernels that sample the run of columns inside
// the source without a bound test: along a destination row U and V are linear
// in the column, so the columns whose sample lies inside the source form one
// run, and the row is the outside value, then that run, then the outside
// value again. The bounds of the run are solved exactly in 64-bit arithmetic;
// a row whose running sums would wrap past 32 bits is left to the scalar
// rule, pixel by pixel.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render_pixel.h"

namespace dib::kernels::render {

// Internal linkage on purpose: the files that include this are compiled for
// different instruction sets.
namespace {

// floor(a / b) for b > 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The columns [lo, hi) of 0..width - 1 with -reach < start + c x step < reach,
// computed without wrapping; false when the sums leave 32 bits within the row.
inline bool InsideRun(std::int32_t start, std::int32_t step, std::uint32_t reach, std::uint32_t width, std::int64_t& lo,
                      std::int64_t& hi)
{
  const std::int64_t s = start, k = step, r = reach, n = width;
  const std::int64_t last = s + (n - 1) * k;
  if (last < INT32_MIN || last > INT32_MAX) return false;
  if (k == 0) {
    const bool inside = -r < s && s < r;
    lo = 0, hi = inside ? n : 0;
    return true;
  }
  if (k > 0) {
    lo = FloorDiv(-r - s, k) + 1;     // first c with s + c k > -r
    hi = FloorDiv(r - s - 1, k) + 1;  // one past the last c with s + c k < r
  } else {
    lo = FloorDiv(s - r, -k) + 1;      // first c with s + c k < r
    hi = FloorDiv(r + s - 1, -k) + 1;  // one past the last c with s + c k > -r
  }
  lo = std::clamp<std::int64_t>(lo, 0, n);
  hi = std::clamp<std::int64_t>(hi, lo, n);
  return true;
}

// Every destination row (WalkRows): the outside value, inside(a, out, n, u, v)
// over the run of n columns whose first has U = u and V = v, the outside
// value; a row whose sums would wrap takes the scalar rule.
template <class Inside>
void RunByInsideRuns(const TRenderArgs& args, Inside inside)
{
  const TRenderArgs a = args;
  WalkRows(a, [&a, &inside](std::uint32_t* out, std::uint32_t rowU, std::uint32_t rowV) -> std::uint32_t {
    std::int64_t uLo, uHi, vLo, vHi;
    if (!InsideRun(static_cast<std::int32_t>(rowU), static_cast<std::int32_t>(a.Ux), a.ReachU, a.Width, uLo, uHi) ||
        !InsideRun(static_cast<std::int32_t>(rowV), static_cast<std::int32_t>(a.Vx), a.ReachV, a.Width, vLo, vHi))
      return 0;  // the scalar rule, pixel by pixel
    const auto lo = static_cast<std::uint32_t>(std::max(uLo, vLo));
    const auto hi = static_cast<std::uint32_t>(std::max(std::min(uHi, vHi), std::int64_t{lo}));
    std::fill(out, out + lo, a.Outside);
    inside(a, out + lo, hi - lo, rowU + lo * a.Ux, rowV + lo * a.Vx);
    std::fill(out + hi, out + a.Width, a.Outside);
    return a.Width;
  });
}

}  // namespace

}  // namespace dib::kernels::render
