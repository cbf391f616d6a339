#include "module_player.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "system_audio.h"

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
  // The path is UTF-8 on every system.
  const std::filesystem::path file(std::u8string(reinterpret_cast<const char8_t*>(path)));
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

bool JoinAudio()
{
  QuietSystemAudioReports();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

TModulePlayer::TModulePlayer(const TPlugParameters& parameters) : parameters_(parameters), stream_(parameters.Loop)
{
  audioJoined_ = JoinAudio();
}

TModulePlayer::~TModulePlayer()
{
  // Closing waits for a callback in progress; the stream goes after it.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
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

// Runs on SDL's audio thread with the device lock held.
void TModulePlayer::AudioCallback(void* self, Uint8* stream, int length)
{
  static_cast<TModulePlayer*>(self)->stream_.Render(stream, static_cast<std::size_t>(length));
}

bool TModulePlayer::Load(const char* path)
{
  std::vector<std::uint8_t> bytes;
  if (!path || !ReadModuleFile(path, bytes)) bytes.clear();

  if (device_) SDL_PauseAudioDevice(device_, 1);
  bool loaded = false;
  {
    TDeviceLock lock(device_);
    loaded = stream_.Load(bytes);
  }
  // The device opens with the first module and stays open, paused whenever
  // nothing plays.
  if (loaded && !device_) OpenDevice();
  return loaded;
}

void TModulePlayer::Play()
{
  if (!device_) return;
  {
    TDeviceLock lock(device_);
    stream_.Play();
    if (stream_.State() != TPlayState::Playing) return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

void TModulePlayer::Stop()
{
  if (!device_) return;
  SDL_PauseAudioDevice(device_, 1);
  TDeviceLock lock(device_);
  stream_.Stop();
}

bool TModulePlayer::IsReady()
{
  TDeviceLock lock(device_);
  return stream_.State() != TPlayState::Empty && device_ != 0;
}

bool TModulePlayer::IsPlaying()
{
  TDeviceLock lock(device_);
  return stream_.State() == TPlayState::Playing;
}

void TModulePlayer::Seek(std::int32_t milliseconds)
{
  TDeviceLock lock(device_);
  stream_.Seek(milliseconds);
}

}  // namespace npmod32
