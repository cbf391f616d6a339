// libFuzzer target: the real module helper, as the plug-in drives it. The
// input goes through THelperStream to a confined orbits-modplay process (the
// one beside this program), which loads it and mixes a few buffers with a
// seek, a stop and a restart between them. A refusal is a correct answer; a
// helper that dies on its own (a crash, a filter kill, a protocol error) is
// a finding, reported by aborting. The last byte of the input picks looping.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "helper_stream.h"

namespace {

[[noreturn]] void Broken(const char* what, int code)
{
  std::fprintf(stderr, "fuzz: the module helper %s %d\n", what, code);
  std::abort();
}

void CheckAlive(const npmod32::THelperStream& stream)
{
  const npmod32::THelperEnd end = stream.HelperEnded();
  if (end.Kind == npmod32::THelperEnd::TKind::Signalled) Broken("died of signal", end.Code);
  if (end.Kind == npmod32::THelperEnd::TKind::Exited) Broken("exited on its own with status", end.Code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const bool loop = size > 0 && (data[size - 1] & 1) != 0;
  npmod32::THelperStream stream(loop);
  const bool loaded = stream.Load({data, size});
  CheckAlive(stream);
  if (!loaded) return 0;
  std::vector<std::uint8_t> buffer(4096);
  stream.Play();
  for (int i = 0; i < 6; ++i) stream.Render(buffer.data(), buffer.size());
  stream.Seek(static_cast<std::int32_t>(size * 7));
  stream.Play();
  for (int i = 0; i < 3; ++i) stream.Render(buffer.data(), buffer.size());
  stream.Stop();
  stream.Play();
  stream.Render(buffer.data(), buffer.size());
  CheckAlive(stream);
  return 0;
}
