// The blit family: the per-pixel work of the surfaces' seven pixel routines,
// as plain kernels over raw buffers. The scalar reference is declared here;
// every instruction set's entries give bit-identical results (see
// dib/kernel_choice.h for the sets and the choice among them).
//
// Row walk (shared by every kernel): each row of Count pixels is worked left
// to right at increasing addresses, 4 bytes a pixel (blue, green, red, alpha).
// When a row is done, Src is moved back by SrcBack bytes and Dst by DstBack
// bytes from where the row ended, and the next row starts there. Count and Rows
// are at least 1. Kernels neither allocate nor fail.
//
// Channel arithmetic (s source byte, d destination byte, all unsigned, >> 8
// truncates): blend with weight w is d := (s * w + d * (255 - w)) >> 8.
#pragma once

#include <cstdint>

namespace dib::kernels {

struct TBlitArgs {
  const std::uint8_t* Src;
  std::uint8_t* Dst;
  std::int32_t SrcBack;
  std::int32_t DstBack;
  std::int32_t Count;
  std::int32_t Rows;
};

// One set's entries of the family.
struct TBlitKernels {
  // Destination alpha := source alpha; blue, green, red stay.
  void (*Alpha)(const TBlitArgs&);
  // Destination pixel := source pixel, alpha included.
  void (*Copy)(const TBlitArgs&);
  // Blend blue, green, red with weight opacity; destination alpha stays.
  void (*Opacity)(const TBlitArgs&, std::uint8_t opacity);
  // Blend with weight a = source alpha; destination alpha stays.
  void (*Masked)(const TBlitArgs&);
  // Blend with weight (a * opacity) >> 8; destination alpha stays.
  void (*MaskedOpacity)(const TBlitArgs&, std::uint8_t opacity);
  // Where the source's low 24 bits differ from key's low 24 bits: destination
  // := source & 0x00FFFFFF (alpha 0). Elsewhere the destination stays.
  void (*Transparent)(const TBlitArgs&, std::uint32_t key);
  // Where the low 24 bits differ from the key's: blend as Opacity does.
  void (*TransparentOpacity)(const TBlitArgs&, std::uint32_t key, std::uint8_t opacity);
};

namespace scalar {
// The reference: the channel formulas applied pixel by pixel.
extern const TBlitKernels kBlit;
}  // namespace scalar

}  // namespace dib::kernels
