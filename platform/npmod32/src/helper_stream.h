// The module stream as the plug-in holds it: the same calls as TModuleStream
// (module_stream.h), served by a module helper process (orbits-modplay,
// beside the plug-in), so that no module byte is decoded in the caller's
// process and libxmp is not even loaded there.
//
// Contract:
// - Load ends the helper of the previous module, refuses a file that is not
//   an S3M or XM of complete layout by its signatures (HasCompleteLayout)
//   without starting one, and otherwise starts a new helper and hands it the
//   file. A file the helper refuses ends it again. The stream is Empty when
//   no helper holds a module.
// - Render is made for the audio callback: while Playing it takes the mix
//   the helper made ahead (one buffer is always asked for in advance) and
//   never waits for it longer than the buffer plays; a buffer that is late is
//   silence. Every other call waits up to a bound for its answer.
// - A helper that dies, hangs (no answer within kHelperHangMs) or breaks the
//   protocol is ended and reaped; the stream is then Empty and silent, and
//   the next Load starts a new helper. Nothing is reported.
// - ORBITS_MODPLAY_LAUNCHER, when set, names a program that starts the
//   helper (given as its first argument): the emulator that runs a cross
//   build's tests. It gives no power that the environment does not give
//   already (LD_PRELOAD does more).
// - Not thread-safe: the owner serialises every call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "helper_process.h"
#include "helper_protocol.h"
#include "play_state.h"

namespace npmod32 {

inline constexpr int kHelperHangMs = 2000;

class THelperStream {
 public:
  // `faults` lets InjectFault reach the helper (tests only).
  explicit THelperStream(bool loop, bool faults = false) : loop_(loop), faults_(faults) {}
  THelperStream(const THelperStream&) = delete;
  THelperStream& operator=(const THelperStream&) = delete;

  bool Load(std::span<const std::uint8_t> file);
  void Play() { Command(THelperCommand::Play, 0, {}); }
  void Stop() { Command(THelperCommand::Stop, 0, {}); }
  void Seek(std::int32_t milliseconds) { Command(THelperCommand::Seek, milliseconds, {}); }
  void Render(std::uint8_t* out, std::size_t length);
  TPlayState State() const { return state_; }

  // Tests: a fault of helper_protocol.h for the running helper (the path for
  // Open), the helper's process id (0 without one) and how the last one ended.
  void InjectFault(THelperCommand fault, const std::string& path = {});
  std::int64_t HelperId() const { return helper_.Id(); }
  THelperEnd HelperEnded() const { return helper_.Ended(); }
#ifdef _WIN32
  void* HelperJob() const { return helper_.Job(); }
#endif

 private:
  using TClock = std::chrono::steady_clock;

  void Command(THelperCommand command, std::int32_t value, std::span<const std::uint8_t> payload,
               int timeoutMs = kHelperHangMs);
  bool Send(THelperCommand command, std::uint32_t size, std::int32_t value, std::span<const std::uint8_t> payload,
            int timeoutMs);
  bool AskRender();
  bool TakeRender(std::uint8_t* out, std::size_t length, int timeoutMs);
  void Lose();

  const bool loop_;
  const bool faults_;
  THelperProcess helper_;
  TPlayState state_ = TPlayState::Empty;
  // One Render request is out while Playing: its length and when it went.
  bool renderAsked_ = false;
  std::size_t renderLength_ = 4096;
  TClock::time_point renderAskedAt_;
  std::vector<std::uint8_t> samples_;
};

}  // namespace npmod32
