/*
 * Answers simple path questions: only regular files exist here, and a directory keeps its slash,
 * so "a/b.txt" gives "a/".
 */
#include "platform/sysutils.h"

#include <sys/stat.h>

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

}  // namespace platform
