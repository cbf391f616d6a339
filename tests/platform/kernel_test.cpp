// The kernel services: the tick counter and its simulated clock, message
// texts, and the pseudo-random generator (the per-thread last error is
// kernel_thread_test.cpp's).
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/system.h"

using namespace platform;

TEST(Kernel, TickSourceCanBeReplacedAndRestored)
{
  const DWORD a = GetTickCount();
  SetTickSource([] { return DWORD{0xFFFFFFF0u}; });
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  SetTickSource(nullptr);
  // Unsigned subtraction gives the elapsed ticks even if the 32-bit counter wraps past zero
  // between the two reads.
  EXPECT_LT(GetTickCount() - a, 60000u);  // the real, monotonic clock again
}

TEST(Kernel, MessageTexts)
{
  for (DWORD e : {ERROR_SUCCESS, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER, ERROR_INVALID_HANDLE}) {
    const std::string text = FormatMessage(e);
    ASSERT_FALSE(text.empty()) << e;
    EXPECT_EQ(text.back(), '\n');
  }
  EXPECT_EQ(FormatMessage(123456), "");
}

TEST(Random, SequenceFromSeedZero)
{
  RandSeed = 0;
  // seed 1: (19 * 1) >> 32 = 0; seed 134775814: (125 * 134775814) >> 32 = 3
  EXPECT_EQ(Random(19), 0);
  EXPECT_EQ(Random(125), 3);
  EXPECT_EQ(RandSeed, 134775814u);
  RandSeed = 0xFFFFFFFFu;
  // The inner product and sum wrap at 32 bits, giving the new seed 4160191484; only the factor
  // 10ull widens to 64 bits, so the high word, and the result, is 9.
  EXPECT_EQ(Random(10), static_cast<std::int32_t>((10ull * (0xFFFFFFFFu * 134775813u + 1u)) >> 32));
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t r = Random(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
  }
  // The seed outlives this test, so it is put back to 0 rather than left wherever the loop ended.
  RandSeed = 0;
}
