#include "dib/kernel_choice.h"

#include <cstdlib>
#include <cstring>

namespace dib {

namespace {

constexpr TInstructionSet kBestFirst[] = {TInstructionSet::Avx2, TInstructionSet::Sse41, TInstructionSet::Sse2,
                                          TInstructionSet::Neon, TInstructionSet::Scalar};

TInstructionSet Best()
{
  for (TInstructionSet set : kBestFirst)
    if (Supports(set)) return set;
  return TInstructionSet::Scalar;
}

}  // namespace

const char* InstructionSetName(TInstructionSet set)
{
  switch (set) {
    case TInstructionSet::Scalar: return "scalar";
    case TInstructionSet::Sse2: return "sse2";
    case TInstructionSet::Sse41: return "sse41";
    case TInstructionSet::Avx2: return "avx2";
    case TInstructionSet::Neon: return "neon";
  }
  return "scalar";
}

bool Supports(TInstructionSet set)
{
  switch (set) {
    case TInstructionSet::Scalar: return true;
#if defined(__x86_64__) || defined(__i386__)
    // __builtin_cpu_init makes the tests valid before the compiler's own
    // start-up code has run; "avx2" is reported only when the system also
    // saves the wide registers.
    case TInstructionSet::Sse2: __builtin_cpu_init(); return __builtin_cpu_supports("sse2");
    case TInstructionSet::Sse41:
      __builtin_cpu_init();
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    case TInstructionSet::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
#endif
#if defined(__aarch64__)
    // Advanced SIMD is part of every AArch64 processor.
    case TInstructionSet::Neon: return true;
#endif
    default: return false;
  }
}

std::vector<TInstructionSet> SupportedInstructionSets()
{
  std::vector<TInstructionSet> sets;
  for (auto it = std::rbegin(kBestFirst); it != std::rend(kBestFirst); ++it)
    if (Supports(*it)) sets.push_back(*it);
  return sets;
}

TInstructionSet ChooseInstructionSet(const char* request, std::FILE* warnings)
{
  const TInstructionSet best = Best();
  if (!request || !*request) return best;
  for (TInstructionSet set : kBestFirst) {
    if (std::strcmp(request, InstructionSetName(set)) != 0) continue;
    if (Supports(set)) return set;
    if (warnings)
      std::fprintf(warnings, "orbits: this processor cannot run the %s kernels; using %s\n", request,
                   InstructionSetName(best));
    return best;
  }
  if (warnings)
    std::fprintf(warnings, "orbits: \"%s\" is not a kernel set (scalar, sse2, sse41, avx2, neon); using %s\n", request,
                 InstructionSetName(best));
  return best;
}

TInstructionSet ActiveInstructionSet()
{
  // A function-local static: initialised once, safely also under threads and
  // from another translation unit's static initialiser.
  static const TInstructionSet active = [] {
    const char* request = std::getenv("ORBITS_KERNELS");
    if (!request) request = std::getenv("ORBITS_BLIT");
    return ChooseInstructionSet(request, stderr);
  }();
  return active;
}

}  // namespace dib
