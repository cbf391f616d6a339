// Nothing is allocated per frame: the frame step draws with surfaces made at
// start-up. Counted by replacing the program's allocation function, so this
// test is left out where a sanitizer owns that function.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/headless_run.h"
#include "npmod32_fake.h"

#if !defined(__SANITIZE_ADDRESS__)

namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size)
{
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using app::THeadlessSession;

TEST(FrameStep, NothingIsAllocatedPerFrame)
{
  fakeplug::Reset();
  THeadlessSession session(0);
  // Passes of the message loop as Run makes them; with no message waiting each
  // runs one frame.
  session.Pass(25);  // the first frame may settle what the platform caches
  const std::size_t before = allocations;
  for (std::uint32_t k = 2; k <= 200; ++k) session.Pass(25 * k);
  EXPECT_EQ(allocations, before);
  // Frames of the last bubble field after a reshuffle, too.
  session.Pass(30100);
  const std::size_t afterReshuffle = allocations;
  for (std::uint32_t k = 1; k <= 50; ++k) session.Pass(30100 + 25 * k);
  EXPECT_EQ(allocations, afterReshuffle);
}

#endif
