// One plug-in instance: a module stream whose helper process decodes and
// mixes the loaded module (helper_stream.h), and an SDL audio device whose
// callback pulls the mix.
//
// Contract:
// - Construction joins SDL's audio subsystem (SDL counts the joins, so each
//   instance leaves it again on destruction). The first module that loads
//   opens the default output device at 44.1 kHz, 16-bit stereo, paused; it
//   stays open until destruction. When SDL's audio or the device fails, the
//   instance still loads modules but has no device and is never ready;
//   nothing is reported, and the ALSA library's own reports of a failed
//   device search are silenced.
// - Every member is called from one thread at a time; the audio callback runs
//   on SDL's thread and touches the stream only while it holds the device
//   lock, which the members take around the same state. One callback renders
//   one buffer with bounded work (see TModuleStream::Render), so no member
//   waits for the lock longer than one buffer takes to mix.
// - Load reads the whole file, refuses one that is missing, unreadable, empty,
//   larger than kMaxModuleBytes, or not a complete S3M or XM module, and
//   otherwise hands it to a new helper; on failure the instance holds no
//   module. A helper that dies or hangs leaves the instance as a failed load
//   does: silent and not ready, until the next Load.
// - Play starts, or resumes after Stop, and repeats the module without end
//   when looping; without looping the module plays once and IsPlaying turns
//   false at its end, after which Play starts it again from the beginning.
//   A module that yields no audio at all ends at once the same way.
// - Seek takes milliseconds from the start; playback goes on from the start of
//   the pattern that holds that time.
// - Destruction closes the device (waiting for a callback in progress), then
//   ends the helper.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "helper_stream.h"
#include "parameters.h"

namespace npmod32 {

class TModulePlayer {
 public:
  explicit TModulePlayer(const TPlugParameters& parameters);
  ~TModulePlayer();
  TModulePlayer(const TModulePlayer&) = delete;
  TModulePlayer& operator=(const TModulePlayer&) = delete;

  bool Load(const char* path);
  void Play();
  void Stop();
  bool IsReady();
  bool IsPlaying();
  void Seek(std::int32_t milliseconds);
  void SetWindow(void* window) { window_ = window; }

 private:
  static void AudioCallback(void* self, Uint8* stream, int length);
  void OpenDevice();

  const TPlugParameters parameters_;
  void* window_ = nullptr;  // kept, never drawn into; it may be gone already
  bool audioJoined_ = false;
  SDL_AudioDeviceID device_ = 0;
  THelperStream stream_;  // guarded by the device lock once a device is open
};

}  // namespace npmod32
