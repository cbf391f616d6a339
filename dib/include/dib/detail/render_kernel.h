// The per-pixel loop of RenderTransformed over raw buffers, open to tests and
// benchmarks.
//
// Conventions: U and V are the source column and row offsets from the source
// centre in 8.8 fixed point. They are kept in unsigned 32-bit arithmetic,
// which wraps exactly as signed 32-bit running sums do, and read as signed
// before use. Destination pixels are worked in storage order: row r from the
// bottom, columns left to right; at row r, column c,
//   U = RowU + r x Uy + c x Ux and V = RowV + r x Vy + c x Vx (mod 2^32).
// The pixel is the source pixel at offset (trunc(U / 256), trunc(V / 256))
// from Centre when -ReachU < U < ReachU and -ReachV < V < ReachV (that is,
// -hw < trunc(U / 256) < hw with ReachU = 256 hw, likewise for rows);
// otherwise it is Outside.
#pragma once

#include <cstdint>

#include "dib/kernel_choice.h"

namespace dib::render {

struct TRenderArgs {
  const std::uint32_t* Centre;   // the source pixel at column hw, stored row hh
  std::int32_t SourceWidth;      // pixels per source row
  std::uint32_t ReachU, ReachV;  // 256 hw and 256 hh, each at least 256
  std::uint32_t Ux, Vx, Uy, Vy;  // steps per column and per row
  std::uint32_t RowU, RowV;      // U and V at column 0 of row 0
  std::uint32_t Outside;
  std::uint32_t* Dst;  // Width x Height pixels
  std::uint32_t Width, Height;
};

struct TRenderKernel {
  const char* Name;  // the instruction set's name
  void (*Run)(const TRenderArgs&);
};

const TRenderKernel& ScalarRender();
// The kernel for a set this processor supports, or that of the next narrower
// set that has one (see dib/kernel_choice.h).
const TRenderKernel& RenderFor(TInstructionSet set);
// RenderFor(ActiveInstructionSet()), once, on first use.
const TRenderKernel& ActiveRender();

}  // namespace dib::render
