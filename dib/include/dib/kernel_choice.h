// The one choice of instruction set that every kernel family follows: the
// pixel routines, RenderTransformed's sampler and Filter's 3 x 3 kernel.
//
// The choice is made once, on first use, from the processor's features and
// the environment variable ORBITS_KERNELS (ORBITS_BLIT is read when
// ORBITS_KERNELS is unset, as an older name of the same switch). Each family
// then runs its kernels for that set, or those of the next narrower set it has
// (avx2 -> sse2 -> scalar, neon -> scalar). Every kernel gives results
// bit-identical to the scalar reference, so the choice changes speed only.
#pragma once

#include <cstdio>
#include <vector>

namespace dib {

enum class TInstructionSet { Scalar, Sse2, Sse41, Avx2, Neon };

// "scalar", "sse2", "sse41", "avx2" or "neon".
const char* InstructionSetName(TInstructionSet set);

// Whether this processor can run the set. Valid also from static
// initialisers that run before the compiler's own start-up code.
bool Supports(TInstructionSet set);

// Every set this processor supports, scalar first.
std::vector<TInstructionSet> SupportedInstructionSets();

// The set for a value of the switch: null or empty gives the best set the
// processor supports (avx2, else sse2, else neon, else scalar); a set's name
// gives that set. A set the processor lacks, or a name that is no set, writes
// one line saying so to `warnings` (when not null) and gives the best set.
TInstructionSet ChooseInstructionSet(const char* request, std::FILE* warnings);

// ChooseInstructionSet of the environment, warnings to standard error, once,
// on first use. Safe from any thread and from static initialisers.
TInstructionSet ActiveInstructionSet();

}  // namespace dib
