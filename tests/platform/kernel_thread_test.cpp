// The kernel's last error belongs to the thread that set it.
#include <gtest/gtest.h>

#include <thread>

#include "platform/kernel.h"

using namespace platform;

TEST(Kernel, LastErrorIsPerThread)
{
  SetLastError(87);
  DWORD seen = 1;
  std::thread([&] {
    seen = GetLastError();
    SetLastError(8);
  }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetLastError(), 87u);
}
