// The helper process that does the plug-in's module work, from both sides:
// the plug-in starts it, talks to it over one channel and ends it; the helper
// finds its end of the channel and confines itself. Each platform implements
// these functions in its own file (helper_process_posix.cpp with
// helper_confine_linux.cpp; helper_process_windows.cpp with
// helper_confine_windows.cpp).
//
// Contract:
// - Start runs `executable` with `arguments` in a process of its own, whose
//   working folder is the root of the file system (so that no library is
//   looked for in the caller's folder) and which inherits no open file but
//   its end of the channel and the standard output and error. It fails (false)
//   when the process cannot be made; a running helper is ended first.
// - Send and Receive move exactly `size` bytes or fail. They never raise a
//   signal in the caller, whatever state the helper is in. Send fails when
//   the helper is gone or takes no bytes for `timeoutMs`; Receive when it is
//   gone or the bytes do not all come within `timeoutMs`. WaitReadable tells,
//   within `timeoutMs`, whether a Receive would find something (data, or the
//   end of a helper that is gone).
// - End kills the helper if it still runs and reaps it, so no zombie is left
//   (one that has closed its end of the channel gets up to 0.1 s to finish
//   first); Ended then tells how it ended. Destruction ends it.
// - Not thread-safe: the owner serialises every call.
//
// The helper's side:
// - HelperRead and HelperWrite move exactly `size` bytes over the helper's
//   end of the channel, waiting as long as it takes; false once the plug-in's
//   end is gone. HelperCloseOtherFiles closes every other file the helper may
//   have inherited except standard error. HelperTryOpen opens and closes a
//   file (the test fault that the confinement must stop).
// - HelperConfine leaves the process able only to read and write the files
//   it has open, manage its own memory, and end: no file can be opened, no
//   socket made, no program run and no process started. It returns Confined
//   once that holds; Unavailable when the system cannot confine processes at
//   all (an emulator, a kernel without the facility), Failed otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace npmod32 {

// How a helper ended: still running or never started, exited with a status,
// killed by a signal (on Windows: ended by an exception, Code its status),
// or ended by End while it ran.
struct THelperEnd {
  enum class TKind { Running, Exited, Signalled, Ended } Kind = TKind::Running;
  int Code = 0;  // the exit status or the signal number
};

class THelperProcess {
 public:
  THelperProcess() = default;
  ~THelperProcess() { End(); }
  THelperProcess(const THelperProcess&) = delete;
  THelperProcess& operator=(const THelperProcess&) = delete;

  bool Start(const std::string& executable, const std::vector<std::string>& arguments);
  bool Running() const { return process_ != 0; }
  bool Send(const void* data, std::size_t size, int timeoutMs);
  bool Receive(void* data, std::size_t size, int timeoutMs);
  bool WaitReadable(int timeoutMs);
  void End();
  THelperEnd Ended() const { return ended_; }
  // The helper's process id while it runs, 0 otherwise.
  std::int64_t Id() const { return process_; }
#ifdef _WIN32
  // The job object that holds the helper while it runs, null otherwise.
  void* Job() const { return job_; }
#endif

 private:
  std::intptr_t process_ = 0;
  std::intptr_t channel_ = -1;
  THelperEnd ended_;
#ifdef _WIN32
  void* handle_ = nullptr;  // the helper's process
  void* job_ = nullptr;
#endif
};

// The full path of `name` in the folder of the binary that holds this code
// (the plug-in library, or a program linked with it); empty if unknown.
std::string HelperBeside(const char* name);

bool HelperRead(void* data, std::size_t size);
bool HelperWrite(const void* data, std::size_t size);
void HelperCloseOtherFiles();
bool HelperTryOpen(const char* path);

enum class TConfinement { Confined, Unavailable, Failed };
TConfinement HelperConfine();

}  // namespace npmod32
