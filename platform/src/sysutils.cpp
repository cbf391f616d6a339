#include "platform/sysutils.h"

#include <sys/stat.h>

#include "platform/system.h"

namespace platform {

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t n)
{
  RandSeed = RandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<std::int32_t>((std::uint64_t(std::uint32_t(n)) * RandSeed) >> 32);
}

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
