// The browser build's recording: SDL's Web Audio driver plays into the
// stand-in of node_web_audio.js, and each Settle pulls one buffer of it into
// the recording, made anew when a device opened since the last pull.
#include <emscripten.h>

#include "disk_output.h"

namespace testmod {

namespace {

// The JavaScript body is kept from clang-format, which would break it.
// clang-format off
EM_JS(void, PullIntoRecording, (const char* recording), {
  const pulled = Module.orbitsPullAudio();
  if (!pulled) return;
  const fs = require('fs');
  const path = UTF8ToString(recording);
  if (pulled.fresh)
    fs.writeFileSync(path, pulled.bytes);
  else
    fs.appendFileSync(path, pulled.bytes);
});
// clang-format on

}  // namespace

const char* const TDiskOutput::kDriver = "emscripten";
// SDL's dummy driver needs a thread of its own: the stand-in, which plays
// only when a recording pulls.
const char* const TDiskOutput::kQuietDriver = "emscripten";

struct TDiskOutput::TCopier {};

TDiskOutput::TDiskOutput(const std::filesystem::path& recording) : driverPath_(recording.string()) {}

TDiskOutput::~TDiskOutput() = default;

void TDiskOutput::Settle() const { PullIntoRecording(driverPath_.c_str()); }

}  // namespace testmod
