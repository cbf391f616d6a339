// The distinct kernels a family runs on this processor, for tests that prove
// every one of them equal to the scalar reference.
#pragma once

#include <algorithm>
#include <vector>

#include "dib/kernel_choice.h"

namespace orbits_test {

// The family's kernel for each supported set, scalar first, each kernel once
// (a set without kernels of its own runs a narrower set's).
template <class Kernel>
std::vector<const Kernel*> DistinctKernels(const Kernel& (*forSet)(dib::TInstructionSet))
{
  std::vector<const Kernel*> kernels;
  for (dib::TInstructionSet set : dib::SupportedInstructionSets()) {
    const Kernel* k = &forSet(set);
    if (std::find(kernels.begin(), kernels.end(), k) == kernels.end()) kernels.push_back(k);
  }
  return kernels;
}

}  // namespace orbits_test
