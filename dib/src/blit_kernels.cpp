// The pixel routines' kernels for each instruction set, and the set the
// surfaces use.
#include "blit_kernels_pixel.h"
#include "dib/kernel_choice.h"

namespace dib::kernels {

const TKernelSet& KernelsFor(TInstructionSet set)
{
  switch (set) {
#if defined(__x86_64__) || defined(__i386__)
    case TInstructionSet::Avx2: return detail::kAvx2Set;
    case TInstructionSet::Sse41: return detail::kSse41Set;
    case TInstructionSet::Sse2: return detail::kSse2Set;
#endif
#if defined(__aarch64__)
    case TInstructionSet::Neon: return detail::kNeonSet;
#endif
    default: return ScalarKernels();
  }
}

const TKernelSet& ActiveKernels()
{
  static const TKernelSet& active = KernelsFor(ActiveInstructionSet());
  return active;
}

}  // namespace dib::kernels
