// The few process and environment calls that tests make, the same on every
// system the tests run on (the Windows build's run under Wine).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace test_support {

// Sets (or with nullptr removes) a variable of this process's environment,
// which the programs it starts inherit.
inline void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

// The exit status of a command run by std::system or popen, or -1 when it
// did not exit (a signal ended it).
inline int ExitStatus(int systemResult)
{
#ifdef _WIN32
  return systemResult;
#else
  return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1;
#endif
}

}  // namespace test_support
