// What orbits.exe does on Windows before main.
//
// Libraries: the program loads SDL2.dll and npmod32.dll only from its own
// folder. It is linked to load them at their first use (not before it
// starts), and first of all limits the DLL search of the whole process to
// its own folder and the system's: a DLL of the same name in the current
// directory or on PATH is never loaded. Both are loaded here, before any
// other code runs; when one is missing the program says so and ends.
//
// Console: orbits.exe is a GUI program, so no console window opens for it.
// Started from a console it has none of its own either, so it joins the
// console of the process that started it, where --help, --version and the
// error messages then appear. Standard streams already given to it
// (redirected to a file or a pipe) are kept as they are.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool Given(DWORD which)
{
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void JoinParentConsole()
{
  const bool out = Given(STD_OUTPUT_HANDLE), err = Given(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

// The folder of the executable, with its last backslash.
std::wstring OwnFolder()
{
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

void LoadOwnLibraries()
{
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  const std::wstring folder = OwnFolder();
  for (const wchar_t* name : {L"SDL2.dll", L"npmod32.dll"}) {
    // By full path; what the DLL imports comes from its folder or the system's.
    const std::wstring path = folder + name;
    if (!folder.empty() &&
        ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32))
      continue;
    const std::wstring message =
        std::wstring(L"Orbits cannot start: ") + name +
        L" is missing from its folder or damaged. Keep the files of the Orbits folder together.";
    // Told on the console it was started from, else in a message box.
    if (Given(STD_ERROR_HANDLE))
      std::fwprintf(stderr, L"orbits: %ls\n", message.c_str());
    else
      ::MessageBoxW(nullptr, message.c_str(), L"Orbits", MB_OK | MB_ICONERROR);
    ::ExitProcess(1);
  }
}

struct TStartup {
  TStartup()
  {
    JoinParentConsole();
    LoadOwnLibraries();
  }
};

// Before every other static object of the program.
__attribute__((init_priority(101))) const TStartup startup;

}  // namespace
