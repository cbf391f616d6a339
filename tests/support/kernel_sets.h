// The instruction sets whose own entries of a family run on this processor,
// for tests that prove every one of them equal to the scalar reference.
#pragma once

#include <vector>

#include "dib/kernel_choice.h"

namespace orbits_test {

// The supported sets with an entry of their own for the family
// (&TInstructionSet::Blit, ::Render or ::Filter), scalar first.
template <class Entry>
std::vector<const dib::kernels::TInstructionSet*> SetsWithOwn(const Entry* dib::kernels::TInstructionSet::*family)
{
  std::vector<const dib::kernels::TInstructionSet*> sets;
  for (const dib::kernels::TInstructionSet* set : dib::kernels::SupportedInstructionSets())
    if (set->*family) sets.push_back(set);
  return sets;
}

// Where the processor supports a set beyond the scalar reference, a family
// without an entry beyond the scalar one is a fault, not a reason to skip.
inline bool SimdKernelRequired() { return dib::kernels::SupportedInstructionSets().size() > 1; }

}  // namespace orbits_test
