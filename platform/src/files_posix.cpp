/*
 * Answers questions about paths through POSIX calls and Linux's /proc: whether one names a regular
 * file, which folder it lies in, and where the running executable is.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "files.h"
#include "platform/sysutils.h"

namespace platform {

bool FileExists(const std::string& path)
{
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExtractFilePath(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

namespace native {

std::string RunningExecutable()
{
  char path[PATH_MAX];
  // readlink writes no terminating zero, so one byte is kept back for it.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

}  // namespace native
}  // namespace platform
