// libFuzzer target: the icon reader (device-independent and PNG images).
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz::Decode(platform::codecs::DecodeIcon, {data, size});
  return 0;
}
