#include <vector>

#include "files.h"
#include "platform/sysutils.h"
#include "wide_text.h"

namespace platform {

bool FileExists(const std::string& path)
{
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(native::WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows paths take both slashes, and "C:name" lies in the folder "C:".
std::string ExtractFilePath(const std::string& path)
{
  const auto slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

namespace native {

std::string RunningExecutable()
{
  // A long path may exceed MAX_PATH: the buffer grows until the name fits.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return Utf8Text(path.data(), n);
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace native
}  // namespace platform
