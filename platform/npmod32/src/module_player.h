// One plug-in instance: a module stream whose helper process decodes and
// mixes the loaded module (plugin_stream.h), and an SDL audio device whose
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
// - Once a device has opened, a watcher thread looks after it: when the
//   device goes away (a sound server that ends or restarts, a card that is
//   unplugged), the stream plays on into nothing at the pace it would be
//   heard, and the default device is tried again every second; once it opens,
//   the music goes on from where it would be by then. No member waits for a
//   device to open; the instance stays ready meanwhile.
// - Every member is called from one thread at a time; the audio callback runs
//   on SDL's thread and touches the stream only while it holds the device
//   lock, which the members take around the same state. One callback
//   waits for the helper's mix at most as long as its buffer plays (see
//   THelperStream::Render), so no member waits for the lock much longer.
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

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "parameters.h"
#include "plugin_stream.h"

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
  // A paused output device for this instance, or 0.
  SDL_AudioDeviceID OpenOutput();
  // The watcher thread: reopens a device that went away.
  void Watch();
  // With no device: renders into nothing what would have been heard since
  // the last call. Called with lock_ held.
  void PlayIntoNothing(std::chrono::steady_clock::time_point& heardUntil);

  const TPlugParameters parameters_;
  void* window_ = nullptr;  // kept, never drawn into; it may be gone already
  bool audioJoined_ = false;
  // Guards device_ and, while no device is open, the stream; taken before
  // the device lock, never by the audio callback.
  std::mutex lock_;
  SDL_AudioDeviceID device_ = 0;
  TPluginStream stream_;  // guarded by the device lock while a device is open
  std::condition_variable wake_;
  bool ending_ = false;
  std::vector<std::uint8_t> nothing_;  // where the stream plays with no device
  std::thread watcher_;
};

}  // namespace npmod32
