/*
 * Provides the tick count, sleeping and a per-thread last error; an installed tick source takes
 * both counting and sleeping off real time.
 */
#include "platform/kernel.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

std::atomic<TTickSource> tickSource{nullptr};
thread_local DWORD lastError = ERROR_SUCCESS;

// Counts from the steady clock's arbitrary epoch, so only differences between readings mean
// anything.
DWORD RealTicks()
{
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(static_cast<std::uint64_t>(ms));  // wraps modulo 2^32
}

}  // namespace

DWORD GetTickCount()
{
  // Loaded once, so a concurrent SetTickSource(nullptr) cannot null the pointer between test and
  // call.
  const TTickSource source = tickSource.load(std::memory_order_relaxed);
  return source ? source() : RealTicks();
}

void SetTickSource(TTickSource source) { tickSource.store(source); }

void SleepFor(DWORD milliseconds)
{
  // With a source installed the duration is ignored and the thread only yields.
  if (tickSource.load(std::memory_order_relaxed))
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetLastError(DWORD error) { lastError = error; }

DWORD GetLastError() { return lastError; }

std::string FormatMessage(DWORD error)
{
  switch (error) {
    case ERROR_SUCCESS: return "No error.\n";
    case ERROR_INVALID_HANDLE: return "The handle is not valid.\n";
    case ERROR_NOT_ENOUGH_MEMORY: return "Not enough memory to complete the request.\n";
    case ERROR_INVALID_PARAMETER: return "An argument is not valid.\n";
    // Any other code gives an empty string.
    default: return {};
  }
}

}  // namespace platform
