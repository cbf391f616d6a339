// libFuzzer target: the picture loader that picks a reader by content.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz::Decode(platform::codecs::DecodePicture, {data, size});
  return 0;
}
