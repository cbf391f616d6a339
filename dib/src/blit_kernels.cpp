// Choice of the kernel set: once, on first use, from the processor's features
// and the environment variable ORBITS_BLIT.
#include <cstdlib>
#include <cstring>

#include "blit_kernels_pixel.h"
#include "dib/detail/blit_select.h"

namespace dib::kernels {

// __builtin_cpu_init makes the feature tests valid also when a surface is made
// by a static initialiser that runs before the compiler's own start-up code.
// "avx2" is reported only when the system also saves the wide registers.

const TKernelSet* Sse2Kernels()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) return &detail::kSse2Set;
#endif
  return nullptr;
}

const TKernelSet* Avx2Kernels()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &detail::kAvx2Set;
#endif
  return nullptr;
}

namespace detail {

const TKernelSet& ChooseKernels(const char* request)
{
  const TKernelSet* avx2 = Avx2Kernels();
  const TKernelSet* sse2 = Sse2Kernels();
  const bool wantScalar = request && std::strcmp(request, "scalar") == 0;
  const bool wantSse2 = request && std::strcmp(request, "sse2") == 0;
  if (wantScalar) return ScalarKernels();
  if (avx2 && !wantSse2) return *avx2;
  if (sse2) return *sse2;
  return ScalarKernels();
}

}  // namespace detail

const TKernelSet& ActiveKernels()
{
  // A function-local static: initialised once, safely also under threads.
  static const TKernelSet& active = detail::ChooseKernels(std::getenv("ORBITS_BLIT"));
  return active;
}

}  // namespace dib::kernels
