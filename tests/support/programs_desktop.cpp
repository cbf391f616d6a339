#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/programs.h"
#include "support/system_calls.h"

namespace test_support {

namespace {

// One word of a command line, quoted for the system's shell.
std::string Quoted(const std::string& word)
{
#ifdef _WIN32
  const char quote = '"';
#else
  const char quote = '\'';
#endif
  std::string quoted(1, quote);
  for (char c : word) {
    // A single quote ends the quoted part, stands escaped and starts another.
    if (c == '\'' && quote == '\'')
      quoted.append("'\\''");
    else
      quoted.push_back(c);
  }
  quoted.push_back(quote);
  return quoted;
}

}  // namespace

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args)
{
  const std::filesystem::path scratch = MakeScratchFolder("program-run-");
  const std::filesystem::path errFile = scratch / "stderr";
  std::string command = ORBITS_LAUNCHER;
  command.append(" ").append(Quoted(program));
  for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
  command.append(" 2>").append(Quoted(errFile.string()));
#ifdef _WIN32
  // cmd.exe drops the first and the last quote of a line that begins with one.
  command.insert(0, 1, '"').push_back('"');
#endif
  TProgramRun run;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.Out.append(buffer, n);
    run.Status = ExitStatus(pclose(p));
  }
  std::ifstream err(errFile, std::ios::binary);
  std::stringstream text;
  text << err.rdbuf();
  run.Err = text.str();
  err.close();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return run;
}

}  // namespace test_support
