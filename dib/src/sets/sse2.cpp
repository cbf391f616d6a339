// SSE2, part of every x86-64 processor.
#include "dib/kernel_choice.h"

namespace dib::kernels::sse2 {

extern const TBlitKernels kBlit;
extern const TRenderKernel kRender;
extern const TFilterKernel kFilter;

extern const TInstructionSet kSet;
constinit const TInstructionSet kSet{"sse2",
                                     [] {
                                       // Valid before the compiler's own start-up code has run.
                                       __builtin_cpu_init();
                                       return __builtin_cpu_supports("sse2") != 0;
                                     },
                                     &kBlit, &kRender, &kFilter};

}  // namespace dib::kernels::sse2
