// Starting a program of the build from a test, and a scratch folder it can
// write into. On the desktop the program runs through ORBITS_LAUNCHER (a
// cross build's emulator, else nothing); under Node, where a WebAssembly test
// cannot start a process of its own, the program (its .js file) is started as
// another Node process by Node's child_process. Either way the program sees
// this process's environment (as SetEnvironment left it) and working folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct TProgramRun {
  int Status = -1;  // the exit status, or -1 when the program did not exit (a signal ended it)
  std::string Out;  // its standard output
  std::string Err;  // its standard error
};

// Runs `program` (a path of the build) with `args`, each passed as one word,
// until it ends.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args = {});

// A new, empty folder under the system's temporary folder whose name begins
// with `prefix`, unique among every process that runs at the same time; the
// caller removes it.
std::filesystem::path MakeScratchFolder(const std::string& prefix);

}  // namespace test_support
