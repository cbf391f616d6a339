// The decoding half of a plug-in instance: a libxmp context that holds at most
// one module, the player's state (play_state.h), and the mix cut into buffers
// of any length.
//
// Contract:
// - Load takes a whole file and accepts only an S3M or XM module: the file's
//   own layout (ModuleExtent) must name one of the two and be complete, and
//   then libxmp's format test must name the same format. Anything else leaves
//   the stream Empty, whatever the file is called.
// - Render fills a buffer with 16-bit stereo frames at kOutputRate. While
//   Playing it feeds libxmp's frames through a TFrameFeed (frame_feed.h), so
//   its work is bounded by the buffer's length; in any other state, and
//   after the end, it writes silence. The end comes when libxmp reports it,
//   at the end of the module when not looping, or when frames stop yielding
//   samples (libxmp's own buffer filler does not return while they come).
// - Play, Stop and Seek (milliseconds from the start; play goes on from the
//   pattern that holds that time) follow Transition; a call that means
//   nothing in the current state does nothing.
// - Not thread-safe: the owner serialises every call.
#pragma once

#include <xmp.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame_feed.h"
#include "mix_format.h"
#include "play_state.h"

namespace npmod32 {

class TModuleStream {
 public:
  explicit TModuleStream(bool loop);
  ~TModuleStream();
  TModuleStream(const TModuleStream&) = delete;
  TModuleStream& operator=(const TModuleStream&) = delete;

  bool Load(std::span<const std::uint8_t> file);
  void Play() { Apply(TPlayEvent::Play); }
  void Stop() { Apply(TPlayEvent::Stop); }
  void Seek(std::int32_t milliseconds);
  void Render(std::uint8_t* out, std::size_t length);
  TPlayState State() const { return state_; }

 private:
  void Apply(TPlayEvent event);
  bool StartPlayer();
  bool NextFrame(std::span<const std::uint8_t>& frame);
  void Unload();

  const bool loop_;
  xmp_context context_ = nullptr;
  // Not Empty exactly while libxmp holds a module with its player started.
  TPlayState state_ = TPlayState::Empty;
  TFrameFeed feed_;
};

// Whether Load would hand `file` to libxmp: an S3M or XM by its own layout,
// complete, and of the same format by libxmp's test.
bool IsPlayableModule(std::span<const std::uint8_t> file);

}  // namespace npmod32
