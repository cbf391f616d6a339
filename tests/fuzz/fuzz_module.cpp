// libFuzzer target: the plug-in's module loading and mixing, S3M and XM
// alike: the content check, libxmp's load, then a few buffers of the mix with
// a seek, a stop and a restart between them, as the audio callback and the
// plug-in's calls would make them. The last byte of the input picks looping.
#include <cstdint>
#include <vector>

#include "module_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const bool loop = size > 0 && (data[size - 1] & 1) != 0;
  npmod32::TModuleStream stream(loop);
  if (!stream.Load({data, size})) return 0;
  std::vector<std::uint8_t> buffer(4096);
  stream.Play();
  for (int i = 0; i < 6; ++i) stream.Render(buffer.data(), buffer.size());
  stream.Seek(static_cast<std::int32_t>(size * 7));
  stream.Play();
  for (int i = 0; i < 3; ++i) stream.Render(buffer.data(), buffer.size() - 6 * i);
  stream.Stop();
  stream.Render(buffer.data(), buffer.size());
  stream.Play();
  stream.Render(buffer.data(), buffer.size());
  return 0;
}
