// The render family: the per-pixel loop of RenderTransformed over raw
// buffers. The scalar reference is declared here; every instruction set's
// entry gives bit-identical results (see dib/kernel_choice.h).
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

namespace dib::kernels {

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

// One set's entry of the family.
struct TRenderKernel {
  void (*Run)(const TRenderArgs&);
};

namespace scalar {
// The reference: the sampling rule applied pixel by pixel.
extern const TRenderKernel kRender;
}  // namespace scalar

}  // namespace dib::kernels
