// The filter family: the per-pixel work of TAbstractSuperDIB::Filter over raw
// buffers. The scalar reference is declared here; every instruction set's
// entry gives bit-identical results (see dib/kernel_choice.h).
//
// Arithmetic, per inner pixel and per channel (blue, green, red):
//   sum := bias + sum over i of Weights[i] x neighbour i's channel, modulo
//          65536, read as signed 16-bit;
//   when the divisor d is not 0 and its low 16 bits e are not 0:
//          sum := sum / e, truncated toward zero, e read as signed 16-bit;
//          -32768 / -1 gives 32768 (the quotient is formed in 32 bits);
//   when e is 0 although d is not, the sum is used undivided, as for d = 0;
//   the channel := sum clamped to 0..255.
// Alpha is copied from the source pixel. Neighbour i lies (i div 3) - 1 rows
// below the pixel as the picture is seen and (i mod 3) - 1 columns to its
// right; since rows are stored bottom-up, the row above is the next stored
// row. The outermost rows and columns of Dst are not written.
#pragma once

#include <cstdint>

namespace dib::kernels {

struct TFilterArgs {
  const std::uint8_t* Src;  // Width x Height pixels, bottom-up, no padding
  std::uint8_t* Dst;        // the same layout; must not overlap Src
  std::int32_t Width;       // at least 3
  std::int32_t Height;      // at least 3
  std::int16_t Weights[9];
  std::int16_t Bias[3];  // blue, green, red
  std::int32_t Divisor;  // d: 0 means no division
};

// One set's entry of the family.
struct TFilterKernel {
  void (*Run)(const TFilterArgs&);
};

namespace scalar {
// The reference: the arithmetic above applied pixel by pixel.
extern const TFilterKernel kFilter;
}  // namespace scalar

}  // namespace dib::kernels
