/*
 * Turns the calling thread's last Windows error into text, or into an exception carrying both code
 * and text.
 */
#include "dib/types.h"

#include "platform/kernel.h"

namespace dib {

std::string WindowsErrorText() { return platform::FormatMessage(platform::GetLastError()); }

void RaiseWindowsError()
{
  const platform::DWORD error = platform::GetLastError();
  throw platform::Exception("Windows error (" + std::to_string(error) + ") " + WindowsErrorText());
}

}  // namespace dib
