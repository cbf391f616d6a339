// NEON (Advanced SIMD), part of every 64-bit ARM processor.
#include "dib/kernel_choice.h"

namespace dib::kernels::neon {

extern const TBlitKernels kBlit;
extern const TRenderKernel kRender;
extern const TFilterKernel kFilter;

extern const TInstructionSet kSet;
constinit const TInstructionSet kSet{"neon", [] { return true; }, &kBlit, &kRender, &kFilter};

}  // namespace dib::kernels::neon
