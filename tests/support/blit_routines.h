// The seven pixel routines of a kernel set by name, and one call of any of
// them, for the kernel tests and the blit benchmark.
#pragma once

#include <cstdint>

#include "dib/kernels/blit.h"

namespace orbits_test {

enum class ERoutine { Alpha, Copy, Opacity, Masked, MaskedOpacity, Transparent, TransparentOpacity };

inline constexpr ERoutine kRoutines[] = {
    ERoutine::Alpha,         ERoutine::Copy,        ERoutine::Opacity,           ERoutine::Masked,
    ERoutine::MaskedOpacity, ERoutine::Transparent, ERoutine::TransparentOpacity};

inline const char* RoutineName(ERoutine r)
{
  switch (r) {
    case ERoutine::Alpha: return "Alpha";
    case ERoutine::Copy: return "Copy";
    case ERoutine::Opacity: return "Opacity";
    case ERoutine::Masked: return "Masked";
    case ERoutine::MaskedOpacity: return "MaskedOpacity";
    case ERoutine::Transparent: return "Transparent";
    case ERoutine::TransparentOpacity: return "TransparentOpacity";
  }
  return "?";
}

// Skips the pixels equal to a key.
inline bool IsKeyed(ERoutine r) { return r == ERoutine::Transparent || r == ERoutine::TransparentOpacity; }
// Weights by the source pixel's alpha.
inline bool IsMasked(ERoutine r) { return r == ERoutine::Masked || r == ERoutine::MaskedOpacity; }
inline bool HasOpacity(ERoutine r)
{
  return r == ERoutine::Opacity || r == ERoutine::MaskedOpacity || r == ERoutine::TransparentOpacity;
}

// A routine with the opacity and key it takes (the others ignore them).
struct TBlitCall {
  ERoutine Routine;
  std::uint8_t Opacity = 255;
  std::uint32_t Key = 0;
};

inline void RunKernel(const dib::kernels::TBlitKernels& k, const TBlitCall& c, const dib::kernels::TBlitArgs& a)
{
  switch (c.Routine) {
    case ERoutine::Alpha: k.Alpha(a); break;
    case ERoutine::Copy: k.Copy(a); break;
    case ERoutine::Opacity: k.Opacity(a, c.Opacity); break;
    case ERoutine::Masked: k.Masked(a); break;
    case ERoutine::MaskedOpacity: k.MaskedOpacity(a, c.Opacity); break;
    case ERoutine::Transparent: k.Transparent(a, c.Key); break;
    case ERoutine::TransparentOpacity: k.TransparentOpacity(a, c.Key, c.Opacity); break;
  }
}

}  // namespace orbits_test
