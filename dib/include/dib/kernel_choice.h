// The instruction sets of the kernel families (dib/kernels/blit.h, render.h,
// filter.h) and the one choice among them that every family follows.
//
// A set is one record: its name, its CPU test and its entry for each family.
// The build holds the records of the sets its target compiles, best first,
// the scalar reference last (the table and the rule that compiles a set's
// files are in cmake/Orbits.cmake). A set without an entry of its own for a
// family runs that of the next set in the table that the processor supports
// and that has one, the scalar reference at the latest. Every entry gives
// results bit-identical to the scalar reference, so the choice changes speed
// only.
//
// The choice is made once, on first use, from the processor's features and
// the environment variable ORBITS_KERNELS (ORBITS_BLIT is read when
// ORBITS_KERNELS is unset, as an older name of the same switch).
#pragma once

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "dib/kernels/blit.h"
#include "dib/kernels/filter.h"
#include "dib/kernels/render.h"

namespace dib::kernels {

struct TInstructionSet {
  const char* Name;  // the set's name in ORBITS_KERNELS
  // Whether this processor can run the set. Valid also from static
  // initialisers that run before the compiler's own start-up code.
  bool (*Supported)();
  // The set's entries; null where it has none of its own.
  const TBlitKernels* Blit;
  const TRenderKernel* Render;
  const TFilterKernel* Filter;
};

// The sets of this build, best first; the last is the scalar reference,
// which has every entry. Constant-initialised: usable from static
// initialisers.
std::span<const TInstructionSet* const> InstructionSets();

// Every set this processor supports, scalar first.
std::vector<const TInstructionSet*> SupportedInstructionSets();

// The set for a value of the switch: null or empty gives the best set the
// processor supports; a set's name gives that set. A set the processor
// lacks, or a name that is no set of this build, writes one line saying so to
// `warnings` (when not null) and gives the best set.
const TInstructionSet& ChooseInstructionSet(const char* request, std::FILE* warnings);

// ChooseInstructionSet of the environment, warnings to standard error, once,
// on first use. Safe from any thread and from static initialisers.
const TInstructionSet& ActiveInstructionSet();

// The set whose entry of a family (&TInstructionSet::Blit, ::Render or
// ::Filter) runs for `set`, in a table `sets` ordered as InstructionSets():
// the set itself when it has one, else the next set after it that the
// processor supports and that has one; the table's last set when none has.
template <class Entry>
const TInstructionSet& EntrySet(std::span<const TInstructionSet* const> sets, const TInstructionSet& set,
                                const Entry* TInstructionSet::*family)
{
  auto it = std::find(sets.begin(), sets.end(), &set);
  if (it != sets.end() && (*it)->*family) return **it;
  for (; it != sets.end(); ++it)
    if ((*it)->*family && (*it)->Supported()) return **it;
  return *sets.back();
}

// Each family's entry for a set, and the entry the surfaces use: that of
// ActiveInstructionSet(), found once, on first use.
const TBlitKernels& BlitFor(const TInstructionSet& set);
const TRenderKernel& RenderFor(const TInstructionSet& set);
const TFilterKernel& FilterFor(const TInstructionSet& set);
const TBlitKernels& ActiveBlit();
const TRenderKernel& ActiveRender();
const TFilterKernel& ActiveFilter();

}  // namespace dib::kernels
