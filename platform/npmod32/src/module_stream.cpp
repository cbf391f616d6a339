#include "module_stream.h"

#include <algorithm>
#include <cstring>

#include "module_extent.h"

namespace npmod32 {

bool IsPlayableModule(std::span<const std::uint8_t> file)
{
  if (!HasCompleteLayout(file)) return false;
  const TModuleKind kind = TrackedKind(file);
  // libxmp tries its loaders in one order for the test and the load, so the
  // format its test names is the one its loader will read the file as.
  xmp_test_info info{};
  if (xmp_test_module_from_memory(file.data(), static_cast<long>(file.size()), &info) != 0) return false;
  const char* wanted = kind == TModuleKind::S3M ? "Scream Tracker 3" : "Fast Tracker II";
  return std::strncmp(info.type, wanted, sizeof info.type) == 0;
}

TModuleStream::TModuleStream(bool loop) : loop_(loop) { context_ = xmp_create_context(); }

TModuleStream::~TModuleStream()
{
  if (!context_) return;
  Unload();
  xmp_free_context(context_);
}

void TModuleStream::Unload()
{
  if (state_ != TPlayState::Empty) xmp_release_module(context_);  // ends the player too
  state_ = Transition(state_, TPlayEvent::Unloaded).Next;
  feed_.Drop();
}

bool TModuleStream::StartPlayer()
{
  feed_.Drop();
  if (xmp_start_player(context_, kOutputRate, 0) != 0) return false;
  xmp_set_player(context_, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  return true;
}

bool TModuleStream::Load(std::span<const std::uint8_t> file)
{
  Unload();
  if (!context_ || file.empty() || !IsPlayableModule(file)) return false;
  if (xmp_load_module_from_memory(context_, file.data(), static_cast<long>(file.size())) != 0) return false;
  if (!StartPlayer()) {
    xmp_release_module(context_);
    return false;
  }
  state_ = Transition(state_, TPlayEvent::Loaded).Next;
  return true;
}

void TModuleStream::Apply(TPlayEvent event)
{
  const TTransition t = Transition(state_, event);
  if (t.Rewind) {
    xmp_end_player(context_);
    if (!StartPlayer()) {
      Unload();
      return;
    }
  }
  state_ = t.Next;
}

void TModuleStream::Seek(std::int32_t milliseconds)
{
  Apply(TPlayEvent::Seek);
  if (state_ == TPlayState::Empty) return;
  xmp_seek_time(context_, std::max(milliseconds, 0));
  feed_.Drop();  // what was left of the old frame is from before the seek
}

// Mixes the next frame; false at the end of the module.
bool TModuleStream::NextFrame(std::span<const std::uint8_t>& frame)
{
  if (xmp_play_frame(context_) != 0) return false;
  xmp_frame_info info{};
  xmp_get_frame_info(context_, &info);
  // Without looping the module ends where libxmp starts its second pass.
  if (!loop_ && info.loop_count > 0) return false;
  frame = {};
  if (info.buffer && info.buffer_size > 0)
    frame = {static_cast<const std::uint8_t*>(info.buffer), static_cast<std::size_t>(info.buffer_size)};
  return true;
}

void TModuleStream::Render(std::uint8_t* out, std::size_t length)
{
  if (state_ != TPlayState::Playing) {
    std::memset(out, 0, length);
    return;
  }
  if (!feed_.Fill(out, length, [this](std::span<const std::uint8_t>& frame) { return NextFrame(frame); }))
    Apply(TPlayEvent::Ended);
}

}  // namespace npmod32
