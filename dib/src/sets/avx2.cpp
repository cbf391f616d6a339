// AVX2 (x86-64). Its kernel files are compiled with -mavx2; this record is
// not, since its CPU test runs before anything is known of the processor.
#include "dib/kernel_choice.h"

namespace dib::kernels::avx2 {

extern const TBlitKernels kBlit;
extern const TRenderKernel kRender;
extern const TFilterKernel kFilter;

extern const TInstructionSet kSet;
constinit const TInstructionSet kSet{"avx2",
                                     [] {
                                       // Valid before the compiler's own start-up code has run;
                                       // "avx2" is reported only when the system also saves the
                                       // wide registers.
                                       __builtin_cpu_init();
                                       return __builtin_cpu_supports("avx2") != 0;
                                     },
                                     &kBlit, &kRender, &kFilter};

}  // namespace dib::kernels::avx2
