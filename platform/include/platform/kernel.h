// Kernel services: the millisecond tick counter, the per-thread last-error
// value and the system's message texts.
//
// Contract:
// - GetTickCount returns milliseconds from a monotonic clock as an unsigned
//   32-bit number that wraps after 2^32 ms; callers compare tick counts by
//   unsigned 32-bit difference. A test may install a simulated clock with
//   SetTickSource; passing null restores the real clock.
// - SetLastError/GetLastError keep one value per thread; it starts at 0.
// - FormatMessage returns the text for an error number, line break included,
//   or an empty text when the number has none.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using DWORD = std::uint32_t;

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;

DWORD GetTickCount();

// A time in milliseconds that never comes: a wait for it never times out, and
// a timer query answers it when no timer is due at all.
inline constexpr DWORD kWaitForever = 0xFFFFFFFF;

// Sleeps for about the given milliseconds of the real clock; with a
// simulated clock installed it only yields the processor, since simulated
// time passes when its owner says.
void SleepFor(DWORD milliseconds);

using TTickSource = DWORD (*)();
void SetTickSource(TTickSource source);

void SetLastError(DWORD error);
DWORD GetLastError();

std::string FormatMessage(DWORD error);

}  // namespace platform
