// The rule by which ActiveKernels picks its set, open to tests.
#pragma once

#include "dib/blit_kernels.h"

namespace dib::kernels::detail {

// The set for an ORBITS_BLIT value (null when unset): "scalar" gives the
// scalar set; "sse2" the SSE2 set; "avx2", any other value or none the widest
// set the processor supports. A set the processor lacks falls back to the next
// narrower one.
const TKernelSet& ChooseKernels(const char* request);

}  // namespace dib::kernels::detail
