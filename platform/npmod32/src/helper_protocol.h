// What the plug-in and its module helper (helper/modplay.cpp) say to each
// other over their channel. Every request is answered by one reply.
//
//   Load    Size bytes of module follow; the reply gives the state
//           (Empty when the module was refused).
//   Play, Stop, Seek (Value: milliseconds)   the reply gives the state.
//   Render  Size bytes of mix wanted; the reply gives the state after them
//           and Size bytes follow it.
//   Crash, Hang, Open (Size bytes of a path follow)   test faults: the helper
//           aborts, never answers, or tries to open the file. It honours
//           them only when started with kFaultsArgument.
//
// Both sides run on one machine from one build, so the fields are in its own
// byte order.
#pragma once

#include <cstdint>

#include "play_state.h"

namespace npmod32 {

#ifdef _WIN32
inline constexpr const char* kHelperName = "orbits-modplay.exe";
#else
inline constexpr const char* kHelperName = "orbits-modplay";
#endif
inline constexpr const char* kLoopArgument = "--loop";
inline constexpr const char* kFaultsArgument = "--test-faults";

// The largest module and the longest buffer of mix one request carries.
inline constexpr std::uint32_t kMaxModuleBytes = 64u * 1024 * 1024;
inline constexpr std::uint32_t kMaxRenderBytes = 1u << 20;

enum class THelperCommand : std::uint32_t { Load = 1, Play, Stop, Seek, Render, Crash = 100, Hang, Open };

struct THelperRequest {
  THelperCommand Command;
  std::uint32_t Size;
  std::int32_t Value;
};

struct THelperReply {
  TPlayState State;
  std::uint32_t Size;
};

}  // namespace npmod32
