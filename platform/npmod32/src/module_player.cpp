#include "module_player.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "module_extent.h"

namespace npmod32 {
namespace {

// Holds the device lock for a scope; with no device there is no callback to
// keep out.
class TDeviceLock {
 public:
  explicit TDeviceLock(SDL_AudioDeviceID device) : device_(device)
  {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~TDeviceLock()
  {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  TDeviceLock(const TDeviceLock&) = delete;
  TDeviceLock& operator=(const TDeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

bool ReadModuleFile(const char* path, std::vector<std::uint8_t>& bytes)
{
  std::error_code error;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > kMaxModuleBytes) return false;
  std::ifstream in(file, std::ios::binary);
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size);
}

// ALSA reports every failed step of its device search on standard error
// ("ALSA lib ..." lines): on a machine without a sound card SDL tries it after
// the sound servers, and it prints eight of them. The plug-in runs silently
// without sound, so those reports are dropped: ALSA's error handler is
// replaced before SDL first loads the library, which then shares this loaded
// copy. The copy stays loaded for the life of the process, since the handler
// must outlive every use of ALSA.
void DropAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa()
{
  static const bool silenced = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    const auto setHandler = reinterpret_cast<int (*)(THandler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(&DropAlsaReport) == 0;
  }();
  static_cast<void>(silenced);
}

bool JoinAudio()
{
  SilenceAlsa();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

TModulePlayer::TModulePlayer(const TPlugParameters& parameters) : parameters_(parameters)
{
  context_ = xmp_create_context();
  audioJoined_ = JoinAudio();
}

TModulePlayer::~TModulePlayer()
{
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (context_) {
    Unload();
    xmp_free_context(context_);
  }
  if (audioJoined_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TModulePlayer::OpenDevice()
{
  if (!audioJoined_) audioJoined_ = JoinAudio();
  if (!audioJoined_) return;
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &TModulePlayer::AudioCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

void TModulePlayer::AudioCallback(void* self, Uint8* stream, int length)
{
  static_cast<TModulePlayer*>(self)->Render(stream, length);
}

// Runs on SDL's audio thread with the device lock held.
void TModulePlayer::Render(Uint8* stream, int length)
{
  if (!playing_) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  // A loop count of 0 lets libxmp wrap at the end of the order list for ever;
  // 1 ends after one pass. Its end code is final: the state changes so that
  // later callbacks only write silence instead of asking again.
  if (xmp_play_buffer(context_, stream, length, parameters_.Loop ? 0 : 1) != 0) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    playing_ = false;
    finished_ = true;
  }
}

void TModulePlayer::Unload()
{
  if (loaded_) {
    xmp_end_player(context_);
    xmp_release_module(context_);
  }
  loaded_ = false;
  playing_ = false;
  finished_ = false;
}

bool TModulePlayer::Load(const char* path)
{
  std::vector<std::uint8_t> bytes;
  const bool readable = path && context_ && ReadModuleFile(path, bytes);
  const std::uint64_t extent = readable ? ModuleExtent(bytes) : kBrokenLayout;
  const bool complete = extent != kBrokenLayout && extent <= bytes.size();

  if (device_) SDL_PauseAudioDevice(device_, 1);
  {
    TDeviceLock lock(device_);
    if (context_) Unload();
    if (!readable || !complete) return false;
    if (xmp_load_module_from_memory(context_, bytes.data(), static_cast<long>(bytes.size())) != 0) return false;
    if (xmp_start_player(context_, kOutputRate, 0) != 0) {
      xmp_release_module(context_);
      return false;
    }
    xmp_set_player(context_, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
    loaded_ = true;
  }
  // The device opens with the first module and stays open, paused whenever
  // nothing plays.
  if (!device_) OpenDevice();
  return true;
}

// Starts the loaded module again from its first order; called with the lock held.
void TModulePlayer::Rewind()
{
  xmp_end_player(context_);
  if (xmp_start_player(context_, kOutputRate, 0) != 0) {
    xmp_release_module(context_);
    loaded_ = false;
    return;
  }
  xmp_set_player(context_, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  finished_ = false;
}

void TModulePlayer::Play()
{
  if (!device_) return;
  {
    TDeviceLock lock(device_);
    if (!loaded_) return;
    if (finished_) Rewind();
    playing_ = loaded_;
  }
  SDL_PauseAudioDevice(device_, 0);
}

void TModulePlayer::Stop()
{
  if (!device_) return;
  SDL_PauseAudioDevice(device_, 1);
  TDeviceLock lock(device_);
  playing_ = false;
}

bool TModulePlayer::IsReady()
{
  TDeviceLock lock(device_);
  return loaded_ && device_ != 0;
}

bool TModulePlayer::IsPlaying()
{
  TDeviceLock lock(device_);
  return playing_;
}

void TModulePlayer::Seek(std::int32_t milliseconds)
{
  TDeviceLock lock(device_);
  if (!loaded_) return;
  if (finished_) Rewind();
  if (loaded_) xmp_seek_time(context_, milliseconds < 0 ? 0 : milliseconds);
}

}  // namespace npmod32
