// SDL's Windows build opens the disk driver's file for writing with no
// sharing, so no reader can open it while a device plays. The driver writes
// into a named pipe instead, and a thread of the test copies everything that
// comes through into the recording, which readers may open at any time. Each
// opening of the driver's output makes the recording anew, as opening the
// file does. Settle waits until the recording holds every byte the driver
// had written when it was called, as the file would.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "disk_output.h"

namespace testmod {

const char* const TDiskOutput::kDriver = "disk";
const char* const TDiskOutput::kQuietDriver = "dummy";

struct TDiskOutput::TCopier {
  static constexpr DWORD kChunk = 1 << 16;
  std::wstring Pipe;
  std::wstring Recording;
  HANDLE Thread = nullptr;
  std::atomic<bool> Stop{false};
  // Held while bytes move from the pipe to the recording, and while the
  // pipe the copier works on changes.
  std::mutex Moving;
  HANDLE Current = INVALID_HANDLE_VALUE;
  bool Connected = false;
  // Of the current opening: its number, and the bytes copied so far.
  unsigned Opening = 0;
  std::uint64_t Copied = 0;

  HANDLE Listen() const
  {
    return ::CreateNamedPipeW(Pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                              0, kChunk, 0, nullptr);
  }

  void Run()
  {
    static char buffer[kChunk];
    for (;;) {
      const HANDLE pipe = Current;
      if (pipe == INVALID_HANDLE_VALUE) return;
      const bool connected = ::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
      if (Stop) return;
      // The next opening finds a pipe waiting once this one is done.
      const HANDLE next = Listen();
      HANDLE file = INVALID_HANDLE_VALUE;
      {
        const std::lock_guard<std::mutex> hold(Moving);
        file = ::CreateFileW(Recording.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        Connected = connected;
        ++Opening;
        Copied = 0;
      }
      while (connected && !Stop) {
        std::unique_lock<std::mutex> hold(Moving);
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) break;  // the driver closed it
        if (available == 0) {
          hold.unlock();
          ::Sleep(1);
          continue;
        }
        DWORD n = 0;
        if (!::ReadFile(pipe, buffer, available < kChunk ? available : kChunk, &n, nullptr)) break;
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) ::WriteFile(file, buffer, n, &written, nullptr);
        Copied += n;
      }
      const std::lock_guard<std::mutex> hold(Moving);
      if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
      ::CloseHandle(pipe);
      Current = next;
      Connected = false;
    }
  }

  // What the recording must reach: the opening and its byte count once all
  // that the driver has written so far is copied. Unknown (false) while a
  // connection is on its way to the copier.
  bool Target(unsigned& opening, std::uint64_t& bytes)
  {
    const std::lock_guard<std::mutex> hold(Moving);
    opening = Opening;
    bytes = Copied;
    if (Current == INVALID_HANDLE_VALUE) return true;
    DWORD available = 0;
    const bool open = ::PeekNamedPipe(Current, nullptr, 0, nullptr, &available, nullptr);
    // A pipe no driver has opened cannot be peeked; one that can, before the
    // copier has taken it, is a connection on its way.
    if (!Connected) return !open;
    bytes += available;
    return true;
  }

  bool Reached(unsigned opening, std::uint64_t bytes)
  {
    const std::lock_guard<std::mutex> hold(Moving);
    return Opening != opening || Copied >= bytes || !Connected;
  }
};

TDiskOutput::TDiskOutput(const std::filesystem::path& recording) : copier_(std::make_unique<TCopier>())
{
  static std::atomic<unsigned> serial{0};
  // Named after this process and its recording: tests running at once each
  // have their own.
  copier_->Pipe = L"\\\\.\\pipe\\orbits-disk-audio-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                  std::to_wstring(std::hash<std::wstring>{}(recording.wstring())) + L"-" + std::to_wstring(serial++);
  copier_->Recording = recording.wstring();
  driverPath_ = std::string(copier_->Pipe.begin(), copier_->Pipe.end());
  copier_->Current = copier_->Listen();
  copier_->Thread = ::CreateThread(
      nullptr, 0, [](void* copier) -> DWORD { return static_cast<TCopier*>(copier)->Run(), 0; }, copier_.get(), 0,
      nullptr);
}

TDiskOutput::~TDiskOutput()
{
  if (!copier_->Thread) return;
  copier_->Stop = true;
  // A copier waiting for a connection gets one and sees the stop.
  const HANDLE wake =
      ::CreateFileW(copier_->Pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (wake != INVALID_HANDLE_VALUE) ::CloseHandle(wake);
  ::WaitForSingleObject(copier_->Thread, INFINITE);
  ::CloseHandle(copier_->Thread);
  if (copier_->Current != INVALID_HANDLE_VALUE) ::CloseHandle(copier_->Current);
}

void TDiskOutput::Settle() const
{
  const DWORD deadline = ::GetTickCount() + 5000;
  unsigned opening = 0;
  std::uint64_t bytes = 0;
  while (!copier_->Target(opening, bytes)) {
    if (::GetTickCount() > deadline) return;
    ::Sleep(1);
  }
  while (!copier_->Reached(opening, bytes) && ::GetTickCount() < deadline) ::Sleep(1);
}

}  // namespace testmod
