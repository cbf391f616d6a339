/*
 * Checks which kernel set is picked for a request string and that the active set obeys the
 * ORBITS_BLIT environment variable. Sets are compared by address, so each accessor has to hand out
 * the same object every time. Expected results are worked out from what the processor offers,
 * which lets the tests pass on any machine.
 */
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "dib/blit_kernels.h"
#include "dib/detail/blit_select.h"

namespace {

using namespace dib::kernels;

// The accessors for SIMD sets return null where the set is unavailable; the scalar set is always
// there and ends the search.
const TKernelSet& Widest()
{
  if (Avx2Kernels()) return *Avx2Kernels();
  if (Sse2Kernels()) return *Sse2Kernels();
  return ScalarKernels();
}

TEST(KernelSelection, SetsCarryTheirNames)
{
  EXPECT_STREQ(ScalarKernels().Name, "scalar");
  if (Sse2Kernels()) {
    EXPECT_STREQ(Sse2Kernels()->Name, "sse2");
  }
  if (Avx2Kernels()) {
    EXPECT_STREQ(Avx2Kernels()->Name, "avx2");
  }
}

TEST(KernelSelection, RequestNamesTheSetOrFallsBack)
{
  // A request for sse2 falls back to scalar, not to a wider set.
  const TKernelSet& sse2OrScalar = Sse2Kernels() ? *Sse2Kernels() : ScalarKernels();
  struct TCase {
    const char* Request;
    const TKernelSet* Expected;
  } const cases[] = {
      {nullptr, &Widest()},         {"", &Widest()},       {"avx2", &Widest()}, {"sse2", &sse2OrScalar},
      {"scalar", &ScalarKernels()}, {"SCALAR", &Widest()}, {"neon", &Widest()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Request ? c.Request : "(unset)");
    EXPECT_EQ(&detail::ChooseKernels(c.Request), c.Expected);
  }
}

TEST(KernelSelection, ActiveSetFollowsTheEnvironmentOnce)
{
  const char* request = std::getenv("ORBITS_BLIT");
  const TKernelSet& active = ActiveKernels();
  EXPECT_EQ(&active, &detail::ChooseKernels(request));
  // A second call must give the same object.
  EXPECT_EQ(&active, &ActiveKernels());
  if (request && std::strcmp(request, "scalar") == 0) {
    EXPECT_EQ(&active, &ScalarKernels());
  }
  if (request && std::strcmp(request, "sse2") == 0 && Sse2Kernels()) {
    EXPECT_EQ(&active, Sse2Kernels());
  }
}

}  // namespace
