// SSSE3 and SSE4.1, the x86-64-v2 level: nearly every x86-64 processor
// without AVX2. Its kernel files are compiled with -mssse3 -msse4.1; this
// record is not, since its CPU test runs before anything is known of the
// processor.
#include "dib/kernel_choice.h"

namespace dib::kernels::sse41 {

extern const TBlitKernels kBlit;
extern const TRenderKernel kRender;
extern const TFilterKernel kFilter;

extern const TInstructionSet kSet;
constinit const TInstructionSet kSet{"sse41",
                                     [] {
                                       // Valid before the compiler's own start-up code has run.
                                       __builtin_cpu_init();
                                       return __builtin_cpu_supports("ssse3") != 0 &&
                                              __builtin_cpu_supports("sse4.1") != 0;
                                     },
                                     &kBlit, &kRender, &kFilter};

}  // namespace dib::kernels::sse41
