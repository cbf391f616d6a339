// orbits.exe is a GUI program: no console window opens for it. Started from a
// console it has none of its own either, so before main it joins the console
// of the process that started it, where --help, --version and the error
// messages then appear. Standard streams already given to it (redirected to
// a file or a pipe) are kept as they are.
#include <windows.h>

#include <cstdio>

namespace {

bool Given(DWORD which)
{
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

struct TParentConsole {
  TParentConsole()
  {
    const bool out = Given(STD_OUTPUT_HANDLE), err = Given(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
  }
};

const TParentConsole parentConsole;

}  // namespace
