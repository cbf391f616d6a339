#include "module_player.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "helper_protocol.h"
#include "mix_format.h"
#include "system_audio.h"

namespace npmod32 {
namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(50);
constexpr auto kRetryPeriod = std::chrono::seconds(1);
constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo
constexpr std::int64_t kNothingFrames = 1024;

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

// A page has no threads to watch its device with, and needs none: its Web
// Audio output stays while the page does.
#ifdef __EMSCRIPTEN__
constexpr bool kWatchDevice = false;
#else
constexpr bool kWatchDevice = true;
#endif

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
  {
    std::lock_guard<std::mutex> guard(lock_);
    ending_ = true;
  }
  wake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  // Closing waits for a callback in progress; the stream goes after it.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audioJoined_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID TModulePlayer::OpenOutput()
{
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &TModulePlayer::AudioCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

void TModulePlayer::PlayIntoNothing(std::chrono::steady_clock::time_point& heardUntil)
{
  using namespace std::chrono;
  const auto frames = duration_cast<microseconds>(steady_clock::now() - heardUntil).count() * kOutputRate / 1'000'000;
  if (frames <= 0) return;
  // In buffers of the callback's size, so that a long gap (an open that took
  // its time) needs no more memory than a short one.
  nothing_.resize(kNothingFrames * kFrameBytes);
  for (std::int64_t done = 0; done < frames; done += kNothingFrames) {
    const auto now = static_cast<std::size_t>(std::min<std::int64_t>(kNothingFrames, frames - done));
    stream_.Render(nothing_.data(), now * kFrameBytes);
  }
  heardUntil += microseconds(frames * 1'000'000 / kOutputRate);
}

void TModulePlayer::Watch()
{
  using clock = std::chrono::steady_clock;
  std::unique_lock<std::mutex> guard(lock_);
  auto heardUntil = clock::now();
  auto nextTry = heardUntil;
  while (!wake_.wait_for(guard, kWatchPeriod, [this] { return ending_; })) {
    if (device_ && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) continue;
    if (device_) {
      // Gone: the members see no device from now on, and closing it waits
      // for nobody's lock.
      const SDL_AudioDeviceID lost = device_;
      device_ = 0;
      guard.unlock();
      SDL_CloseAudioDevice(lost);
      guard.lock();
      heardUntil = nextTry = clock::now();
    }
    PlayIntoNothing(heardUntil);
    if (clock::now() < nextTry) continue;
    guard.unlock();
    const SDL_AudioDeviceID found = OpenOutput();
    guard.lock();
    nextTry = clock::now() + kRetryPeriod;
    if (!found) continue;
    PlayIntoNothing(heardUntil);
    device_ = found;
    if (stream_.State() == TPlayState::Playing) SDL_PauseAudioDevice(device_, 0);
  }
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

  std::lock_guard<std::mutex> guard(lock_);
  if (device_) SDL_PauseAudioDevice(device_, 1);
  bool loaded = false;
  {
    TDeviceLock lock(device_);
    loaded = stream_.Load(bytes);
  }
  // The device opens with the first module and stays open, paused whenever
  // nothing plays; from then on the watcher keeps it.
  if (loaded && !device_ && !watcher_.joinable()) {
    if (!audioJoined_) audioJoined_ = JoinAudio();
    if (audioJoined_) device_ = OpenOutput();
    if (device_ && kWatchDevice) watcher_ = std::thread(&TModulePlayer::Watch, this);
  }
  return loaded;
}

void TModulePlayer::Play()
{
  std::lock_guard<std::mutex> guard(lock_);
  // Without a device only one lost by the watcher plays on, into nothing.
  if (!device_ && !watcher_.joinable()) return;
  {
    TDeviceLock lock(device_);
    stream_.Play();
    if (stream_.State() != TPlayState::Playing) return;
  }
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void TModulePlayer::Stop()
{
  std::lock_guard<std::mutex> guard(lock_);
  if (!device_ && !watcher_.joinable()) return;
  if (device_) SDL_PauseAudioDevice(device_, 1);
  TDeviceLock lock(device_);
  stream_.Stop();
}

bool TModulePlayer::IsReady()
{
  std::lock_guard<std::mutex> guard(lock_);
  TDeviceLock lock(device_);
  return stream_.State() != TPlayState::Empty && (device_ != 0 || watcher_.joinable());
}

bool TModulePlayer::IsPlaying()
{
  std::lock_guard<std::mutex> guard(lock_);
  TDeviceLock lock(device_);
  return stream_.State() == TPlayState::Playing;
}

void TModulePlayer::Seek(std::int32_t milliseconds)
{
  std::lock_guard<std::mutex> guard(lock_);
  TDeviceLock lock(device_);
  stream_.Seek(milliseconds);
}

}  // namespace npmod32
