/*
 * Settles which instruction set's kernels the program runs, from a table ordered best first. The
 * first call for an active set or kernel reads the environment and matches the request against the
 * table; an absent, unknown or unsupported request gives the best supported set. Each kernel kind
 * then takes its record through that set and keeps the reference, so later environment changes
 * have no effect.
 */
#include "dib/kernel_choice.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace dib::kernels {

// Each set's record is dib/src/sets/<set>.cpp. kernel_set_list.h, written by
// cmake/Orbits.cmake, names the sets of this target, best first, as
// ORBITS_KERNEL_SET(name).
#define ORBITS_KERNEL_SET(name)      \
  namespace name {                   \
  extern const TInstructionSet kSet; \
  }
#include "kernel_set_list.h"
#undef ORBITS_KERNEL_SET

namespace {

#define ORBITS_KERNEL_SET(name) &name::kSet,
constexpr const TInstructionSet* kSets[] = {
#include "kernel_set_list.h"
};
#undef ORBITS_KERNEL_SET

const TInstructionSet& Best()
{
  for (const TInstructionSet* set : kSets)
    if (set->Supported()) return *set;
  // Taken without regard to Supported(), so the list must end with a set that every processor of
  // the target can run.
  return *kSets[std::size(kSets) - 1];
}

std::string Names()
{
  std::string names;
  // Backwards, so a table of A, B, C reads "C, B, A".
  for (auto it = std::rbegin(kSets); it != std::rend(kSets); ++it)
    names += (names.empty() ? "" : ", ") + std::string((*it)->Name);
  return names;
}

}  // namespace

std::span<const TInstructionSet* const> InstructionSets() { return kSets; }

// Worst first, the reverse of InstructionSets(); empty when no set reports support.
std::vector<const TInstructionSet*> SupportedInstructionSets()
{
  std::vector<const TInstructionSet*> sets;
  for (auto it = std::rbegin(kSets); it != std::rend(kSets); ++it)
    if ((*it)->Supported()) sets.push_back(*it);
  return sets;
}

const TInstructionSet& ChooseInstructionSet(const char* request, std::FILE* warnings)
{
  const TInstructionSet& best = Best();
  // Null and empty both mean no preference and bring no warning.
  if (!request || !*request) return best;
  for (const TInstructionSet* set : kSets) {
    if (std::strcmp(request, set->Name) != 0) continue;
    if (set->Supported()) return *set;
    // A known but unsupported name falls back to the best set, not to the next one down the table.
    if (warnings)
      std::fprintf(warnings, "orbits: this processor cannot run the %s kernels; using %s\n", request, best.Name);
    return best;
  }
  if (warnings)
    std::fprintf(warnings, "orbits: \"%s\" is not a kernel set (%s); using %s\n", request, Names().c_str(), best.Name);
  return best;
}

const TInstructionSet& ActiveInstructionSet()
{
  // A function-local static: initialised once, safely also under threads and
  // from another translation unit's static initialiser.
  static const TInstructionSet& active = []() -> const TInstructionSet& {
    const char* request = std::getenv("ORBITS_KERNELS");
    // Consulted only when the first variable is unset: an empty first one still hides it.
    if (!request) request = std::getenv("ORBITS_BLIT");
    return ChooseInstructionSet(request, stderr);
  }();
  return active;
}

const TBlitKernels& BlitFor(const TInstructionSet& set) { return *EntrySet(kSets, set, &TInstructionSet::Blit).Blit; }
const TRenderKernel& RenderFor(const TInstructionSet& set)
{
  return *EntrySet(kSets, set, &TInstructionSet::Render).Render;
}
const TFilterKernel& FilterFor(const TInstructionSet& set)
{
  return *EntrySet(kSets, set, &TInstructionSet::Filter).Filter;
}

const TBlitKernels& ActiveBlit()
{
  // Whichever kernel kind is asked for first settles the set for the others too.
  static const TBlitKernels& active = BlitFor(ActiveInstructionSet());
  return active;
}

const TRenderKernel& ActiveRender()
{
  static const TRenderKernel& active = RenderFor(ActiveInstructionSet());
  return active;
}

const TFilterKernel& ActiveFilter()
{
  static const TFilterKernel& active = FilterFor(ActiveInstructionSet());
  return active;
}

}  // namespace dib::kernels
