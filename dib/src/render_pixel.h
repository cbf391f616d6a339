// The sampling rule of the rotated rendering, written once for the scalar
// kernel and the scalar tail of the SIMD one.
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

}  // namespace

}  // namespace dib::kernels::render
