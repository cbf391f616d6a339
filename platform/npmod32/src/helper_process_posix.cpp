#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "helper_process.h"

extern char** environ;

namespace npmod32 {
namespace {

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point deadline)
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// Waits for `events` on `fd` until the deadline; true when they came (or the
// other end is gone, which the next call then finds).
bool WaitFor(int fd, short events, TClock::time_point deadline)
{
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, MsLeft(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Moves exactly `size` bytes with `step` (a send or a receive that does not
// block), waiting for `events` while the channel is not ready, until the
// deadline; false on any other result, an end of the channel included.
template <class TStep>
bool MoveAll(int fd, void* data, std::size_t size, short events, int timeoutMs, TStep step)
{
  const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
  auto* bytes = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = step(fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, events, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool THelperProcess::Start(const std::string& executable, const std::vector<std::string>& arguments)
{
  End();
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy: the helper's end becomes its
  // standard input, and every other descriptor of ours made with
  // close-on-exec stays behind (the helper closes any others itself).
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The helper starts with default signal handling and nothing blocked,
  // whatever the program has set up.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    return false;
  }
  process_ = pid;
  channel_ = ends[0];
  ended_ = {};
  return true;
}

bool THelperProcess::Send(const void* data, std::size_t size, int timeoutMs)
{
  if (channel_ < 0) return false;
  // MSG_NOSIGNAL: a helper that is gone is a failed send, not SIGPIPE.
  return MoveAll(static_cast<int>(channel_), const_cast<void*>(data), size, POLLOUT, timeoutMs,
                 [](int fd, std::uint8_t* bytes, std::size_t left) {
                   return ::send(fd, bytes, left, MSG_NOSIGNAL | MSG_DONTWAIT);
                 });
}

bool THelperProcess::Receive(void* data, std::size_t size, int timeoutMs)
{
  if (channel_ < 0) return false;
  // A receive of nothing is the end of the channel: the helper is gone.
  return MoveAll(static_cast<int>(channel_), data, size, POLLIN, timeoutMs,
                 [](int fd, std::uint8_t* bytes, std::size_t left) { return ::recv(fd, bytes, left, MSG_DONTWAIT); });
}

bool THelperProcess::WaitReadable(int timeoutMs)
{
  if (channel_ < 0) return true;
  return WaitFor(static_cast<int>(channel_), POLLIN, TClock::now() + std::chrono::milliseconds(timeoutMs));
}

void THelperProcess::End()
{
  // A helper that closed its end is on its way out: it gets a moment to
  // finish, so that it is reaped with the status it ended with. Ours stays
  // open until the helper is gone, so that it cannot take the end of the
  // channel for a request to leave and end as if on its own.
  bool leaving = false;
  if (channel_ >= 0) {
    char byte;
    leaving = ::recv(static_cast<int>(channel_), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }
  if (process_ != 0) {
    const pid_t pid = static_cast<pid_t>(process_);
    int status = 0;
    pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    for (int i = 0; leaving && reaped == 0 && i < 100; ++i) {
      ::usleep(1000);
      reaped = ::waitpid(pid, &status, WNOHANG);
    }
    const bool running = reaped == 0;
    if (running) {
      ::kill(pid, SIGKILL);
      do {
        reaped = ::waitpid(pid, &status, 0);
      } while (reaped < 0 && errno == EINTR);
    }
    if (running)
      ended_ = {THelperEnd::TKind::Ended, 0};
    else if (reaped == pid && WIFSIGNALED(status))
      ended_ = {THelperEnd::TKind::Signalled, WTERMSIG(status)};
    else if (reaped == pid && WIFEXITED(status))
      ended_ = {THelperEnd::TKind::Exited, WEXITSTATUS(status)};
    else
      ended_ = {THelperEnd::TKind::Ended, 0};
    process_ = 0;
  }
  if (channel_ >= 0) ::close(static_cast<int>(channel_));
  channel_ = -1;
}

std::string HelperBeside(const char* name)
{
  Dl_info info{};
  link_map* map = nullptr;
  if (::dladdr1(reinterpret_cast<void*>(&HelperBeside), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    return {};
  std::error_code error;
  // The main program's link map has no name: this code is linked into it.
  const std::filesystem::path binary = map && map->l_name && map->l_name[0]
                                           ? std::filesystem::canonical(map->l_name, error)
                                           : std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || binary.empty()) return {};
  return (binary.parent_path() / name).string();
}

// The helper's end of the channel is its standard input.
bool HelperRead(void* data, std::size_t size)
{
  auto* bytes = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::read(STDIN_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool HelperWrite(const void* data, std::size_t size)
{
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(STDIN_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool HelperTryOpen(const char* path)
{
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void HelperCloseOtherFiles()
{
  ::close(STDOUT_FILENO);
  ::close_range(3, ~0u, 0);
}

}  // namespace npmod32
