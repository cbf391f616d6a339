// SDL's Windows build opens the disk driver's file for writing with no
// sharing, so no reader can open it while a device plays. The driver writes
// into a named pipe instead, and a thread of the test copies everything that
// comes through into the recording, which readers may open at any time.
#include <windows.h>

#include <atomic>
#include <functional>

#include "disk_output.h"

namespace testmod {

struct TDiskOutput::TCopier {
  static constexpr DWORD kChunk = 4096;
  std::wstring Pipe;
  std::wstring Recording;
  HANDLE Listening = INVALID_HANDLE_VALUE;
  HANDLE Thread = nullptr;
  std::atomic<bool> Stop{false};

  HANDLE Listen() const
  {
    // A small pipe keeps the recording close behind the driver: at most a
    // pipe and a copy of 4096 bytes (23 ms of sound) are still on their way
    // when a test looks.
    return ::CreateNamedPipeW(Pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                              0, kChunk, 0, nullptr);
  }

  // Each connection is one opening of the driver's output: a fresh recording.
  void Run()
  {
    HANDLE pipe = Listening;
    while (pipe != INVALID_HANDLE_VALUE) {
      const bool connected = ::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
      if (Stop) {
        ::CloseHandle(pipe);
        return;
      }
      // The next opening finds a pipe waiting while this one is copied.
      const HANDLE next = Listen();
      if (connected) Copy(pipe);
      ::CloseHandle(pipe);
      pipe = next;
    }
  }

  void Copy(HANDLE pipe) const
  {
    const HANDLE file =
        ::CreateFileW(Recording.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    static char buffer[kChunk];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      DWORD written = 0;
      if (file != INVALID_HANDLE_VALUE) ::WriteFile(file, buffer, n, &written, nullptr);
    }
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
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
  copier_->Listening = copier_->Listen();
  copier_->Thread = ::CreateThread(
      nullptr, 0, [](void* copier) -> DWORD { return static_cast<TCopier*>(copier)->Run(), 0; }, copier_.get(), 0,
      nullptr);
}

TDiskOutput::~TDiskOutput()
{
  if (!copier_->Thread) return;
  copier_->Stop = true;
  // A thread waiting for a connection gets one; one still copying is stopped.
  const HANDLE wake =
      ::CreateFileW(copier_->Pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (wake != INVALID_HANDLE_VALUE) ::CloseHandle(wake);
  if (::WaitForSingleObject(copier_->Thread, 2000) != WAIT_OBJECT_0) {
    ::CancelSynchronousIo(copier_->Thread);
    ::WaitForSingleObject(copier_->Thread, INFINITE);
  }
  ::CloseHandle(copier_->Thread);
}

}  // namespace testmod
