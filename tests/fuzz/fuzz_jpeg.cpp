// libFuzzer target: the JPEG reader.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz::Decode(platform::codecs::DecodeJpeg, {data, size});
  return 0;
}
