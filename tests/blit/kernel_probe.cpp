// Prints the instruction set this process chose and the set whose entry each
// family runs (the entries the surfaces call, looked up in the table), as
// "set blit render filter", for the kernel-choice test to start in a child
// process with the environment it sets.
#include <cstdio>

#include "dib/kernel_choice.h"

namespace {

using namespace dib::kernels;

template <class Entry>
const char* Owner(const Entry& entry, const Entry* TInstructionSet::*family)
{
  for (const TInstructionSet* set : InstructionSets())
    if (set->*family == &entry) return set->Name;
  return "?";
}

}  // namespace

int main()
{
  std::printf("%s %s %s %s\n", ActiveInstructionSet().Name, Owner(ActiveBlit(), &TInstructionSet::Blit),
              Owner(ActiveRender(), &TInstructionSet::Render), Owner(ActiveFilter(), &TInstructionSet::Filter));
  return 0;
}
