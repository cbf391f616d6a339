// WebAssembly SIMD128. A module holding one of its instructions does not load
// in an engine without it, so the build with this set runs only where SIMD128
// is there, and the page loads the build without it elsewhere.
#include "dib/kernel_choice.h"

namespace dib::kernels::simd128 {

extern const TBlitKernels kBlit;
extern const TRenderKernel kRender;
extern const TFilterKernel kFilter;

extern const TInstructionSet kSet;
constinit const TInstructionSet kSet{"simd128", [] { return true; }, &kBlit, &kRender, &kFilter};

}  // namespace dib::kernels::simd128
