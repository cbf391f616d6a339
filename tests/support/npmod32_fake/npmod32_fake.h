// A recording stand-in for libnpmod32.so. Link the static library npmod32_fake
// instead of npmod32: it defines the same nine ModPlug_ functions, which record
// every call in order and return scripted results.
//
// Results:
// - ModPlug_CreateEx returns the scripted handle (1 after Reset).
// - ModPlug_IsReady returns exactly the scripted value (0 after Reset); Load
//   does not change it.
// - ModPlug_IsPlaying returns the current playing value, 0 after Reset.
//   ModPlug_Play sets it to 1 and ModPlug_Stop to 0, unless HoldPlaying has
//   fixed it; SetPlaying sets it until the next Play or Stop.
// - Every other function returns 1.
// The values are whole 32-bit results, so a test can put bits above the low 8.
// Not thread-safe: the component under test calls from one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fakeplug {

struct Call {
  std::string Function;      // "ModPlug_Load", ...
  std::uint32_t Handle = 0;  // the first argument; 0 for ModPlug_CreateEx
  std::string Text;          // the parameter text or the path, copied
  bool TextIsNull = false;   // the text pointer was null
  std::int64_t Value = 0;    // the position, or the window handle as an integer
};

std::vector<Call>& Calls();
std::vector<std::string> CallNames();  // just the functions, in order
void Reset();                          // forgets the calls, restores the results above
void SetCreateResult(std::uint32_t handle);
void SetReady(std::int32_t result);
void SetPlaying(std::int32_t result);
void HoldPlaying(std::int32_t result);

}  // namespace fakeplug
