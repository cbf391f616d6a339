// Under Node: the program is another Node process, started synchronously by
// child_process.spawnSync with this program's environment and working folder
// (the WebAssembly side's, which Node's process does not follow).
#include <emscripten.h>

#include <unistd.h>

#include "support/programs.h"

extern char** environ;

namespace {

// The JavaScript bodies are kept from clang-format, which would take them for
// C++ and break them.
// clang-format off

// Starts the program (argv: its .js file and its arguments, null-ended) with
// the environment `envp` ("NAME=value" words, null-ended) in `cwd`, waits for
// it and keeps what it wrote for NodeRunOutput; returns its exit status, or -1
// when it did not exit.
EM_JS(int, NodeRunProgram, (const char* const* argv, const char* const* envp, const char* cwd), {
  const words = (list) => {
    const result = [];
    for (let at = list >> 2; HEAPU32[at]; ++at) result.push(UTF8ToString(HEAPU32[at]));
    return result;
  };
  const env = {};
  for (const word of words(envp)) {
    const equals = word.indexOf('=');
    if (equals > 0) env[word.slice(0, equals)] = word.slice(equals + 1);
  }
  const run = require('child_process').spawnSync(process.execPath, words(argv), {
    cwd: UTF8ToString(cwd),
    env: env,
    stdio: ['ignore', 'pipe', 'pipe'],
    maxBuffer: 1 << 30
  });
  const empty = new Uint8Array(0);
  const err = run.error ? new TextEncoder().encode(String(run.error)) : run.stderr || empty;
  Module.orbitsProgramRun = [run.stdout || empty, err];
  return typeof run.status === 'number' ? run.status : -1;
});

// The size of the last run's standard output (0) or error (1).
EM_JS(int, NodeRunOutputSize, (int which), { return Module.orbitsProgramRun[which].length; });

// Copies the last run's standard output (0) or error (1) to `to`.
EM_JS(void, NodeRunOutput, (int which, char* to), { HEAPU8.set(Module.orbitsProgramRun[which], to); });

// clang-format on

std::string Output(int which)
{
  std::string text(static_cast<std::size_t>(NodeRunOutputSize(which)), '\0');
  if (!text.empty()) NodeRunOutput(which, text.data());
  return text;
}

}  // namespace

namespace test_support {

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args)
{
  std::vector<const char*> argv{program.c_str()};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
  TProgramRun run;
  run.Status = NodeRunProgram(argv.data(), environ, cwd[0] ? cwd : ".");
  run.Out = Output(0);
  run.Err = Output(1);
  return run;
}

}  // namespace test_support
